// SPDX-License-Identifier: GPL-3.0-or-later
// The results log's file: its exact bytes, reading it back, the rows a
// reader must skip, and a folder or a disk that refuses to take it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>

#include "platform/file_io.h"
#include "formats/results_csv.h"
#include "formats/results_history.h"
#include "formats/results_log_file.h"

namespace {

// A fixed offset of eight hours, not the machine's own zone, keeps the expected bytes the same
// wherever the tests run.
const QDateTime Start(QDate(2026, 12, 16), QTime(9, 5, 7), Qt::OffsetFromUTC, 8 * 3600);

ResultRow Answer(QString pupil, QString target, QString chosen, bool right = false) {
    return {Start.addSecs(30), pupil,  "pc-1", 2, 3, target, chosen, right, "click", 1520, right ? 10 : -5,
            {chosen, "主板", "内存条", "硬盘", "电源"}};
}

// A file that can't be opened gives a marker text, so that it can't pass for an empty file in a
// comparison.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

const QByteArray Header = "\xEF\xBB\xBFtime,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt\r\n";
// The header of the logs written before the dealt cards were logged.
const QByteArray OldHeader = "\xEF\xBB\xBFtime,pupil,machine,game,round,target,chosen,result,how,ms,score\r\n";

TEST(ResultsCsv, ARowIsWrittenWithItsOffsetAndQuotedWhereNeeded) {
    EXPECT_EQ(ResultsFileStart(), Header);
    EXPECT_EQ(EncodeResultRow(Answer("小明", "主板", "CPU, 中央")),
              "2026-12-16T09:05:37+08:00,小明,pc-1,2,3,主板,\"CPU, 中央\",wrong,click,1520,-5,"
              "\"CPU, 中央\n主板\n内存条\n硬盘\n电源\"\r\n");
    EXPECT_EQ(EncodeResultRow(Answer("say \"hi\"\nthere", "硬盘", "硬盘", true)),
              "2026-12-16T09:05:37+08:00,\"say \"\"hi\"\"\nthere\",pc-1,2,3,硬盘,硬盘,right,click,1520,10,"
              "\"硬盘\n主板\n内存条\n硬盘\n电源\"\r\n");
    // A row of no deal known writes the column empty.
    ResultRow undealt = Answer("小明", "主板", "CPU");
    undealt.Dealt.clear();
    EXPECT_TRUE(EncodeResultRow(undealt).endsWith(",-5,\r\n"));
}

TEST(ResultsCsv, NamesOfAnyKindComeBackAsTheyWereWritten) {
    const QString names[] = {"小明", "O'Brien, Jr.", "\"quoted\"", "two\r\nlines", " spaced ", "😀 emoji",
                             "=1+1", ""};
    QByteArray file = ResultsFileStart();
    for (const QString& name : names) file += EncodeResultRow(Answer(name, name, "内存条"));
    const ParsedResults parsed = ParseResults(file);
    ASSERT_TRUE(parsed.IsResultsLog);
    EXPECT_TRUE(parsed.Skipped.empty());
    ASSERT_EQ(parsed.Rows.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(parsed.Rows[i].Pupil, names[i]);
        EXPECT_EQ(parsed.Rows[i].Target, names[i]);
        EXPECT_EQ(parsed.Rows[i].Chosen, "内存条");
        EXPECT_EQ(parsed.Rows[i].Dealt, QStringList({"内存条", "主板", "内存条", "硬盘", "电源"}));
        EXPECT_EQ(parsed.Rows[i].Time, Start.addSecs(30));
        EXPECT_EQ(parsed.Rows[i].Time.offsetFromUtc(), 8 * 3600);
        EXPECT_EQ(parsed.Rows[i].Score, -5);
        EXPECT_EQ(parsed.Rows[i].Milliseconds, 1520);
        EXPECT_EQ(parsed.Rows[i].How, "click");
    }
}

struct BadRow {
    const char* What;
    QByteArray Line;
};

// A line of the old form with the dealt cards' field put in before its
// line break, as the same answer is written today.
QByteArray WithDealt(const QByteArray& line, const QByteArray& dealt = "\"主板\nCPU\n内存条\n硬盘\n电源\"") {
    return line.left(line.size() - 2) + "," + dealt + "\r\n";
}

// Each bad row sits between two good ones: it is skipped with its line
// number, and the row after it is still read. Every rule holds for a log
// of today's form and for one written before the dealt cards were logged.
TEST(ResultsCsv, ABadRowIsSkippedWithItsLineAndTheRestIsRead) {
    const QByteArray oldGood = "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,900,10\r\n";
    const BadRow cases[] = {
        {"too few fields", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,900\r\n"},
        {"too many fields", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,900,10,x\r\n"},
        {"no offset", "2026-12-16T09:05:37,小明,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"no time", "yesterday+08:00,小明,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"game 0", "2026-12-16T09:05:37+08:00,小明,pc-1,0,1,主板,主板,right,drag,900,10\r\n"},
        {"game 100", "2026-12-16T09:05:37+08:00,小明,pc-1,100,1,主板,主板,right,drag,900,10\r\n"},
        {"round 0", "2026-12-16T09:05:37+08:00,小明,pc-1,1,0,主板,主板,right,drag,900,10\r\n"},
        {"result", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,RIGHT,drag,900,10\r\n"},
        {"how", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,voice,900,10\r\n"},
        {"negative ms", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,-1,10\r\n"},
        {"score with space", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,900, 10\r\n"},
        {"score too big", "2026-12-16T09:05:37+08:00,小明,pc-1,1,1,主板,主板,right,drag,900,99999999999\r\n"},
        {"not UTF-8", "2026-12-16T09:05:37+08:00,\xD0\xA1\xC3\xF7\xFF,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"quote inside a field", "2026-12-16T09:05:37+08:00,小\"明,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"text after a closing quote", "2026-12-16T09:05:37+08:00,\"小\"明,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"field too long",
         "2026-12-16T09:05:37+08:00," + QByteArray(MaxResultsFieldBytes + 1, 'a') + ",pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
        {"row too long", QByteArray(MaxResultsRowBytes + 10, ',') + "\r\n"},
        {"bare CR", "2026-12-16T09:05:37+08:00,小明\rx,pc-1,1,1,主板,主板,right,drag,900,10\r\n"},
    };
    // A line is a line of the file: today's rows take five, as their
    // dealt cards' field holds four line breaks.
    // A broken row is left at the next line break: one of today's form may
    // leave the lines of its dealt cards' field skipped after it too.
    const auto expectSkipped = [](const QByteArray& file, const char* what, bool oneLine) {
        SCOPED_TRACE(what);
        const qsizetype headerEnd = file.indexOf('\n') + 1;
        const int badLine = 2 + int(file.mid(headerEnd, file.indexOf("\r\n", headerEnd) + 2 - headerEnd).count('\n'));
        const ParsedResults parsed = ParseResults(file);
        ASSERT_TRUE(parsed.IsResultsLog);
        EXPECT_EQ(parsed.Rows.size(), 2u);
        ASSERT_GE(parsed.Skipped.size(), 1u);
        if (oneLine) {
            EXPECT_EQ(parsed.Skipped.size(), 1u);
        }
        EXPECT_EQ(parsed.Skipped[0].Line, badLine);
        EXPECT_FALSE(parsed.Skipped[0].Reason.isEmpty());
    };
    const QByteArray good = WithDealt(oldGood);
    for (const BadRow& bad : cases) {
        expectSkipped(OldHeader + oldGood + bad.Line + oldGood, bad.What, true);
        expectSkipped(Header + good + WithDealt(bad.Line) + good, bad.What, false);
    }
    // The dealt cards' field: at most five names, each no longer than a name.
    const BadRow dealtCases[] = {
        {"six cards", WithDealt(oldGood, "\"a\nb\nc\nd\ne\nf\"")},
        {"a card's name too long", WithDealt(oldGood, QByteArray(MaxResultsFieldBytes + 1, 'a'))},
        {"a card's name not UTF-8", WithDealt(oldGood, "\"\xFF\nb\"")},
        {"the field too long", WithDealt(oldGood, QByteArray(MaxResultsDealtFieldBytes + 2, 'a'))},
        {"a row of the old form in a log of today's", oldGood},
        {"a row of today's form in a log of the old", good},
    };
    for (const BadRow& bad : dealtCases) {
        const QByteArray& header = bad.Line == good ? OldHeader : Header;
        const QByteArray& around = bad.Line == good ? oldGood : good;
        expectSkipped(header + around + bad.Line + around, bad.What, false);
    }
}

// A log written before the dealt cards were logged is read as it always
// was, its rows with no dealt cards; a row of today's form names its five,
// an empty field none.
TEST(ResultsCsv, OldLogsAreReadAndTheDealtCardsComeBackInOrder) {
    const ParsedResults old =
        ParseResults(OldHeader + "2026-12-16T09:05:37+08:00,小明,pc-1,1,4,主板,CPU,wrong,drag,900,-5\r\n");
    ASSERT_TRUE(old.IsResultsLog);
    ASSERT_EQ(old.Rows.size(), 1u);
    EXPECT_EQ(old.Rows[0].Round, 4);
    EXPECT_EQ(old.Rows[0].Chosen, "CPU");
    EXPECT_TRUE(old.Rows[0].Dealt.isEmpty());
    const ParsedResults today = ParseResults(
        Header + "2026-12-16T09:05:37+08:00,小明,pc-1,1,4,主板,CPU,wrong,drag,900,-5,\"CPU\n主板\n\n硬盘\n'=x\"\r\n" +
        "2026-12-16T09:05:40+08:00,小明,pc-1,1,4,主板,主板,right,drag,900,5,\r\n");
    ASSERT_EQ(today.Rows.size(), 2u) << (today.Skipped.empty() ? "" : today.Skipped[0].Reason.toStdString());
    EXPECT_EQ(today.Rows[0].Dealt, QStringList({"CPU", "主板", "", "硬盘", "'=x"}));
    EXPECT_TRUE(today.Rows[1].Dealt.isEmpty());
}

TEST(ResultsCsv, ALastRowCutWhileWrittenIsSkippedAndNamedByItsLine) {
    const QByteArray good = EncodeResultRow(Answer("two\nlines", "主板", "CPU"));  // a name over two lines
    const QByteArray whole = Header + good + good;
    // Cut anywhere inside the last row, also inside its quoted name and
    // between its CR and LF.
    for (qsizetype cut = 1; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        const ParsedResults parsed = ParseResults(whole.left(whole.size() - cut));
        EXPECT_EQ(parsed.Rows.size(), 1u);
        ASSERT_EQ(parsed.Skipped.size(), 1u);
        // The first row took the lines after the header: its name's two and
        // the four more of its dealt cards.
        EXPECT_EQ(parsed.Skipped[0].Line, 2 + good.count('\n'));
        EXPECT_EQ(parsed.Skipped[0].Line, 8);
    }
}

TEST(ResultsCsv, AFileWithoutTheHeaderIsNoLog) {
    const QByteArray files[] = {"", "\xEF\xBB\xBF", "name,score\r\n小明,10\r\n",
                                "time,pupil,machine,game,round,target,chosen,result,how,ms",
                                "time,pupil,machine,game,round,target,chosen,result,how,ms,score",
                                "time,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt",
                                "time,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt,x\r\n",
                                "time,pupil,machine,game,round,target,chosen,result,how,ms,score,cards\r\n"};
    for (const QByteArray& file : files) EXPECT_FALSE(ParseResults(file).IsResultsLog) << file.constData();
    EXPECT_TRUE(ParseResults(OldHeader).IsResultsLog);
    // A spreadsheet that saved the file again may have dropped the mark.
    EXPECT_TRUE(ParseResults(Header.mid(3)).IsResultsLog);
}

// A spreadsheet opening a pupil's log runs a cell starting with a formula
// sign: such names are written with a "'" in front and read back as typed.
TEST(ResultsCsv, NamesThatLookLikeFormulasAreWrittenAsTextAndReadBackAsTyped) {
    const std::pair<QString, QByteArray> cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK"}, {"+1", "'+1"}, {"-5", "'-5"},  {"@SUM(A1)", "'@SUM"},
        {"'=already", "''=already"},                  {"''", "'''"}, {"O'Brien", "O'Brien"}, {"'plain", "'plain"},
    };
    for (const auto& [name, written] : cases) {
        SCOPED_TRACE(name.toStdString());
        const ResultRow row = Answer(name, name, name);
        const QByteArray line = EncodeResultRow(row);
        const QList<QByteArray> fields = line.split(',');
        ASSERT_GE(fields.size(), 7);
        for (int column : {1, 5, 6}) EXPECT_TRUE(fields[column].startsWith(written)) << fields[column].constData();
        const ParsedResults parsed = ParseResults(Header + line);
        ASSERT_EQ(parsed.Rows.size(), 1u);
        EXPECT_EQ(parsed.Rows[0].Pupil, name);
        EXPECT_EQ(parsed.Rows[0].Target, name);
        EXPECT_EQ(parsed.Rows[0].Chosen, name);
        EXPECT_EQ(parsed.Rows[0].Dealt, row.Dealt);
    }
    // The bound is on the name: the longest one still comes back with its guard.
    const QString longest = "=" + QString(MaxResultsFieldBytes - 1, 'a');
    const ParsedResults parsed = ParseResults(Header + EncodeResultRow(Answer(longest, longest, longest)));
    ASSERT_EQ(parsed.Rows.size(), 1u);
    EXPECT_EQ(parsed.Rows[0].Pupil, longest);
    EXPECT_EQ(ParseResults(Header + EncodeResultRow(Answer(longest + "a", "x", "y"))).Rows.size(), 0u);
}

// A log read piece by piece, as the report streams a file, gives exactly
// what it gives read whole: every piece boundary, even inside a quoted
// name, between CR and LF, between a doubled quote or inside a row too
// long, is crossed.
TEST(ResultsCsv, ALogReadInPiecesGivesWhatItGivesWhole) {
    const QByteArray good = EncodeResultRow(Answer("say \"hi\"\r\nthere", "主板", "CPU"));
    const QByteArray files[] = {
        Header + good + "bad,row\r\n" + good,
        Header + good + QByteArray(MaxResultsRowBytes + 100, 'x') + "\r\n" + good,
        Header + good + "\"open quote,\r\n" + good + good.left(good.size() - 5),
        Header.mid(3) + good + "\r\n\r\n" + good,
        "\xEF\xBBname,score\r\n" + good,
        OldHeader + "2026-12-16T09:05:37+08:00,小明,pc-1,1,4,主板,CPU,wrong,drag,900,-5\r\n" + good,
    };
    for (const QByteArray& file : files) {
        const ParsedResults whole = ParseResults(file);
        for (const qsizetype piece : {1, 2, 7, 100}) {
            SCOPED_TRACE(piece);
            ParsedResults read;
            ResultsStream stream([&](ResultRow&& row) { read.Rows.push_back(row); },
                                 [&](const SkippedLine& line) { read.Skipped.push_back(line); });
            for (qsizetype at = 0; at < file.size(); at += piece)
                stream.Feed(QByteArrayView(file).sliced(at, std::min(piece, file.size() - at)));
            stream.Finish();
            EXPECT_EQ(stream.IsResultsLog(), whole.IsResultsLog);
            ASSERT_EQ(read.Rows.size(), whole.Rows.size());
            for (std::size_t i = 0; i < read.Rows.size(); ++i) {
                EXPECT_EQ(read.Rows[i].Pupil, whole.Rows[i].Pupil);
                EXPECT_EQ(read.Rows[i].Dealt, whole.Rows[i].Dealt);
            }
            ASSERT_EQ(read.Skipped.size(), whole.Skipped.size());
            for (std::size_t i = 0; i < read.Skipped.size(); ++i) {
                EXPECT_EQ(read.Skipped[i].Line, whole.Skipped[i].Line);
                EXPECT_EQ(read.Skipped[i].Reason, whole.Skipped[i].Reason);
            }
        }
    }
    // The long row is skipped as one line; the row after it is read.
    const ParsedResults longRow = ParseResults(files[1]);
    EXPECT_EQ(longRow.Rows.size(), 2u);
    ASSERT_EQ(longRow.Skipped.size(), 1u);
    EXPECT_EQ(longRow.Skipped[0].Line, 2 + good.count('\n'));
}

TEST(ResultsCsv, FileNamesKeepLettersOfAnyScriptWithOneUnderscoreForEachGap) {
    const std::pair<QString, QString> cases[] = {
        {"小明", "小明"},
        {" 小明 !!!!x", "小明_x"},
        {"Anna-Lena M.", "Anna_Lena_M"},
        {"Anna Lena", "Anna_Lena"},
        {"AnnaLena", "AnnaLena"},
        {"../../etc/passwd", "etc_passwd"},
        {"a\\b:c*?<>|", "a_b_c"},
        {"", "_"},
        {"？？？", "_"},
        {"李　四", "李_四"},  // an ideographic space
        {QString(40, u'字'), QString(32, u'字')},
        {"ab cd " + QString(40, u'字'), "ab_cd_" + QString(28, u'字')},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileNamePart(name), safe) << name.toStdString();
}

class ResultsLogFileTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    // Sorting by name makes the list comparable whatever order the file system returns.
    QStringList Files() const { return QDir(Folder.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ResultsLogFileTest, EachStartWritesAFileOfItsOwnWithEveryRowOnDisk) {
    ResultsLogFile first(Folder.path(), "小明 A", "pc-1.school", Start);
    const QByteArray row = EncodeResultRow(Answer("小明 A", "主板", "CPU"));
    EXPECT_EQ(FileBytes(first.Path()), Header);
    // The log is still open when the file is read back, so Append must have handed the whole row
    // to the system before it returns, not kept it in a buffer.
    first.Append(Answer("小明 A", "主板", "CPU"));
    EXPECT_EQ(FileBytes(first.Path()), Header + row);
    // Folder, pupil, machine and start time are all the same, so both logs want the same file
    // name. The later one must take the suffix -2 and not open or empty the existing file. In the
    // sorted list it comes first, as a hyphen sorts before a dot.
    ResultsLogFile second(Folder.path(), "小明 A", "pc-1.school", Start);
    EXPECT_EQ(Files(), QStringList({"pc_1_school-小明_A-20261216-090507-2.csv", "pc_1_school-小明_A-20261216-090507.csv"}));
    EXPECT_EQ(FileBytes(first.Path()), Header + row) << "the second start touched the first one's file";
}

TEST_F(ResultsLogFileTest, AFolderThatIsMissingOrAFileIsNamedInTheMessage) {
    // The unnamed QFile closes at the end of the statement and leaves an empty plain file where a
    // folder is expected.
    QFile(Folder.filePath("plain")).open(QIODevice::WriteOnly);
    const std::pair<QString, const char*> cases[] = {{Folder.filePath("gone"), "文件夹不存在"},
                                                     {Folder.filePath("plain"), "那不是文件夹"}};
    for (const auto& [folder, cause] : cases) {
        try {
            ResultsLogFile log(folder, "小明", "pc-1", Start);
            ADD_FAILURE() << "no error for " << folder.toStdString();
        } catch (const ProgramError& error) {
            const QString text = QString::fromUtf8(error.what());
            // The message has to carry three things: the folder, the cause, and the assurance that
            // the game goes on without a log.
            EXPECT_TRUE(text.contains(folder)) << error.what();
            EXPECT_TRUE(text.contains(QString::fromUtf8(cause))) << error.what();
            EXPECT_TRUE(text.contains("游戏照常进行")) << error.what();
        }
    }
}

// Anyone who can write into the folder can plant the names a log would
// take next, or links there: the log still gets a file of its own, and
// what was planted is left as it was.
TEST_F(ResultsLogFileTest, PlantedNamesAndLinksNeverStopALog) {
    const QString stem = "pc_1-小明-20261216-090507";
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("someone-else.csv");
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, Folder.filePath(stem + ".csv")));
    for (int copy = 2; copy <= 200; ++copy) {
        QFile planted(Folder.filePath(stem + QStringLiteral("-%1.csv").arg(copy)));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
    }
    const QStringList before = Files();
    ResultsLogFile log(Folder.path(), "小明", "pc-1", Start);
    log.Append(Answer("小明", "主板", "CPU"));
    const QString name = QFileInfo(log.Path()).fileName();
    EXPECT_FALSE(before.contains(name)) << name.toStdString();
    EXPECT_TRUE(name.startsWith(stem + "-r")) << name.toStdString();
    EXPECT_EQ(FileBytes(log.Path()), Header + EncodeResultRow(Answer("小明", "主板", "CPU")));
    EXPECT_EQ(FileBytes(target), QByteArray()) << "the log was written through the planted link";
    EXPECT_EQ(FileBytes(Folder.filePath(stem + "-2.csv")), "planted");
}

// The process may write no more than `bytes` into any file while alive: the
// kernel refuses the rest as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write past
        // the limit fails with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved_;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Saved_); }

private:
    rlimit Saved_{};
};

TEST_F(ResultsLogFileTest, AFailedWriteLeavesTheEarlierRowsWholeAndStopsTheLog) {
    ResultsLogFile log(Folder.path(), "小明", "pc-1", Start);
    log.Append(Answer("小明", "主板", "CPU"));
    const QByteArray before = FileBytes(log.Path());
    {
        // Room for part of the next row only.
        FileSizeLimit limit(rlim_t(before.size() + 20));
        try {
            log.Append(Answer("小明", "硬盘", "内存条"));
            ADD_FAILURE() << "the write past the limit was not reported";
        } catch (const ProgramError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QDir::toNativeSeparators(log.Path()))) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("前面的成绩都已保存")) << error.what();
        }
    }
    // Up to 20 bytes of the failed row may have reached the file, so the log has to cut it back to
    // its earlier length. This is checked after the limit is lifted.
    EXPECT_EQ(FileBytes(log.Path()), before) << "half a row was left behind";
    EXPECT_FALSE(log.IsOpen());
    log.Append(Answer("小明", "光驱", "软驱"));  // after the error, nothing is written and nothing raised
    EXPECT_EQ(FileBytes(log.Path()), before);
    EXPECT_EQ(ParseResults(before).Rows.size(), 1u);
}

TEST_F(ResultsLogFileTest, AFolderWithNoRoomForTheHeaderGetsNoFile) {
    // Ten bytes hold the byte order mark and little more, so the constructor fails on the header.
    // It must leave no stump of a file behind, since a reader would not recognise one as a log.
    FileSizeLimit limit(10);
    try {
        ResultsLogFile log(Folder.path(), "小明", "pc-1", Start);
        ADD_FAILURE() << "a log without its header was kept";
    } catch (const ProgramError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(Folder.path())) << error.what();
    }
    EXPECT_EQ(Files(), QStringList());
}

// A pupil's earlier answers for review dealing, read from a folder anyone
// can write into: only this pupil's rows of the logs named for this pupil,
// old form and today's, oldest first, each marked whether it was its
// round's first answer; links, pipes and files over the cap never read.
TEST(ResultsHistory, OnlyThisPupilsPlainLogsAreReadOldestFirst) {
    QTemporaryDir folder, elsewhere;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto row = [](int day, int round, const char* target, const char* chosen) {
        ResultRow answer = Answer("小明", target, chosen, QByteArray(target) == chosen);
        answer.Time = Start.addDays(day);
        answer.Round = round;
        return EncodeResultRow(answer);
    };
    // Today's form, written on day 2; the old form, on day 1, with a row of
    // another pupil's name typed on the same machine.
    write(folder.filePath("pc_1-小明-20261218-090000.csv"),
          Header + row(2, 1, "光驱", "光盘") + row(2, 1, "光驱", "光驱") + row(2, 2, "硬盘", "硬盘"));
    write(folder.filePath("pc_2-小明-20261217-090000.csv"),
          OldHeader + "2026-12-17T09:05:37+08:00,小明,pc-2,1,1,软驱,软盘,wrong,drag,900,-5\r\n"
                      "2026-12-17T09:06:37+08:00,小明明,pc-2,1,2,键盘,鼠标,wrong,drag,900,-10\r\n");
    // Another pupil's log; a link and a pipe named for 小明; a log too big.
    write(folder.filePath("pc_1-小红-20261218-090000.csv"), Header + row(3, 1, "主板", "CPU"));
    write(elsewhere.filePath("other.csv"), Header + row(4, 1, "机箱", "电源"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("other.csv"), folder.filePath("pc_3-小明-20261219-090000.csv")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pc_4-小明-20261219-090000.csv")).constData(), 0600), 0);
    QByteArray big = Header;
    while (big.size() <= MaxHistoryLogBytes) big += row(5, 1, "声卡", "网卡");
    write(folder.filePath("pc_5-小明-20261220-090000.csv"), big);

    const std::vector<LoggedAnswer> answers = ReadEarlierAnswers(folder.path(), "小明");
    struct Expected {
        const char* Target;
        const char* Chosen;
        bool Right, FirstTry;
    };
    const Expected expected[] = {
        {"软驱", "软盘", false, true}, {"光驱", "光盘", false, true}, {"光驱", "光驱", true, false}, {"硬盘", "硬盘", true, true}};
    ASSERT_EQ(answers.size(), std::size(expected));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].Target, expected[i].Target);
        EXPECT_EQ(answers[i].Chosen, expected[i].Chosen);
        EXPECT_EQ(answers[i].Right, expected[i].Right);
        EXPECT_EQ(answers[i].FirstTry, expected[i].FirstTry);
    }
    EXPECT_TRUE(ReadEarlierAnswers(folder.filePath("gone"), "小明").empty());
}

}  // namespace
