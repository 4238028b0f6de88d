// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_report.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>

#include "platform/file_io.h"
#include "formats/results_csv.h"
#include "visible_text.h"
#include "game/game_kinds.h"

namespace {

// Turns a finished ClassSummary, and the notes on what was left out of it, into an HTML page and
// two CSV sheets, and writes all three to disk. Each section function returns its own piece of
// HTML and ReportPage joins the pieces in page order; they share no state. Sections pass names
// raw, because Table and BarChart escape them, while the sheets send names through SheetText and
// EncodeCsvRow instead. Apart from the tables per game, which are sorted here, rows keep the order
// ClassTally::Finish gave them.
constexpr int ChartedItems = 30;
constexpr int ChartedConfusions = 20;

// Every text from a log or the folder: controls written out, then escaped.
QString Escaped(const QString& text) { return VisibleText(text).toHtmlEscaped(); }

// Rounded to a whole number: 2 of 3 gives 67%. A whole of 0 gives 0%, since FirstTimePercent does
// not divide by zero.
QString Percent(int part, int whole) { return QString::number(FirstTimePercent(part, whole), 'f', 0) + '%'; }

// From an hour on the seconds are dropped: 3725 seconds read 1小时02分, while 125 seconds read 2分05秒.
// The second number is padded to two digits.
QString Duration(qint64 seconds) {
    if (seconds >= 3600) return QStringLiteral("%1小时%2分").arg(seconds / 3600).arg(seconds % 3600 / 60, 2, 10, QChar('0'));
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// A chart's label stays on its line; the table beside it has the whole name.
QString ChartLabel(const QString& text) { return text.size() > 14 ? text.left(13) + QStringLiteral("…") : text; }
// A name of eight characters becomes its first six and an ellipsis, one of seven stays whole. Two
// such parts share one confusion label, which BarChart shortens again through ChartLabel; the
// number at its front survives that cut.
QString ChartPart(const QString& text) { return text.size() > 7 ? text.left(6) + QStringLiteral("…") : text; }

// Value alone sets the length of the bar, ValueText is what is printed beside it. All texts are
// raw here; BarChart escapes them.
struct Bar {
    QString Label;
    double Value = 0;
    QString ValueText;
    QString Title;  // the whole name, when the label is not
};

// fullValue is the value whose bar fills the whole BarWidth: 100 for percentages, the largest
// count for confusions. Of the 720 units of width, 220 hold the label and 400 the bar, which
// leaves 100 for the value's text.
QString BarChart(const QString& id, const QString& caption, const std::vector<Bar>& bars, double fullValue) {
    constexpr int RowHeight = 24, LabelWidth = 220, BarWidth = 400;
    const int height = int(bars.size()) * RowHeight + 8;
    // One arg(height) fills both places marked %3. The id and the caption are fixed texts of the
    // callers, so they bring in no markers of their own.
    QString svg = QStringLiteral(R"(<svg id="%1" class="chart" role="img" aria-label="%2" xmlns="http://www.w3.org/2000/svg" width="720" height="%3" viewBox="0 0 720 %3">)")
                      .arg(id, Escaped(caption))
                      .arg(height);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A bar 16 high in a row of 24 leaves 4 above and 4 below: the second bar runs from 28 to
        // 44.
        const int y = int(i) * RowHeight + 4;
        // With a fullValue of 100, a value of 45 gives a width of 180. The test for zero matters
        // when there are no confusions and the largest count is 0; the clamp keeps a bar inside
        // its column.
        const double width = fullValue > 0 ? BarWidth * std::clamp(bars[i].Value / fullValue, 0.0, 1.0) : 0;
        // Built by joining, not by arg(): a name holding "%1" must stay as it is.
        const QString textY = QString::number(y + 13);
        svg += R"(<g class="bar"><text class="label" x=")" + QString::number(LabelWidth - 8) + R"(" y=")" + textY +
               R"(" text-anchor="end">)" + Escaped(ChartLabel(bars[i].Label)) + R"(</text><rect x=")" +
               QString::number(LabelWidth) + R"(" y=")" + QString::number(y) + R"(" width=")" +
               QString::number(width, 'f', 1) + R"(" height="16"><title>)" +
               Escaped((bars[i].Title.isEmpty() ? bars[i].Label : bars[i].Title) + QStringLiteral("：") + bars[i].ValueText) + R"(</title></rect><text class="value" x=")" +
               QString::number(LabelWidth + width + 6, 'f', 1) + R"(" y=")" + textY + R"(">)" +
               Escaped(bars[i].ValueText) + "</text></g>";
    }
    return svg + QStringLiteral("</svg>\n");
}

