// The tesselka-pack program itself: make on folders of generated photos,
// its refusals and its care with a pack already there, and check's output
// and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/colour_near.h"
#include "jpeg_file.h"
#include "name_cards.h"
#include "pack/pack_fixture.h"
#include "pack/photo_fixture.h"

namespace {

struct ToolRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

ToolRun RunTool(const QStringList& arguments, const QString& workingDirectory = QString()) {
    QProcess tool;
    tool.setProgram(TESSELKA_PACK);
    tool.setArguments(arguments);
    if (!workingDirectory.isEmpty()) tool.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("TESSELKA_SAMPLE_PACK");  // the build tree's own sample pack is found
    tool.setProcessEnvironment(environment);
    tool.start();
    EXPECT_TRUE(tool.waitForFinished(120000)) << "tesselka-pack did not finish";
    ToolRun run;
    run.Status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Out = tool.readAllStandardOutput().toStdString();
    run.Err = tool.readAllStandardError().toStdString();
    return run;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}


// The mean difference of the colour channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) return 255;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

QImage DecodedNameCard(const QString& name) {
    const std::string jpeg = EncodeJpeg(NameCard(name), JpegKind::Baseline);
    return QImage::fromData(QByteArray(jpeg.data(), qsizetype(jpeg.size())), "JPEG");
}

class PackTool : public ::testing::Test {
protected:
    QString Photos() const { return Dir.filePath("photos"); }
    QString Pack() const { return Dir.filePath("pack"); }
    QString PackFile(const QString& relative) const { return QDir(Pack()).filePath(relative); }
    ToolRun Make(QStringList extra = {}) { return RunTool(QStringList{"make", Photos(), Pack()} + extra); }

    QTemporaryDir Dir;
};

TEST_F(PackTool, MakesAPackThatPassesTheCheckFromPhotosOfEveryFormat) {
    WritePhotos(Photos(), FivePhotos());
    const ToolRun made = Make();
    EXPECT_EQ(made.Status, 0) << made.Out << made.Err;
    EXPECT_TRUE(Contains(made.Out, "检查结果：5 项，0 个错误，0 个警告。")) << made.Out;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue(FivePhotoNamesInOrder()));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const QImage card(PackFile(QString("image/%1.jpg").arg(n)));
        EXPECT_EQ(card.size(), QSize(120, 120));
        EXPECT_TRUE(Near(card.pixel(60, 60), ColourOfItem(FivePhotoNamesInOrder()[n - 1])));
        EXPECT_EQ(QImage(PackFile(QString("image/a%1.jpg").arg(n))).size(), QSize(120, 145));
    }
    const ToolRun checked = RunTool({"check", Pack()});
    EXPECT_EQ(checked.Status, 0) << checked.Out;
}

TEST_F(PackTool, ScalesEveryPhotoToFitItsCardWithoutDistortion) {
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make().Status, 0);
    // 主板, 300 x 200, becomes 120 x 80 with white above and below; CPU,
    // 50 x 80 with a see-through border, 75 x 120 with white beside it.
    const QImage wide(PackFile("image/2.jpg"));
    EXPECT_TRUE(Near(wide.pixel(60, 10), Qt::white));
    EXPECT_TRUE(Near(wide.pixel(5, 60), ColourOfItem("主板")));
    EXPECT_TRUE(Near(wide.pixel(60, 110), Qt::white));
    const QImage tall(PackFile("image/1.jpg"));
    EXPECT_TRUE(Near(tall.pixel(15, 60), Qt::white));
    EXPECT_TRUE(Near(tall.pixel(60, 60), ColourOfItem("CPU")));
    EXPECT_TRUE(Near(tall.pixel(105, 60), Qt::white));
}

TEST_F(PackTool, NameCardsComeFromTheSampleRenderer) {
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make().Status, 0);
    const QImage made(PackFile("image/a2.jpg"));
    EXPECT_EQ(MeanDifference(made, DecodedNameCard("主板")), 0.0);
    EXPECT_GT(MeanDifference(made, DecodedNameCard("CPU")), 3.0);
    // The sample pack's first item is 主板 too; its card was drawn the same way.
    EXPECT_LT(MeanDifference(made, QImage(QString(SAMPLE_PACK) + "/image/a1.jpg")), 1.0)
        << "a font of the sample pack's name cards (fonts-wqy-zenhei) may be missing";
}

