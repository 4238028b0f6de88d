// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_checks.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSize>
#include <cstdio>
#include <memory>
#include <optional>

#include "media/music_piece.h"
#include "formats/avi_reader.h"
#include "game/game_kinds.h"
#include "game/pack_layout.h"
#include "game/table_layout.h"
#include "platform/file_io.h"
#include "formats/picture.h"
#include "formats/wave_header.h"

namespace {

// The table page, which pages and backgrounds are stretched over.
const QSize TableSize(TableLayout::Width, TableLayout::Height);
// Both kinds of card have the same width; only the height depends on the game.
const QSize CardSize(TableLayout::CardWidth, KindOf(GameMode::Game1).CardHeight);
const QSize NameCardSize(TableLayout::CardWidth, KindOf(GameMode::Game2).CardHeight);

// Frames are decoded up to this many pixels in all per clip, so a huge
// hostile clip cannot keep the check busy for hours.
constexpr long long MostClipPixelsDecoded = 400'000'000;

// A camera writes its Exif block first after the start of the file; a file
// that puts it further back is not read further for it.
constexpr qint64 MostExifHeadBytes = 256 * 1024;

struct PictureSpot {
    std::string Path;     // as the program names it
    QSize Place;          // the size it is drawn at, unstretched; empty when stretched
    std::string WhenShown;
    bool ItemPhoto = false;  // image\N.jpg, which tesselka-pack make writes from a photo
};

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + " × " + std::to_string(size.height());
}

// What a teacher can do about a picture the loader refused.
std::string PictureProblem(const std::string& path, const std::exception& error) {
    if (!PackFileExists(path)) return "没有这个文件";
    if (error.what() == CannotOpenFileMessage(path)) return "读不出这个文件";
    // The format comes from the content, not the file name, so a PNG renamed to 7.jpg is reported
    // as PNG. A damaged JPEG or unrecognised data falls through to the general sentence.
    const QByteArray format = QImageReader::imageFormat(QString::fromStdString(HostPath(path)));
    if (!format.isEmpty() && format != "jpeg")
        return "这其实是 " + format.toUpper().toStdString() + " 图片，程序只读 JPEG：请用图片软件另存为 JPEG"
               "（tesselka-pack make 只转换物品的照片）";
    return "图片不能用";
}

void CheckCardSize(FindingList& findings, const PictureSpot& spot, QSize actual) {
    if (actual == spot.Place) return;
    std::string effect;
    // Both effects can apply at once. If the place were 100 × 140, a picture of 120 × 130 would be
    // cut at the sides and leave a gap in height, and the two phrases are joined by a comma.
    if (actual.width() > spot.Place.width() || actual.height() > spot.Place.height()) effect = "多出的部分会被裁掉";
    if (actual.width() < spot.Place.width() || actual.height() < spot.Place.height())
        effect += std::string(effect.empty() ? "" : "，") + "不足的部分会空着";
    findings.Warning(PackFileName(spot.Path), "图片是 " + SizeText(actual) + "，牌面是 " + SizeText(spot.Place) +
                                                  "：" + effect);
}

// A card picture this many times its place in both directions (a camera's
// photo used as it came) is decoded down at every deal it is on: a deal of
// five 24 MP photos takes a quarter of a second. Its size is read from the
// file's header, before any decode.
constexpr int FarLargerFactor = 4;

void WarnAboutFarLargerPicture(FindingList& findings, const PictureSpot& spot) {
    const QSize own = QImageReader(QString::fromStdString(HostPath(spot.Path))).size();
    if (own.width() < FarLargerFactor * spot.Place.width() || own.height() < FarLargerFactor * spot.Place.height())
        return;
    std::string fix = "请用图片软件把它缩小到牌面的大小后另存为 JPEG";
    if (spot.ItemPhoto) fix = "请把原照片放进照片文件夹，用 tesselka-pack make 生成牌面大小的图片";
    findings.Warning(PackFileName(spot.Path), "图片有 " + SizeText(own) + "，比牌面 " + SizeText(spot.Place) +
                                                  " 大得多：每次发到它，程序都要多花时间把它缩小，发牌会变慢：" + fix);
}

// How the camera marked the picture to be turned (its Exif orientation),
// read from the head of the file only, by Qt's JPEG reader.
QImageIOHandler::Transformations CameraTurn(const std::string& path) {
    QFile file(QString::fromStdString(HostPath(path)));
    if (!file.open(QIODevice::ReadOnly)) return QImageIOHandler::TransformationNone;
    QByteArray head = file.read(MostExifHeadBytes);
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").transformation();
}

