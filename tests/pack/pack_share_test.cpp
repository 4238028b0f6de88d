// SPDX-License-Identifier: GPL-3.0-or-later
// A pack shared as one file: exported and imported back byte for byte, and
// every hostile archive refused in plain words with nothing written outside
// the import's hidden build folder, each run measured for its peak memory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "pack/pack_fixture.h"
#include "pack/tool_run.h"
#include "support/share_archive_fixture.h"

extern char** environ;

namespace {

struct MeasuredRun {
    int Status = -1;
    std::string Out, Err;
    long PeakKiB = 0;  // the tool's own peak resident memory
};

// The tool run under GNU time, which forks it from its own small process:
// a child spawned from this test would count the test's memory as its own.
MeasuredRun RunMeasured(const QStringList& arguments, const QString& logs) {
    const QString peak = logs + "/peak";
    std::vector<std::string> words{"/usr/bin/time", "-f", "%M", "-o", peak.toStdString(), TESSELKA_PACK};
    for (const QString& argument : arguments) words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string out = (logs + "/out").toStdString(), err = (logs + "/err").toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    MeasuredRun run;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return run;
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.PeakKiB = ReadFile(peak).trimmed().split('\n').last().toLong();
    QFile::remove(peak);
    run.Out = ReadFile(QString::fromStdString(out)).toStdString();
    run.Err = ReadFile(QString::fromStdString(err)).toStdString();
    return run;
}

QStringList NamesUnder(const QString& root) {
    return TreeOf(root).keys();
}

constexpr long MostPeakKiB = 100 * 1024;

TEST(PackShareTest, TheSamplePackComesBackByteForByteAndPassesTheCheck) {
    QTemporaryDir work;
    const QString shared = work.filePath("样例.tesselka"), imported = work.filePath("导入/样例");
    const ToolRun exported = RunTool({"export", SAMPLE_PACK, shared});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // Every file of the sample pack goes in, as many as its folder holds.
    int files = 0;
    for (QDirIterator each(SAMPLE_PACK, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); each.hasNext();
         each.next())
        ++files;
    const std::string count = std::to_string(files) + " 个文件";
    EXPECT_TRUE(Contains(exported.Out, count)) << exported.Out << " (expected " << count << ")";
    QDir().mkpath(work.filePath("导入"));
    const MeasuredRun run = RunMeasured({"import", shared, imported}, work.path());
    ASSERT_EQ(run.Status, 0) << run.Err << run.Out;
    EXPECT_TRUE(Contains(run.Out, "0 个错误")) << run.Out;
    EXPECT_EQ(TreeOf(imported), TreeOf(SAMPLE_PACK));
    // Only the pack arrived: no build folder is left beside it.
    EXPECT_EQ(QDir(work.filePath("导入")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"样例"});
    EXPECT_GT(run.PeakKiB, 0);
    EXPECT_LT(run.PeakKiB, MostPeakKiB);
    std::cout << "import of the sample pack: peak " << run.PeakKiB << " KiB\n";
}

TEST(PackShareTest, EveryHostileArchiveIsRefusedInWordsWithNothingWritten) {
    for (const HostileArchive& hostile : HostileSharedPacks()) {
        SCOPED_TRACE(hostile.Label);
        QTemporaryDir work;
        const QString shared = work.filePath(QString("in/%1.tesselka").arg(hostile.Label));
        WriteFile(shared, QByteArray::fromStdString(hostile.Bytes));
        QDir().mkpath(work.filePath("a/b"));
        const MeasuredRun run = RunMeasured({"import", shared, work.filePath("a/b/pack")}, work.filePath("in"));
        QFile::remove(work.filePath("in/out"));
        QFile::remove(work.filePath("in/err"));
        EXPECT_GT(run.PeakKiB, 0);
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_TRUE(Contains(run.Err, "不能导入")) << run.Err;
        EXPECT_TRUE(Contains(run.Err, hostile.Reason)) << run.Err;
        EXPECT_TRUE(Contains(run.Err, "没有写入任何文件")) << run.Err;
        EXPECT_EQ(NamesUnder(work.path()),
                  (QStringList{"a", "a/b", "in", QString("in/%1.tesselka").arg(hostile.Label)}));
        EXPECT_FALSE(QFileInfo::exists("/tmp/tesselka-escaped"));
        EXPECT_LT(run.PeakKiB, MostPeakKiB);
        std::cout << hostile.Label << ": peak " << run.PeakKiB << " KiB: " << run.Err;
    }
}

// The launcher imports a double-clicked file once: the second time the same
// folder is played; another pack of the same title goes beside it.
TEST(PackShareTest, IntoALibraryAPackArrivesOnceUnderItsTitle) {
    QTemporaryDir work;
    const std::vector<SharedFileBytes> first{{"image/0.txt", "A\r\nB\r\nC\r\nD\r\nE\r\n"}};
    const std::vector<SharedFileBytes> second{{"image/0.txt", "F\r\nG\r\nH\r\nI\r\nJ\r\n"}};
    WriteFile(work.filePath("first.tesselka"), QByteArray::fromStdString(HonestSharedPack(first, "电脑")));
    WriteFile(work.filePath("second.tesselka"), QByteArray::fromStdString(HonestSharedPack(second, "电脑")));
    const QString library = work.filePath("packs");
    const ToolRun once = RunTool({"import", work.filePath("first.tesselka"), "--into", library});
    EXPECT_EQ(once.Out, (library + "/电脑\n").toStdString()) << once.Err;
    // The fixture pack is no playable pack: the check says so, on stderr.
    EXPECT_TRUE(Contains(once.Err, "错误")) << once.Err;
    WriteFile(library + "/电脑/mark", "still here");
    const ToolRun again = RunTool({"import", work.filePath("first.tesselka"), "--into", library});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out, once.Out);
    EXPECT_TRUE(QFileInfo::exists(library + "/电脑/mark"));
    const ToolRun other = RunTool({"import", work.filePath("second.tesselka"), "--into", library});
    EXPECT_EQ(other.Out, (library + "/电脑 (2)\n").toStdString()) << other.Err;
    EXPECT_EQ(ReadFile(library + "/电脑 (2)/image/0.txt"), QByteArray::fromStdString(second[0].Bytes));
    const ToolRun hostile = RunTool({"import", work.filePath("none.tesselka"), "--into", library});
    EXPECT_EQ(hostile.Status, 2);
    EXPECT_EQ(hostile.Out, "");
}

