// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/results_csv.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

const char* const ResultsHeader = "time,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt";
const char* const ResultsHeaderWithoutDealt = "time,pupil,machine,game,round,target,chosen,result,how,ms,score";

namespace {

constexpr int FieldCountWithoutDealt = 11;
constexpr int DealtColumn = FieldCountWithoutDealt;
constexpr int MaxRound = 10'000'000;
constexpr qint64 MaxMilliseconds = 100LL * 24 * 3600 * 1000;  // a hundred days

QByteArray QuotedField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// ISO 8601 to the second, with the offset always written out ("+08:00", and
// "Z" for a machine on UTC), as a spreadsheet and Qt both read it.
QString IsoTimeWithOffset(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// One record of the file, read from the start of the bytes given: its
// fields, or why it cannot be read. A record not ended by a line break was
// cut while it was written; when more bytes may follow, it is left unread
// until they come.
// The names' columns may each carry a "'" in front (GuardedCell): the
// bounds are on the names, so the guards are not counted.
constexpr int GuardedColumns = 5;

}  // namespace

struct ResultsRecord {
    QList<QByteArray> Fields;
    QString Fault;
    bool Whole = false;
    bool NeedsMore = false;
};

namespace {

using Record = ResultsRecord;

class RecordReader {
public:
    RecordReader(QByteArrayView bytes, int line, bool atEnd) : Bytes_(bytes), Line_(line), AtEnd_(atEnd) {}
    int Line() const { return Line_; }
    qsizetype Consumed() const { return Pos_; }

    Record Read() {
        Record record;
        QByteArray field;
        bool quoted = false, fieldStarted = false;
        while (Pos_ < Bytes_.size()) {
            if (Pos_ > MaxResultsRowBytes + GuardedColumns) return Fail(record, QStringLiteral("这一行太长"));
            const char c = Bytes_[Pos_];
            if (quoted) {
                if (!AtEnd_ && Pos_ + 1 >= Bytes_.size()) break;  // a quote may be doubled by the next byte
                if (!TakeQuoted(field, quoted)) return Fail(record, QStringLiteral("引号用得不对"));
            } else if (c == '"' && !fieldStarted) {
                quoted = fieldStarted = true;
                ++Pos_;
            } else if (c == ',') {
                record.Fields << std::exchange(field, {});
                fieldStarted = false;
                ++Pos_;
            } else if (c == '\r' && !AtEnd_ && Pos_ + 1 >= Bytes_.size()) {
                break;  // its line feed may be in the next piece
            } else if (c == '\n' || (c == '\r' && Pos_ + 1 < Bytes_.size() && Bytes_[Pos_ + 1] == '\n')) {
                Pos_ += c == '\r' ? 2 : 1;
                ++Line_;
                record.Fields << field;
                record.Whole = true;
                return record;
            } else if (c == '"' || c == '\r') {
                return Fail(record, QStringLiteral("引号或换行用得不对"));
            } else {
                field += c;
                fieldStarted = true;
                ++Pos_;
            }
            if (field.size() > MaxResultsDealtFieldBytes + 1) return Fail(record, QStringLiteral("有一项太长"));
        }
        record.NeedsMore = !AtEnd_;
        record.Fields << field;
        return record;  // no line break: cut short, or the rest still to come
    }

private:
    static bool IsFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // One character inside quotes: a doubled quote is one quote, a single
    // one closes the field, which must end right there.
    bool TakeQuoted(QByteArray& field, bool& quoted) {
        const char c = Bytes_[Pos_++];
        if (c == '\n') ++Line_;
        if (c != '"') {
            field += c;
        } else if (Pos_ < Bytes_.size() && Bytes_[Pos_] == '"') {
            field += '"';
            ++Pos_;
        } else {
            quoted = false;
            return Pos_ >= Bytes_.size() || IsFieldEnd(Bytes_[Pos_]);
        }
        return true;
    }

    // A broken record is left at the next line break, where the next row
    // most likely starts; without one in the bytes given, the reader skips
    // on to it in the pieces that follow.
    Record Fail(Record& record, const QString& fault) {
        while (Pos_ < Bytes_.size() && Bytes_[Pos_] != '\n') ++Pos_;
        if (Pos_ < Bytes_.size()) {
            ++Pos_;
            ++Line_;
            record.Whole = true;
        }
        record.Fault = fault;
        return record;
    }

