// SPDX-License-Identifier: GPL-3.0-or-later
// make replacing a pack: stopped by a signal at any moment, on a full disk,
// over symbolic links, a pack in the folder is wholly the old one or wholly
// the new one, and nothing outside it is written. The real tool runs and is
// really killed; the full disk is a small tmpfs (root only).
#include <gtest/gtest.h>
#include <pty.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "pack/pack_fixture.h"
#include "pack/photo_fixture.h"
#include "pack/tool_run.h"

namespace {

// Enough photos that a make takes well over a second on this machine.
constexpr int ManyPhotos = 240;

std::vector<FixturePhoto> NumberedPhotos(int count, QSize size) {
    std::vector<FixturePhoto> photos;
    for (int n = 1; n <= count; ++n)
        photos.push_back({QString("零件%1.jpg").arg(n, 3, 10, QChar('0')), size, QColor::fromHsv(n * 7 % 360, 200, 200)});
    return photos;
}

// The entries of a folder, hidden ones included: a left build folder shows.
QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Two photo folders and the packs they make, shared by every test here.
class PackReplace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Shared = new QTemporaryDir;
        WritePhotos(FewPhotos(), NumberedPhotos(5, {300, 200}));
        WritePhotos(ManyPhotosFolder(), NumberedPhotos(ManyPhotos, {1600, 1200}));
        const QString oldPack = Shared->filePath("old"), newPack = Shared->filePath("new");
        ASSERT_EQ(RunTool({"make", FewPhotos(), oldPack}).Status, 0);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(RunTool({"make", ManyPhotosFolder(), newPack}).Status, 0);
        FullRunMs = clock.elapsed();
        OldTree = TreeOf(oldPack);
        NewTree = TreeOf(newPack);
        ASSERT_NE(OldTree, NewTree);
    }
    static void TearDownTestSuite() { delete Shared; }

    static QString FewPhotos() { return Shared->filePath("few"); }
    static QString ManyPhotosFolder() { return Shared->filePath("many"); }

    // The old pack, made afresh in its own folder.
    QString MakeOldPack(const QString& parent) {
        const QString pack = QDir(parent).filePath("pack");
        EXPECT_EQ(RunTool({"make", FewPhotos(), pack}).Status, 0);
        return pack;
    }

    static inline QTemporaryDir* Shared = nullptr;
    static inline QMap<QString, QByteArray> OldTree, NewTree;
    static inline qint64 FullRunMs = 0;  // a whole make of the many photos
};

TEST_F(PackReplace, AStoppedOrKilledRemakeLeavesTheOldPackOrTheNewOneNeverAMix) {
    struct Stop {
        int Signal;
        int AfterMs;
    };
    // Also near the end of a whole run, where the new pack is being swapped in.
    const int nearEnd = int(FullRunMs * 0.95), atEnd = int(FullRunMs);
    for (const Stop stop : std::vector<Stop>{{SIGINT, 100}, {SIGINT, 300}, {SIGINT, 1000}, {SIGTERM, 100},
                                              {SIGTERM, 300}, {SIGTERM, 1000}, {SIGKILL, 100}, {SIGKILL, 300},
                                              {SIGKILL, 1000}, {SIGKILL, nearEnd}, {SIGKILL, atEnd}}) {
        SCOPED_TRACE(std::string(strsignal(stop.Signal)) + " after " + std::to_string(stop.AfterMs) + " ms");
        QTemporaryDir parent;
        const QString pack = MakeOldPack(parent.path());
        ASSERT_EQ(TreeOf(pack), OldTree);

        QProcess remake;
        remake.setProcessEnvironment(ToolEnvironment());
        remake.start(TESSELKA_PACK, {"make", ManyPhotosFolder(), pack, "--force"});
        ASSERT_TRUE(remake.waitForStarted());
        QThread::msleep(stop.AfterMs);
        ::kill(pid_t(remake.processId()), stop.Signal);
        ASSERT_TRUE(remake.waitForFinished(120000));

        const QMap<QString, QByteArray> tree = TreeOf(pack);
        EXPECT_TRUE(tree == OldTree || tree == NewTree) << "a mix of " << tree.size() << " entries";
        // A remake of 240 photos is not done in a tenth of a second.
        if (stop.AfterMs == 100) {
            EXPECT_EQ(tree, OldTree);
        }
        // A stop caught once the tool runs is told; one before that ends it at once.
        if (stop.Signal != SIGKILL && tree == OldTree && remake.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(remake.exitCode(), 130);
            EXPECT_TRUE(Contains(remake.readAllStandardError().toStdString(), "已中断")) << "no word of the stop";
        }
        if (stop.Signal != SIGKILL) {
            EXPECT_EQ(EntriesOf(parent.path()), QStringList{"pack"});
        }
        if (stop.Signal != SIGKILL) continue;
        // What a kill leaves beside the pack goes at the next make.
        ASSERT_EQ(RunTool({"make", ManyPhotosFolder(), pack, "--force"}).Status, 0);
        EXPECT_EQ(TreeOf(pack), NewTree);
        EXPECT_EQ(EntriesOf(parent.path()), QStringList{"pack"});
    }
}