// A table of pupils ("by-pupil") is printed 30 rows a page, its head on each.
QString Table(const QString& id, const QStringList& headings, const std::vector<QStringList>& rows,
              const QString& kind = {}, const std::vector<bool>& marked = {}) {
    QString html = QStringLiteral("<table id=\"%1\"%2><thead><tr>")
                       .arg(id, kind.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(kind));
    for (const QString& heading : headings) html += "<th>" + Escaped(heading) + "</th>";
    html += QStringLiteral("</tr></thead><tbody>\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        // marked may be shorter than rows or empty: rows past its end are plain, so tables that
        // pass no marks need no list of false values.
        html += i < marked.size() && marked[i] ? QStringLiteral("<tr class=\"alert\">") : QStringLiteral("<tr>");
        // The one place where cells are escaped. A caller that escaped its text first would have
        // the entities shown as text on the page.
        for (const QString& cell : row) html += "<td>" + Escaped(cell) + "</td>";
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table>\n");
}

// An invalid time gives an empty cell. A last answer later than now, from a computer whose clock
// runs ahead, gives negative seconds and so reads as just now. 90 seconds read as 1 minute, and
// from 24 hours on the local date and time are shown instead.
QString Age(const QDateTime& last, const QDateTime& now) {
    if (!last.isValid()) return {};
    const qint64 seconds = last.secsTo(now);
    if (seconds < 5) return QStringLiteral("刚才");
    if (seconds < 60) return QStringLiteral("%1 秒前").arg(seconds);
    if (seconds < 3600) return QStringLiteral("%1 分钟前").arg(seconds / 60);
    if (seconds < 24 * 3600) return QStringLiteral("%1 小时前").arg(seconds / 3600);
    return last.toLocalTime().toString(QStringLiteral("M月d日 HH:mm"));
}

// Uses the same bound as the marks in PupilSection, so a coloured row and its warning text appear
// together.
QString Streak(const PupilSummary& p) {
    return p.WrongInARow >= WrongInARowMark ? QStringLiteral("⚠ 连错 %1 次").arg(p.WrongInARow) : QString();
}

QString Machines(const PupilSummary& p) {
    const QString named = p.Machines.join(QStringLiteral("、"));
    return p.MoreMachines ? named + QStringLiteral(" 等 %1 台").arg(p.Machines.size() + p.MoreMachines) : named;
}

// A pupil with three wrong answers in a row is marked, in the row and in
// its own words, for the teacher walking round the class.
QString PupilSection(const ClassSummary& summary, const QDateTime& now) {
    // The three lists get one entry per pupil in the same pass, so index i means the same pupil in
    // each of them.
    std::vector<QStringList> rows;
    std::vector<Bar> bars;
    std::vector<bool> marked;
    for (const PupilSummary& p : summary.Pupils) {
        rows.push_back({p.Pupil, Machines(p), QString::number(p.Answers), QString::number(p.Right),
                        QString::number(p.Wrong), QString::number(p.Score), Duration(p.SecondsPlayed),
                        QStringLiteral("%1 / %2").arg(p.RightFirstTime).arg(p.Rounds), Percent(p.RightFirstTime, p.Rounds),
                        Age(p.LastAnswer, now), Streak(p)});
        marked.push_back(p.WrongInARow >= WrongInARowMark);
        // The bar takes the unrounded percentage and its text the rounded one. Every pupil has a
        // bar, so this chart grows with the class, unlike the two with a cap.
        bars.push_back({p.Pupil, FirstTimePercent(p.RightFirstTime, p.Rounds), Percent(p.RightFirstTime, p.Rounds), {}});
    }
    return QStringLiteral("<h2>每个学生（最需要帮助的在前：一次答对率最低的在前）</h2>\n") +
           Table("pupils", {"学生", "电脑", "回答", "对", "错", "得分", "用时", "一次答对的轮数", "一次答对率", "最后回答", "提醒"},
                 rows, "by-pupil", marked) +
           QStringLiteral("<h3 class=\"chart-title\">一次答对率</h3>\n") + BarChart("pupil-chart", "每个学生的一次答对率", bars, 100);
}

QString GameSection(const ClassSummary& summary) {
    QString html = QStringLiteral("<section class=\"after-pupils\"><h2>每个游戏</h2>\n");
    // Covers every game of the table even if nobody played it, and also higher numbers found in
    // logs: with 4 known games and a log naming game 6 there are six headings, and game 5 says it
    // has no answers.
    const int games = std::max(int(GameKinds().size()), int(summary.Games.size()));
    // Figures sit at game - 1, and a list reaches only as far as the highest game counted in it. A
    // list that is too short therefore means zero answers, not an error.
    const auto figuresOf = [](const std::vector<GameFigures>& figures, int game) {
        return std::size_t(game) <= figures.size() ? figures[std::size_t(game) - 1] : GameFigures{};
    };
    for (int game = 1; game <= games; ++game) {
        const GameFigures all = figuresOf(summary.Games, game);
        // These point into summary.Pupils, which does not change while the section is made.
        std::vector<const PupilSummary*> pupils;
        for (const PupilSummary& p : summary.Pupils)
            if (figuresOf(p.Games, game).Answers) pupils.push_back(&p);
        // A number without a kind in the table is headed by the number itself.
        const GameMode mode = GameOfNumber(game);
        html += QStringLiteral("<h3>%1</h3>\n")
                    .arg(mode != GameMode::None ? QString::fromUtf8(KindOf(mode).Caption) : QStringLiteral("游戏 %1").arg(game));
        if (pupils.empty()) {
            html += QStringLiteral("<p>没有这个游戏的回答。</p>\n");
            continue;
        }
        // Compares rates by cross-multiplying, without rounding: for 3 of 4 against 5 of 8 it
        // compares 24 with 20, so 5 of 8 comes first as the lower rate. The products are taken in
        // 64 bits so they cannot overflow. Equal rates keep the order of the pupils' table,
        // because the sort is stable.
        std::stable_sort(pupils.begin(), pupils.end(), [&](const PupilSummary* a, const PupilSummary* b) {
            const GameFigures x = figuresOf(a->Games, game), y = figuresOf(b->Games, game);
            return std::int64_t(x.RightFirstTime) * y.Rounds < std::int64_t(y.RightFirstTime) * x.Rounds;
        });
        std::vector<QStringList> rows;
        for (const PupilSummary* p : pupils) {
            const GameFigures g = figuresOf(p->Games, game);
            rows.push_back({p->Pupil, QString::number(g.Answers), QString::number(g.Right),
                            QStringLiteral("%1 / %2").arg(g.RightFirstTime).arg(g.Rounds), Percent(g.RightFirstTime, g.Rounds)});
        }
        html += QStringLiteral("<p>%1 名学生，%2 个回答，一次答对率 %3。</p>\n")
                    .arg(pupils.size()).arg(all.Answers).arg(Percent(all.RightFirstTime, all.Rounds)) +
                Table(QStringLiteral("game-%1").arg(game), {"学生", "回答", "对", "一次答对的轮数", "一次答对率"}, rows, "by-pupil");
    }
    return html + QStringLiteral("</section>\n");
}

QString ItemSection(const ClassSummary& summary) {
    std::vector<QStringList> ranked, few;
    std::vector<Bar> bars;
    for (const ItemSummary& item : summary.Items) {
        // No rounds gives a dash, so that it is not read as a rate of 0%; 3 of 4 gives 75%（4 轮）.
        const auto share = [](const GameFigures& f) {
            return f.Rounds ? QStringLiteral("%1（%2 轮）").arg(Percent(f.RightFirstTime, f.Rounds)).arg(f.Rounds)
                            : QStringLiteral("—");
        };
        // The last two cells may add up to fewer rounds than the second: a round whose log does
        // not say what was dealt, or which came after MaxDealtRounds, is in neither.
        const QStringList row = {item.Item, QString::number(item.Rounds), QString::number(item.RightFirstTime),
                                 Percent(item.RightFirstTime, item.Rounds), share(item.WithLookAlike),
                                 share(item.WithoutLookAlike)};
        (item.Ranked() ? ranked : few).push_back(row);
        // Items arrive with the hardest ranked ones first, so the first ChartedItems are the ones
        // worth a bar. Items with too few rounds are not charted.
        if (item.Ranked() && int(bars.size()) < ChartedItems)
            bars.push_back({item.Item, FirstTimePercent(item.RightFirstTime, item.Rounds),
                            Percent(item.RightFirstTime, item.Rounds), {}});
    }
    const QStringList headings = {"部件", "轮数", "一次答对", "一次答对率", "有易混的牌在桌上时", "没有时"};
    QString html = QStringLiteral("<section class=\"after-pupils\"><h2>每个部件（最难的在前，只排至少考了 %1 轮的）</h2>\n").arg(RankedItemRounds) +
                   Table("items", headings, ranked) + BarChart("item-chart", "每个部件一次答对的比例", bars, 100);
    if (!few.empty())
        html += QStringLiteral("<h3>考得太少、不排名的部件（不到 %1 轮）</h3>\n").arg(RankedItemRounds) + Table("items-few", headings, few);
    return html + QStringLiteral("</section>\n");
}

// Every confusion has its number, in the table and on its bar: a label cut
// short can never be read as another pair.
QString ConfusionSection(const ClassSummary& summary) {
    std::vector<QStringList> rows;
    std::vector<Bar> bars;
    // The confusions come sorted with the largest count in front, so the first bar is full width.
    // The test keeps front() from being called on an empty list.
    const int most = summary.Confusions.empty() ? 0 : summary.Confusions.front().Count;
    for (const Confusion& c : summary.Confusions) {
        const QString number = QString::number(rows.size() + 1);
        rows.push_back({number, c.Target, c.Chosen, QString::number(c.Count)});
        // The table lists every confusion kept, the chart only the first ones. The bar's Title
        // carries both whole names, since its label may be cut.
        if (int(bars.size()) < ChartedConfusions)
            bars.push_back({number + ". " + ChartPart(c.Target) + QStringLiteral(" → ") + ChartPart(c.Chosen), double(c.Count),
                            QString::number(c.Count), c.Target + QStringLiteral(" → ") + c.Chosen});
    }
    return QStringLiteral("<section class=\"after-pupils\"><h2>混淆：要找的部件 → 放进去的（最常见的在前）</h2>\n") +
           Table("confusions", {"序号", "要找的", "放进去的", "次数"}, rows) +
           BarChart("confusion-chart", "最常见的混淆", bars, most) + QStringLiteral("</section>\n");
}

// An empty list gives no section at all, so the heading appears only when something was left out.
QString LeftOutSection(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    QString html = QStringLiteral("<section><h2>没有读的、没有计入的</h2>\n<ul id=\"skipped\">\n");
    // Already shown escaped, as on the terminal.
    for (const QString& line : lines) html += "<li>" + line.toHtmlEscaped() + "</li>\n";
    return html + QStringLiteral("</ul></section>\n");
}

QString Moment(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

QString MadeLine(const ClassSummary& summary, const ReportContext& context) {
    // First stays invalid until an answer is counted, so a class without answers gets words here
    // instead of two empty times.
    QString span = summary.First.isValid()
                       ? QStringLiteral("%1 至 %2").arg(Moment(summary.First), Moment(summary.Last))
                       : QStringLiteral("（没有回答）");
    // All three texts go into a single arg() call, which does not look for markers in what it has
    // just put in: a folder named "%3" is shown as it is. Chained calls would replace it.
    QString line = QStringLiteral("<p id=\"made\">生成于 <span id=\"made-time\">%1</span>，成绩文件夹 <span id=\"folder\">%2</span>，"
                                  "回答的时间 <span id=\"span\">%3</span>")
                       .arg(Escaped(context.Made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                            Escaped(context.Folder), Escaped(span));
    // Joined on, not passed through arg(), because line already holds the folder's name.
    if (!context.Choice.isEmpty()) line += QStringLiteral("，") + Escaped(context.Choice);
    line += QStringLiteral("。</p>\n");
    if (context.RefreshSeconds > 0)
        line += QStringLiteral("<p id=\"live\">课堂上的实时页面：每 %1 秒自动更新。</p>\n").arg(context.RefreshSeconds);
    return line;
}

// Must stay within Latin-1, as ReportPage converts it with fromLatin1. The class names are those
// the functions above write out, so a class renamed there loses its rule here. In print a marked
// row is bold instead of coloured.
const char* const PageStyle =
    "body{font-family:'WenQuanYi Zen Hei','Noto Sans CJK SC',sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:1em 0}th,td{border:1px solid #bbb;padding:.3em .7em;text-align:left}"
    "th{background:#eef}.chart rect{fill:#4a7fc1}.chart text{font-size:13px}"
    "tr.alert td{background:#fde2e2}#made{color:#555}"
    // On A4: the pupils' tables 30 rows a page with their head repeated,
    // each of the other parts from a page of its own, no charts (the
    // tables have their figures).
    "@page{size:A4;margin:12mm}"
    "@media print{body{margin:0;font-size:9pt}.chart,#live,h3.chart-title{display:none}"
    "thead{display:table-header-group}tr{break-inside:avoid}"
    "table.by-pupil{table-layout:fixed;width:100%}"
    "table.by-pupil td,table.by-pupil th{white-space:nowrap;overflow:hidden;text-overflow:ellipsis;padding:.15em .4em}"
    "table.by-pupil tbody tr:nth-child(30n+1):not(:first-child){break-before:page}"
    ".after-pupils{break-before:page}tr.alert td{background:none;font-weight:bold}}";

// A spreadsheet takes a cell starting with = + - @ for a formula: a name
// typed by a pupil must stay text.
QString SheetText(const QString& text) {
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    // Only the first character decides: "=1+1" becomes "'=1+1", while "a=1" is unchanged. The test
    // for an empty text comes first because front() needs a character.
    return !text.isEmpty() && FormulaStarts.contains(text.front()) ? '\'' + text : text;
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The order matters: commit() renames the temporary file over the target and is reached only
    // after every byte was accepted. On a full disk the write falls short, commit() is skipped,
    // and the old report stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ProgramError(QStringLiteral("写不了报告文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()).toStdString());
}

}  // namespace

QByteArray ReportPage(const ClassSummary& summary, const ResultsFolder& read, const ReportContext& context) {
    // No script, no style or picture from anywhere: the page's own policy
    // holds even if a name in it were to slip past the escaping. The live
    // page reloads itself with a refresh, which needs no script either.
    const QString refresh = context.RefreshSeconds > 0
                                ? QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n").arg(context.RefreshSeconds)
                                : QString();
    // Only the head is filled in by arg(). The body, with its names from logs, is appended
    // afterwards, so no marker in a name is ever replaced.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
                       "%1<title>成绩报告</title><style>%2</style></head><body>\n<h1>成绩报告</h1>\n")
                       .arg(refresh, QString::fromLatin1(PageStyle));
    html += MadeLine(summary, context);
    // Sessions counts the logs that gave at least one counted answer, so it can be lower than the
    // number of logs read.
    html += QStringLiteral("<p id=\"overview\">%1 个记录文件，%2 名学生，%3 个回答。</p>\n")
                .arg(summary.Sessions)
                .arg(summary.Pupils.size())
                .arg(summary.Answers);
    // Ages are measured from context.Made, the same moment the page prints as its time of making.
    html += PupilSection(summary, context.Made) + GameSection(summary) + ItemSection(summary) +
            ConfusionSection(summary) + LeftOutSection(LeftOutLines(read, summary.LeftOut));
    return (html + QStringLiteral("</body></html>\n")).toUtf8();
}

QStringList LeftOutLines(const ResultsFolder& read, const TallyLeftOut& tally) {
    QStringList lines;
    for (const FileLines& file : read.BadLines) {
        auto where = [](const SkippedLine& line) {
            return (line.Line ? QStringLiteral("第 %1 行").arg(line.Line) : QStringLiteral("整个文件")) +
                   QStringLiteral("：") + line.Reason;
        };
        // Relies on First holding an entry whenever Count is 1.
        if (file.Count == 1) {
            lines << file.File + ' ' + where(file.First.front()) + QStringLiteral("，跳过");
            continue;
        }
        // First keeps only a few of the lines. With 12 lines unread and 3 kept, the 3 are named
        // and an ellipsis follows the last.
        QStringList first;
        for (const SkippedLine& line : file.First) first << where(line);
        lines << QStringLiteral("%1 有 %2 行没有读：%3%4")
                     .arg(file.File)
                     .arg(file.Count)
                     .arg(first.join(QStringLiteral("；")), file.Count > qint64(file.First.size()) ? QStringLiteral("……") : QString());
    }
    lines << read.Notes;
    if (tally.RowsOfMorePupils)
        lines << QStringLiteral("学生超过 %1 名：后来的学生的 %2 个回答没有计入").arg(MaxPupils).arg(tally.RowsOfMorePupils);
    if (tally.RowsOfCrowdedLogs)
        lines << QStringLiteral("有的记录文件里学生超过 %1 名（程序写的记录只有一名学生）：其余学生的 %2 个回答没有计入")
                     .arg(MaxPupilsPerLog).arg(tally.RowsOfCrowdedLogs);
    // Counted in rounds, unlike the two notes before it, because only the first answer of a round
    // reaches the bound on items.
    if (tally.RowsOfMoreItems)
        lines << QStringLiteral("部件超过 %1 个：另外的部件的 %2 轮没有列出").arg(MaxItems).arg(tally.RowsOfMoreItems);
    if (tally.MoreConfusions)
        lines << QStringLiteral("混淆超过 %1 种：另外的 %2 个错误回答没有列出").arg(MaxConfusions).arg(tally.MoreConfusions);
    return lines;
}

QByteArray PupilsSheet(const ClassSummary& summary) {
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Chinese text.
    QByteArray sheet = "\xEF\xBB\xBF" + EncodeCsvRow({"学生", "电脑", "回答", "对", "错", "得分", "用时（秒）", "轮数",
                                                     "一次答对的轮数", "一次答对率（%）"});
    for (const PupilSummary& p : summary.Pupils) {
        QStringList machines;
        for (const QString& machine : p.Machines) machines << SheetText(machine);
        // Numbers are written bare, seconds and percentages without units, so that a spreadsheet
        // can calculate with them. They skip SheetText on purpose: a negative score would
        // otherwise become text.
        sheet += EncodeCsvRow({SheetText(p.Pupil), machines.join(' '), QString::number(p.Answers),
                               QString::number(p.Right), QString::number(p.Wrong), QString::number(p.Score),
                               QString::number(p.SecondsPlayed), QString::number(p.Rounds),
                               QString::number(p.RightFirstTime),
                               QString::number(FirstTimePercent(p.RightFirstTime, p.Rounds), 'f', 1)});
    }
    return sheet;
}

QByteArray ConfusionsSheet(const ClassSummary& summary) {
    QByteArray sheet = "\xEF\xBB\xBF" + EncodeCsvRow({"要找的", "放进去的", "次数"});
    for (const Confusion& c : summary.Confusions)
        sheet += EncodeCsvRow({SheetText(c.Target), SheetText(c.Chosen), QString::number(c.Count)});
    return sheet;
}

QStringList WriteResultsReport(const QString& reportBase, const ClassSummary& summary, const ResultsFolder& read,
                               const ReportContext& context) {
    const QStringList paths = {reportBase + ".html", reportBase + "-pupils.csv", reportBase + "-confusions.csv"};
    // Each file is replaced on its own. If a later one fails, the exception leaves the earlier
    // ones already new.
    WriteWhole(paths[0], ReportPage(summary, read, context));
    WriteWhole(paths[1], PupilsSheet(summary));
    WriteWhole(paths[2], ConfusionsSheet(summary));
    return paths;
}
