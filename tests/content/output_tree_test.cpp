// SPDX-License-Identifier: GPL-3.0-or-later
// The generator puts each file in place whole: a write that fails (here a
// full disk) leaves the file that was there before, not a cut-short one.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "output.h"

namespace {

// A tmpfs of its own, so the disk can be filled without touching others.
class SmallDisk {
public:
    explicit SmallDisk(const QString& size) {
        Mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", Dir_.path()}) == 0;
    }
    ~SmallDisk() {
        if (Mounted_) QProcess::execute("umount", {Dir_.path()});
    }
    bool Mounted() const { return Mounted_; }
    QString Path() const { return Dir_.path(); }

private:
    QTemporaryDir Dir_;
    bool Mounted_ = false;
};

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OutputTreeTest, AWriteThatFailsLeavesTheEarlierFileWhole) {
    SmallDisk disk("256k");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const OutputTree tree(disk.Path());
    const std::string earlier(40 * 1024, 'a');
    tree.Write("image/1.jpg", earlier);
    // Most of what is left taken, so a new file of the same size no longer fits.
    QFile filler(tree.Path("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    EXPECT_THROW(tree.Write("image/1.jpg", std::string(40 * 1024, 'b')), std::runtime_error);
    EXPECT_EQ(Read(tree.Path("image/1.jpg")), QByteArray::fromStdString(earlier));
}

TEST(OutputTreeTest, AWriteReplacesTheFileAndMakesItsFolders) {
    QTemporaryDir dir;
    const OutputTree tree(dir.path());
    tree.Write("image/sub/n.txt", "first, the longer one");
    tree.Write("image/sub/n.txt", "second");
    EXPECT_EQ(Read(tree.Path("image/sub/n.txt")), QByteArray("second"));
}

}  // namespace