// The program draws a picture as its pixels lie and ignores the mark.
void WarnAboutCameraTurn(FindingList& findings, const PictureSpot& spot) {
    const QImageIOHandler::Transformations turn = CameraTurn(spot.Path);
    if (turn == QImageIOHandler::TransformationNone) return;
    std::string shown = "镜像（翻转过来）";
    if (turn & QImageIOHandler::TransformationRotate90) shown = "侧着";
    else if (turn == QImageIOHandler::TransformationRotate180) shown = "倒着";
    std::string fix = "请在图片软件里把它转正后另存为 JPEG";
    if (spot.ItemPhoto)
        fix += "，或者把原照片放进照片文件夹，用 tesselka-pack make 重新生成（make 会按这个标记自动把照片摆正）";
    findings.Warning(PackFileName(spot.Path), "照片带有相机的方向标记（Exif），程序不按这个标记转，会" + shown +
                                                  "显示：" + fix);
}

void CheckPicture(FindingList& findings, const PictureSpot& spot) {
    WarnAboutCase(findings, spot.Path);
    try {
        const bool stretched = spot.Place.isEmpty();
        // Loaded as the game loads it for its place: cards and the target at
        // their own size, where a picture wider or taller than a card may be
        // is refused at every deal.
        const QImage picture = stretched ? LoadPicture(spot.Path, TableSize, PictureFit::Stretched)
                                         : LoadPicture(spot.Path, spot.Place, PictureFit::OwnSize);
        if (!stretched) {
            CheckCardSize(findings, spot, picture.size());
            WarnAboutFarLargerPicture(findings, spot);
        }
        WarnAboutCameraTurn(findings, spot);
    } catch (const std::exception& error) {
        findings.Error(PackFileName(spot.Path), PictureProblem(spot.Path, error) + "：" + spot.WhenShown +
                                                    "会弹出错误框" + QuotedErrorBox(error.what()));
    }
}

void DecodeEveryFrame(FindingList& findings, const std::string& path, AviClip& clip) {
    // Widening before the multiplication keeps a large frame size from overflowing int; the
    // running total below is then also computed as long long.
    const long long framePixels = static_cast<long long>(clip.FrameSize().width()) * clip.FrameSize().height();
    for (int frame = 0; frame < clip.FrameCount(); ++frame) {
        // The frame about to be decoded is counted in. At 640 × 480 a frame has 307,200 pixels, so
        // 1302 frames fit within the limit and the loop stops at index 1302, which is also the
        // number of frames already checked.
        if ((frame + 1) * framePixels > MostClipPixelsDecoded) {
            findings.Warning(PackFileName(path), "片段太大，只检查了前 " + std::to_string(frame) + " 帧（共 " +
                                                     std::to_string(clip.FrameCount()) + " 帧）");
            return;
        }
        try {
            // The decoded picture is dropped; only an exception matters. The first bad frame ends
            // the loop, so a broken clip gives one error instead of one for each frame.
            clip.Frame(frame);
        } catch (const std::exception& error) {
            findings.Error(PackFileName(path), "第 " + std::to_string(frame + 1) + " 帧解不出：" + error.what());
            return;
        }
    }
}

void CheckClip(FindingList& findings, const std::string& path, const std::string& whenShown) {
    WarnAboutCase(findings, path);
    // Declared outside the try block so that decoding starts only after opening has succeeded, and
    // frame errors get their own message.
    std::unique_ptr<AviClip> clip;
    try {
        clip = AviClip::Open(HostPath(path));
    } catch (const std::exception& error) {
        std::string problem = PackFileExists(path) ? "片段打不开" : "没有这个文件";
        // The cast gives null for other kinds of exception, so a reason in brackets appears only
        // when the reader refused the clip and said why.
        if (const auto* refusal = dynamic_cast<const AviRefusal*>(&error); refusal && !refusal->Reason().empty())
            problem += "（" + refusal->Reason() + "）";
        findings.Error(PackFileName(path), problem + "：" + whenShown + "会弹出错误框" + QuotedErrorBox(error.what()));
        return;
    }
    DecodeEveryFrame(findings, path, *clip);
}

std::string PagePath(int page) { return page == 0 ? PackLayout::StartPage : PackLayout::TopicPage(page); }

}  // namespace

void CheckItemPictures(FindingList& findings, int itemCount) {
    for (int item = 1; item <= itemCount; ++item) {
        const std::string number = std::to_string(item);
        CheckPicture(findings, {PackLayout::ItemPicture(item), CardSize, "发到第 " + number + " 项时", true});
        CheckPicture(findings, {PackLayout::NameCard(item), NameCardSize, std::string(KindOf(GameMode::Game2).Caption) + "发到第 " + number + " 项时"});
    }
}

