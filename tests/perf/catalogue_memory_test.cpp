// SPDX-License-Identifier: GPL-3.0-or-later
// A game start reads the catalogue afresh. At the largest catalogue the
// program takes, what it holds while reading stays within twice the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "perf/memory_use.h"
#include "platform/gbk_text.h"

namespace {

// Just under the size a catalogue may have.
constexpr qint64 LargestCatalogueBytes = 1024 * 1024 - 64;

// Names a teacher might give a large pack, numbered models of the ten
// topics: "主板 型号 1", "显示器及显示卡 型号 27", ... in code page 936.
QByteArray CatalogueOfSize(qint64 bytes) {
    const char* stems[] = {"主板",   "CPU",        "内存条",     "硬盘",       "显示器及显示卡",
                           "打印机", "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};
    QByteArray text;
    for (int item = 1;; ++item) {
        const QString name = QString::fromUtf8(stems[item % 10]) + QStringLiteral(" 型号 ") + QString::number(item);
        const QByteArray line = QByteArray::fromStdString(ToGbk(name)) + "\r\n";
        if (text.size() + line.size() > bytes) return text;
        text += line;
    }
}

// A string object per name would take more than three times the file at this
// size; the file's bytes read once at their size, with a small span per
// entry, stay well within twice.
TEST(CatalogueMemoryTest, AGameStartAtTheLargestCatalogueTakesAtMostTwiceTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir("image");
    const QByteArray catalogue = CatalogueOfSize(LargestCatalogueBytes);
    QFile file("image/0.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(catalogue);
    file.close();

    GameState state;
    ResetPeakMemory();
    const long long before = ResidentBytes();
    StartGame(state, GameMode::Game1);
    const long long growth = PeakResidentBytes() - before;
    QDir::setCurrent(previous);

    EXPECT_GT(state.ItemCount, 40000);
    EXPECT_LE(growth, 2 * catalogue.size()) << "peak grew by " << growth << " bytes for a file of " << catalogue.size();
}

}  // namespace