TEST_F(PackTool, CopiesTheSharedFilesOfTheSamplePackButKeepsThePacksOwn) {
    WritePhotos(Photos(), FivePhotos());
    QDir().mkpath(PackFile("image"));
    const QByteArray ownStartPage = PlainJpeg(40, 30, Qt::magenta);
    QFile own(PackFile("image/b0.jpg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write(ownStartPage) == ownStartPage.size());
    own.close();
    ASSERT_EQ(Make().Status, 0);
    EXPECT_EQ(ReadFile(PackFile("image/b0.jpg")), ownStartPage);
    for (const QString file :
         {"image/b1.jpg", "image/bg3.jpg", "image/tui.avi", "bg.mid", "使用帮助.chm", "使用帮助/index.html"})
        EXPECT_EQ(ReadFile(PackFile(file)), ReadFile(QString(SAMPLE_PACK) + "/" + file)) << file.toStdString();
}

TEST_F(PackTool, FollowsTheOrderOfOrderTxt) {
    WritePhotos(Photos(), FivePhotos());
    QFile order(QDir(Photos()).filePath("order.txt"));
    ASSERT_TRUE(order.open(QIODevice::WriteOnly));
    order.write("\xEF\xBB\xBF硬盘\n主板.jpg\n\n 内存条 \r\n");
    order.close();
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue({"硬盘", "主板", "内存条", "CPU", "显示器"}));
    EXPECT_TRUE(Contains(made.Out, "order.txt 没有列出的 2 张图片排在最后")) << made.Out;
}

TEST_F(PackTool, RefusesPhotosItCannotMakeAPackOfAndWritesNothing) {
    struct Refusal {
        std::string Fault;
        std::vector<FixturePhoto> Photos;
        QByteArray Order;
        std::string ErrorHas;
    };
    std::vector<FixturePhoto> fourPhotos = FivePhotos();
    fourPhotos.pop_back();
    const auto withExtra = [](const QString& fileName) {
        std::vector<FixturePhoto> photos = FivePhotos();
        photos.push_back({fileName, {30, 30}, Qt::gray});
        return photos;
    };
    const std::vector<Refusal> refusals = {
        {"a name GBK cannot write", withExtra("芯片😀.png"), {}, "芯片😀.png：名称 “芯片😀” 里有 GBK 无法表示的字符"},
        {"an empty name", withExtra(".png"), {}, ".png：去掉扩展名后名称是空的"},
        {"four photos", fourPhotos, {}, "只有 4 张图片，至少需要 5 张"},
        {"two photos of one name", withExtra("主板.png"), {}, "主板.png：名称 “主板” 已有另一张图片用了"},
        {"an order naming no photo", FivePhotos(), "主板\n风扇\n", "order.txt 第 2 行：没有名为 “风扇” 的图片"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Fault);
        QDir(Photos()).removeRecursively();
        WritePhotos(Photos(), refusal.Photos);
        QFile order(QDir(Photos()).filePath("order.txt"));
        if (!refusal.Order.isEmpty()) {
            ASSERT_TRUE(order.open(QIODevice::WriteOnly) && order.write(refusal.Order) > 0);
        }
        order.close();
        const ToolRun made = Make();
        EXPECT_EQ(made.Status, 1);
        EXPECT_TRUE(Contains(made.Err, "拒绝：" + refusal.ErrorHas)) << made.Err;
        EXPECT_TRUE(Contains(made.Err, "没有生成内容包。")) << made.Err;
        EXPECT_FALSE(QFileInfo::exists(Pack()));
    }
}

TEST_F(PackTool, OverwritesAPacksOwnFilesOnlyWithForce) {
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make().Status, 0);
    const QByteArray catalogue = ReadFile(PackFile("image/0.txt"));
    const QByteArray firstCard = ReadFile(PackFile("image/1.jpg"));
    QDir(Photos()).removeRecursively();
    std::vector<FixturePhoto> others = FivePhotos();
    for (FixturePhoto& photo : others) photo.FileName.prepend("新");
    WritePhotos(Photos(), others);

    const ToolRun refused = Make();
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(Contains(refused.Err, "image/0.txt")) << refused.Err;
    EXPECT_TRUE(Contains(refused.Err, "--force")) << refused.Err;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), catalogue);
    EXPECT_EQ(ReadFile(PackFile("image/1.jpg")), firstCard);

    const ToolRun forced = Make({"--force"});
    EXPECT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue({"新CPU", "新主板", "新内存条", "新显示器", "新硬盘"}));
    // Written under temporary names and renamed: none is left behind.
    EXPECT_EQ(QDir(PackFile("image")).entryList(QDir::Files).size(), 1 + 5 * 2 + 11 + 4 + 2);
}

TEST_F(PackTool, RefusesWhenTheSamplePackLacksAFileToCopy) {
    WritePhotos(Photos(), FivePhotos());
    const ToolRun made = Make({"--sample", Dir.filePath("no sample here")});
    EXPECT_EQ(made.Status, 1);
    EXPECT_TRUE(Contains(made.Err, "--sample")) << made.Err;
    EXPECT_FALSE(QFileInfo::exists(PackFile("image/0.txt")));
}

TEST_F(PackTool, CheckPrintsOneLineAFindingThenTheSummary) {
    const FixturePack pack;
    pack.Remove("image/a3.jpg");
    const ToolRun checked = RunTool({"check"}, pack.Root());  // the working directory by default
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Out,
              "错误：image/a3.jpg：没有这个文件：游戏２发到第 3 项时会弹出错误框“Cannot open file image\\a3.jpg.”\n"
              "检查结果：5 项，1 个错误，0 个警告。\n");
    pack.Write("image/a3.jpg", PlainJpeg(120, 145));
    EXPECT_EQ(RunTool({"check", pack.Root()}).Status, 0);
    EXPECT_EQ(RunTool({"check", pack.PathOf("missing")}).Status, 2);
    EXPECT_EQ(RunTool({"check", SAMPLE_PACK}).Status, 0);
}

}  // namespace