void CheckPagesAndBackgrounds(FindingList& findings) {
    CheckPicture(findings, {PagePath(0), QSize(), "启动时"});
    for (int page = 1; page <= PackLayout::TopicCount; ++page) CheckPicture(findings, {PagePath(page), QSize(), "打开这一页硬件学习时"});
    CheckPicture(findings, {PackLayout::DefaultBackground, QSize(), "再点一下已选的背景时"});
    for (int item = 1; item <= PackLayout::BackgroundCount; ++item)
        CheckPicture(findings, {PackLayout::Background(item), QSize(), "选择这个背景时"});
}

void CheckClips(FindingList& findings) {
    CheckClip(findings, PackLayout::RightAnswerClip, "答对时");
    CheckClip(findings, PackLayout::WrongAnswerClip, "答错时");
}

void CheckMusic(FindingList& findings) {
    const std::string effect = "：启动时会弹出“音乐设备启用出错！”，也听不到背景音乐";
    const std::string name = PackLayout::Music;
    WarnAboutCase(findings, name);
    QFile music(QString::fromStdString(HostPath(name)));
    if (!music.exists()) return findings.Error(name, "没有这个文件" + effect);
    if (!music.open(QIODevice::ReadOnly)) return findings.Error(name, "读不出这个文件" + effect);
    // The program reads no larger file, and checks every announced track.
    if (music.size() > MaxMidiBytes) return findings.Error(name, "文件太大（超过 4 MiB）" + effect);
    if (!LooksLikeMidi(music.readAll())) findings.Error(name, "不是 MIDI 文件，或已截断" + effect);
}

void CheckHelpFile(FindingList& findings) {
    const std::string name = PackLayout::HelpFile;
    WarnAboutCase(findings, name);
    QFile help(QString::fromStdString(HostPath(name)));
    if (!help.exists()) {
        // Without the compiled file the program opens the same help as web pages.
        WarnAboutCase(findings, PackLayout::HelpPages);
        if (!QFile::exists(QString::fromStdString(HostPath(PackLayout::HelpPages))))
            findings.Error(name, std::string("没有这个文件，也没有网页版的 ") + PackLayout::HelpPages + "：点“使用帮助”时会弹出错误框" +
                                     QuotedErrorBox(CannotOpenFileMessage(name)));
        return;
    }
    if (!help.open(QIODevice::ReadOnly) || help.read(4) != "ITSF")
        findings.Warning(name, "不是 CHM 帮助文件：点“使用帮助”时帮助查看器可能打不开它");
}

namespace {

std::string SpokenNamePath(int item) { return PackLayout::SpokenName(item); }

std::string Decimal(double value) {
    char text[32];
    // Rounds to one decimal: a file of 2,621,440 bytes is shown as 2.5 MiB. snprintf cuts off text
    // that would not fit the buffer.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Why the program would not play this spoken name; empty when it would.
std::string SpokenNameProblem(const std::string& path) {
    const FileBytes file = ReadFileUpTo(path, MostSpokenNameBytes);
    if (file.Result == FileBytes::Outcome::CannotOpen) return "读不出这个文件";
    if (file.Result == FileBytes::Outcome::TooLarge)
        return "文件有 " + Decimal(double(file.Size) / (1024 * 1024)) + " MiB，超过 2 MiB";
    const std::optional<WaveFacts> facts = ReadWaveHeader(file.Bytes);
    if (!facts) return WaveHeaderProblem(file.Bytes);
    if (facts->Seconds > MostSpokenNameSeconds) return "声音长 " + Decimal(facts->Seconds) + " 秒，超过 10 秒";
    return {};
}

}  // namespace

void CheckSpokenNames(FindingList& findings, int itemCount) {
    int present = 0;
    // Counting first tells a pack with no spoken names from one with gaps. Twenty items without a
    // sound give one warning, while nineteen sounds give one for the missing item.
    for (int item = 1; item <= itemCount; ++item) present += PackFileExists(SpokenNamePath(item)) ? 1 : 0;
    // The zero test matters because an empty catalogue also has no sounds present, and the message
    // would then name a range from s1 to s0.
    if (itemCount > 0 && present == 0) {
        findings.Warning("image/s1.wav", "内容包没有读名字的声音（image/s1.wav 到 image/s" + std::to_string(itemCount) +
                                             ".wav）：游戏不会读出名称；可以用 tesselka-pack speak 生成");
        return;
    }
    for (int item = 1; item <= itemCount; ++item) {
        const std::string path = SpokenNamePath(item);
        const std::string effect = "：游戏中不会读出第 " + std::to_string(item) + " 项的名称";
        if (!PackFileExists(path)) {
            findings.Warning(PackFileName(path), "没有这个文件" + effect + "（tesselka-pack speak 可以补上）");
            // A missing sound is skipped here, so the reading below does not report it a second
            // time as unreadable.
            continue;
        }
        WarnAboutCase(findings, path);
        const std::string problem = SpokenNameProblem(path);
        if (!problem.empty()) findings.Warning(PackFileName(path), problem + effect);
    }
}