TEST_F(PackReplace, LeavesTheBuildFolderOfAMakeStillRunningAlone) {
    QTemporaryDir parent;
    const QString pack = MakeOldPack(parent.path());
    const QString running = parent.filePath(".pack.tesselka-build-running");
    ASSERT_TRUE(QDir().mkdir(running));
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(RunTool({"make", FewPhotos(), pack, "--force"}).Status, 0);
    EXPECT_TRUE(QFileInfo(running).isDir()) << "the folder of a make still building was removed";
    ::close(held);  // as when that make was killed
    ASSERT_EQ(RunTool({"make", FewPhotos(), pack, "--force"}).Status, 0);
    EXPECT_FALSE(QFileInfo::exists(running));
}

TEST_F(PackReplace, AFullDiskLeavesTheOldPackByteIdenticalAndSaysSo) {
    struct FullDisk {
        std::string Case;
        QString Size;   // the old pack (sample files included, about 2.4 MB) fits; the new one does not
        bool WithOldPack;
    };
    for (const FullDisk& disk : std::vector<FullDisk>{{"a new pack on a disk too small", "1m", false},
                                                      {"a remake over a pack that fits", "3m", true}}) {
        SCOPED_TRACE(disk.Case);
        const SmallDisk small(disk.Size);
        if (!small.Mounted()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root)";
        const QString pack = QDir(small.Path()).filePath("pack");
        if (disk.WithOldPack) {
            ASSERT_EQ(TreeOf(MakeOldPack(small.Path())), OldTree);
        }

        const ToolRun made = RunTool({"make", ManyPhotosFolder(), pack, "--force"});
        EXPECT_EQ(made.Status, 2) << made.Out << made.Err;
        EXPECT_TRUE(Contains(made.Err, "磁盘已满")) << made.Err;
        EXPECT_FALSE(Contains(made.Err, "rror")) << made.Err;  // no "Unknown error" or English at all
        EXPECT_FALSE(Contains(made.Out, "已生成内容包")) << made.Out;
        if (disk.WithOldPack) {
            EXPECT_EQ(TreeOf(pack), OldTree);
        }
        // The half-built pack is gone again.
        EXPECT_EQ(EntriesOf(small.Path()), disk.WithOldPack ? QStringList{"pack"} : QStringList{});
    }
}

TEST_F(PackReplace, NeverWritesThroughASymbolicLinkInThePack) {
    QTemporaryDir parent;
    const QString pack = MakeOldPack(parent.path());
    const QString victim = parent.filePath("victim.jpg"), music = parent.filePath("own.mid");
    WriteFile(victim, "not to be touched");
    WriteFile(music, ReadFile(QDir(pack).filePath("bg.mid")));
    for (const char* link : {"image/1.jpg", "bg.mid"}) ASSERT_TRUE(QFile::remove(QDir(pack).filePath(link)));
    ASSERT_TRUE(QFile::link(victim, QDir(pack).filePath("image/1.jpg")));
    ASSERT_TRUE(QFile::link(music, QDir(pack).filePath("bg.mid")));

    const ToolRun made = RunTool({"make", ManyPhotosFolder(), pack, "--force"});
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_EQ(ReadFile(victim), "not to be touched");
    // The link of an item picture is replaced by the picture itself; the
    // teacher's own music, reached through a link, stays a link.
    EXPECT_FALSE(QFileInfo(QDir(pack).filePath("image/1.jpg")).isSymLink());
    EXPECT_EQ(ReadFile(QDir(pack).filePath("image/1.jpg")), NewTree["image/1.jpg"]);
    EXPECT_EQ(QFileInfo(QDir(pack).filePath("bg.mid")).symLinkTarget(), music);
}

TEST_F(PackReplace, RefusesAPackFolderThatIsASymbolicLinkNamingIt) {
    QTemporaryDir parent;
    const QString pack = MakeOldPack(parent.path());
    const QString link = parent.filePath("link-to-pack");
    ASSERT_TRUE(QFile::link(pack, link));
    const ToolRun made = RunTool({"make", ManyPhotosFolder(), link, "--force"});
    EXPECT_EQ(made.Status, 1);
    EXPECT_TRUE(Contains(made.Err, link.toStdString() + " 是符号链接")) << made.Err;
    EXPECT_EQ(TreeOf(pack), OldTree);
}

// The tool's whole output when its standard streams are a terminal.
std::string RunOnTerminal(const QStringList& arguments) {
    std::vector<std::string> words{TESSELKA_PACK};
    for (const QString& argument : arguments) words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::unsetenv("TESSELKA_SAMPLE_PACK");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(got));
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
}

TEST_F(PackReplace, CountsThePhotosOnATerminalAndIsQuietInAPipe) {
    QTemporaryDir parent;
    const std::string onTerminal = RunOnTerminal({"make", FewPhotos(), parent.filePath("a")});
    EXPECT_TRUE(Contains(onTerminal, "正在处理照片 1/5")) << onTerminal;
    EXPECT_TRUE(Contains(onTerminal, "\r正在处理照片 5/5")) << onTerminal;
    const ToolRun piped = RunTool({"make", FewPhotos(), parent.filePath("b")});
    EXPECT_EQ(piped.Status, 0);
    EXPECT_FALSE(Contains(piped.Err + piped.Out, "正在处理")) << piped.Err;
}

}  // namespace