TEST(PackShareTest, ImportNeverWritesIntoAFolderThatHoldsFiles) {
    QTemporaryDir work;
    WriteFile(work.filePath("p.tesselka"), QByteArray::fromStdString(HonestSharedPack({{"image/0.txt", "A\r\n"}})));
    WriteFile(work.filePath("mine/notes.txt"), "a teacher's notes");
    const ToolRun run = RunTool({"import", work.filePath("p.tesselka"), work.filePath("mine")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Contains(run.Err, "换一个新的文件夹名")) << run.Err;
    EXPECT_EQ(NamesUnder(work.filePath("mine")), QStringList{"notes.txt"});
}

// What a teacher keeps beside the pack stays home; a pack with errors is
// not shared; a folder that cannot be written leaves no half file.
TEST(PackShareTest, ExportTakesOnlyThePacksFilesAndRefusesABrokenPack) {
    const FixturePack pack;
    pack.Write("order.txt", "主板\n");
    pack.Write("image/1.JPG", "a copy the program never opens");
    QTemporaryDir work;
    const ToolRun exported = RunTool({"export", pack.Root(), work.filePath("p.tesselka")});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_TRUE(Contains(exported.Out, "跳过：order.txt")) << exported.Out;
    EXPECT_TRUE(Contains(exported.Out, "跳过：image/1.JPG：程序读的是 image/1.jpg")) << exported.Out;
    const ToolRun imported = RunTool({"import", work.filePath("p.tesselka"), work.filePath("back")});
    EXPECT_EQ(imported.Status, 0) << imported.Err << imported.Out;
    QMap<QString, QByteArray> expected = TreeOf(pack.Root());
    expected.remove("order.txt");
    expected.remove("image/1.JPG");
    EXPECT_EQ(TreeOf(work.filePath("back")), expected);

    pack.Remove("image/0.txt");
    const ToolRun broken = RunTool({"export", pack.Root(), work.filePath("broken.tesselka")});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_TRUE(Contains(broken.Err, "请先改正")) << broken.Err;
    EXPECT_FALSE(QFileInfo::exists(work.filePath("broken.tesselka")));
}

// A full disk, on either side, leaves neither half a file nor half a pack.
TEST(PackShareTest, AFullDiskLeavesNothingAndSaysSo) {
    QTemporaryDir work;
    const QString shared = work.filePath("sample.tesselka");
    ASSERT_EQ(RunTool({"export", SAMPLE_PACK, shared}).Status, 0);
    const SmallDisk probe("1m");  // too small for the sample pack (root only; skipped elsewhere)
    if (!probe.Mounted()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root)";
    for (const char* side : {"export", "import"}) {
        SCOPED_TRACE(side);
        const SmallDisk small("1m");
        ASSERT_TRUE(small.Mounted());
        const QStringList arguments = QString(side) == "export"
                                          ? QStringList{"export", SAMPLE_PACK, small.Path() + "/sample.tesselka"}
                                          : QStringList{"import", shared, small.Path() + "/sample"};
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.Status, 2) << run.Out << run.Err;
        EXPECT_TRUE(Contains(run.Err, "磁盘已满")) << run.Err;
        EXPECT_EQ(NamesUnder(small.Path()), QStringList{});
    }
}

}  // namespace