    QByteArrayView Bytes_;
    qsizetype Pos_ = 0;
    int Line_ = 1;
    bool AtEnd_ = true;
};

// A spreadsheet takes a cell starting with one of these for a formula.
bool IsFormulaStart(QChar c) { return QStringLiteral("=+-@\t\r").contains(c); }

// A name typed by a pupil is written so a spreadsheet opening the log shows
// it as text: a leading formula sign gets a "'" in front, as does a "'"
// that could be taken for such a guard, so reading it back gives the name.
QString GuardedCell(const QString& text) {
    const bool guardLike = text.size() > 1 && text[0] == '\'' && (IsFormulaStart(text[1]) || text[1] == '\'');
    return !text.isEmpty() && (IsFormulaStart(text[0]) || guardLike) ? '\'' + text : text;
}

QString UnguardedCell(const QString& text) {
    const bool guarded = text.size() > 1 && text[0] == '\'' && (IsFormulaStart(text[1]) || text[1] == '\'');
    return guarded ? text.mid(1) : text;
}

std::optional<QString> Utf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<qint64> WholeNumber(const QByteArray& text, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Only plain decimal digits with an optional minus: no spaces, no "+".
    if (!ok || text.isEmpty() || text.front() == '+' || text.front() == ' ' || text.back() == ' ') return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<QDateTime> TimeWithOffset(const QByteArray& text) {
    // The offset is what makes times of machines in different zones
    // comparable; a time without one is not ours.
    if (!(text.endsWith('Z') || (text.size() > 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-'))))
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// The dealt cards' field: empty, or up to five names, each bounded as a
// name is.
std::optional<QStringList> DealtNames(const QByteArray& field, QString& fault) {
    if (field.isEmpty()) return QStringList();
    std::optional<QString> text = Utf8Text(field);
    if (!text) {
        fault = QStringLiteral("第 %1 项不是 UTF-8 文字").arg(DealtColumn + 1);
        return std::nullopt;
    }
    const QStringList names = UnguardedCell(*text).split(QLatin1Char(ResultsDealtSeparator));
    const bool tooLong = std::any_of(names.begin(), names.end(),
                                     [](const QString& name) { return name.toUtf8().size() > MaxResultsFieldBytes; });
    if (names.size() > MaxResultsDealtNames || tooLong) {
        fault = QStringLiteral("“发的牌”一项不对");
        return std::nullopt;
    }
    return names;
}

// The row's fields checked one by one; the first wrong one is named.
std::optional<ResultRow> RowFrom(const QList<QByteArray>& fields, bool hasDealt, QString& fault) {
    const int fieldCount = FieldCountWithoutDealt + (hasDealt ? 1 : 0);
    if (fields.size() != fieldCount) {
        fault = QStringLiteral("应该有 %1 项，这一行有 %2 项").arg(fieldCount).arg(fields.size());
        return std::nullopt;
    }
    ResultRow row;
    std::optional<QString> texts[4];
    const int textColumns[4] = {1, 2, 5, 6};
    for (int i = 0; i < 4; ++i) {
        if (!(texts[i] = Utf8Text(fields[textColumns[i]]))) {
            fault = QStringLiteral("第 %1 项不是 UTF-8 文字").arg(textColumns[i] + 1);
            return std::nullopt;
        }
        const qsizetype written = texts[i]->size();
        texts[i] = UnguardedCell(*texts[i]);
        const bool guarded = texts[i]->size() != written;
        if (fields[textColumns[i]].size() - (guarded ? 1 : 0) > MaxResultsFieldBytes) {
            fault = QStringLiteral("有一项太长");
            return std::nullopt;
        }
    }
    const auto time = TimeWithOffset(fields[0]);
    const auto game = WholeNumber(fields[3], 1, MaxResultsGame);
    const auto round = WholeNumber(fields[4], 1, MaxRound);
    const auto ms = WholeNumber(fields[9], 0, MaxMilliseconds);
    const auto score = WholeNumber(fields[10], -MaxRound * 10LL, MaxRound * 10LL);
    const bool resultKnown = fields[7] == ResultsRightWord || fields[7] == ResultsWrongWord;
    const bool howKnown = std::any_of(std::begin(ResultsHowWords), std::end(ResultsHowWords),
                                      [&](const char* word) { return fields[8] == word; });
    const std::pair<bool, const char*> checks[] = {
        {bool(time), "时间"}, {bool(game), "游戏"}, {bool(round), "轮次"}, {resultKnown, "结果"},
        {howKnown, "方式"},   {bool(ms), "用时"},   {bool(score), "得分"}};
    for (const auto& [good, what] : checks)
        if (!good) {
            fault = QStringLiteral("“%1”一项不对").arg(QString::fromUtf8(what));
            return std::nullopt;
        }
    std::optional<QStringList> dealt = hasDealt ? DealtNames(fields[DealtColumn], fault) : QStringList();
    if (!dealt) return std::nullopt;
    row = {*time, *texts[0], *texts[1], int(*game), int(*round), *texts[2], *texts[3], fields[7] == ResultsRightWord,
           QString::fromLatin1(fields[8]), *ms, int(*score), *dealt};
    return row;
}

}  // namespace

QByteArray ResultsFileStart() { return QByteArray("\xEF\xBB\xBF") + ResultsHeader + "\r\n"; }

QByteArray EncodeResultRow(const ResultRow& row) {
    const QList<QByteArray> fields = {
        IsoTimeWithOffset(row.Time).toLatin1(),
        QuotedField(GuardedCell(row.Pupil)),
        QuotedField(GuardedCell(row.Machine)),
        QByteArray::number(row.Game),
        QByteArray::number(row.Round),
        QuotedField(GuardedCell(row.Target)),
        QuotedField(GuardedCell(row.Chosen)),
        row.Right ? ResultsRightWord : ResultsWrongWord,
        row.How.toLatin1(),
        QByteArray::number(row.Milliseconds),
        QByteArray::number(row.Score),
        QuotedField(GuardedCell(row.Dealt.join(QLatin1Char(ResultsDealtSeparator))))};
    return fields.join(',') + "\r\n";
}

QByteArray EncodeCsvRow(const QStringList& fields) {
    QList<QByteArray> quoted;
    for (const QString& field : fields) quoted << QuotedField(field);
    return quoted.join(',') + "\r\n";
}

ResultsStream::ResultsStream(RowTaker takeRow, SkipTaker takeSkipped)
    : TakeRow_(std::move(takeRow)), TakeSkipped_(std::move(takeSkipped)) {}

bool ResultsStream::Feed(QByteArrayView bytes) {
    if (Kind_ == Kind::NotLog) return false;
    if (!SkipFault_.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) return true;
        TakeSkipped_({SkipLine_, SkipFault_});
        SkipFault_.clear();
        ++Line_;
        bytes = bytes.sliced(end + 1);
    }
    Pending_ += bytes;
    Drain(false);
    return Kind_ != Kind::NotLog;
}

void ResultsStream::Finish() {
    if (Kind_ == Kind::NotLog) return;
    // A row broken and cut by the file's end: the cut is what happened.
    if (!SkipFault_.isEmpty()) TakeSkipped_({SkipLine_, QStringLiteral("最后一行不完整（写的时候被打断了）")});
    SkipFault_.clear();
    Drain(true);
    Pending_.clear();
    if (Kind_ == Kind::Unknown) Kind_ = Kind::NotLog;
}

void ResultsStream::Drain(bool atEnd) {
    qsizetype pos = 0;
    if (Kind_ == Kind::Unknown && !MarkChecked_) {
        // A spreadsheet saving the file again may drop the mark: both are read.
        if (Pending_.size() < 3 && !atEnd && QByteArrayView("\xEF\xBB\xBF").startsWith(Pending_)) return;
        if (Pending_.startsWith("\xEF\xBB\xBF")) pos = 3;
        MarkChecked_ = true;
    }
    while (pos < Pending_.size() && Kind_ != Kind::NotLog) {
        RecordReader reader(QByteArrayView(Pending_).sliced(pos), Line_, atEnd);
        const Record record = reader.Read();
        if (record.NeedsMore) break;
        const int line = Line_;
        Line_ = reader.Line();
        pos += reader.Consumed();
        if (!record.Fault.isEmpty() && !record.Whole && !atEnd && Kind_ == Kind::Log) {
            SkipFault_ = record.Fault;  // the rest of the line comes in later pieces
            SkipLine_ = line;
            break;
        }
        Take(record, line);
    }
    Pending_.remove(0, pos);
}

// A log of today's program, or one written before the dealt cards were
// logged: both are read.
void ResultsStream::TakeHeader(const Record& record) {
    const QByteArray header = record.Whole && record.Fault.isEmpty() ? record.Fields.join(',') : QByteArray();
    HasDealt_ = header == ResultsHeader;
    Kind_ = HasDealt_ || header == ResultsHeaderWithoutDealt ? Kind::Log : Kind::NotLog;
}

void ResultsStream::Take(const Record& record, int line) {
    if (Kind_ == Kind::Unknown) return TakeHeader(record);
    QString fault = record.Fault;
    if (!record.Whole) fault = QStringLiteral("最后一行不完整（写的时候被打断了）");
    if (fault.isEmpty() && record.Fields.size() == 1 && record.Fields.front().isEmpty()) return;  // blank line
    std::optional<ResultRow> row;
    if (fault.isEmpty()) row = RowFrom(record.Fields, HasDealt_, fault);
    if (row)
        TakeRow_(std::move(*row));
    else
        TakeSkipped_({line, fault});
}

ParsedResults ParseResults(QByteArrayView bytes) {
    ParsedResults parsed;
    ResultsStream stream([&](ResultRow&& row) { parsed.Rows.push_back(std::move(row)); },
                         [&](const SkippedLine& line) { parsed.Skipped.push_back(line); });
    stream.Feed(bytes);
    stream.Finish();
    parsed.IsResultsLog = stream.IsResultsLog();
    return parsed;
}

// A run of dropped characters leaves one "_", so "Anna Lena" and
// "AnnaLena" stay two files; none is left at either end, where it would
// only separate the name from the "-" around it.
QString SafeFileNamePart(const QString& text) {
    QString safe;
    int kept = 0;
    bool dropped = false;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetterOrNumber(c)) {
            dropped = true;
            continue;
        }
        if (kept == 32) break;
        if (dropped && !safe.isEmpty()) safe += u'_';
        safe += QString::fromUcs4(&c, 1);
        dropped = false;
        ++kept;
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}
