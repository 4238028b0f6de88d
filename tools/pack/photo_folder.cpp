// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

#include "name_cards.h"
#include "platform/gbk_text.h"

namespace {

// Turns a folder of pictures into an ordered list of named photos, each name taken from its file
// name. Problems are gathered rather than thrown: files that are no usable picture go to Skipped,
// bad or repeated names to Refusals, and the scan goes on so that one run reports them all. The
// photos start in file name order; an order.txt, if there is one, then moves those it lists to the
// front. The count is checked last. The constant caps how much of order.txt is read, at 1,048,576
// bytes.
constexpr qint64 MostOrderBytes = 1 << 20;

bool IsPictureFile(const QFileInfo& file) {
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    const QByteArray suffix = file.suffix().toLower().toUtf8();
    // .jfif and .jpe are JPEG files under the names some browsers save them by.
    return formats.contains(suffix) || suffix == "jfif" || suffix == "jpe";
}

// Why a file that is not taken is left out, and what the teacher can do.
QString SkipReason(const QFileInfo& file) {
    // The order of the tests picks the message: a folder called "a.svg" is reported as a folder,
    // and HEIC and SVG are turned away before Qt's format list is asked, even if a plugin could
    // read them. An empty result means the file is taken.
    const QString suffix = file.suffix().toLower();
    if (file.isSymLink() && !file.exists()) return "链接指向的文件不存在";
    if (file.isDir()) return "是文件夹：里面的照片不会用到，请把照片直接放进照片文件夹";
    if (suffix == "heic" || suffix == "heif") return "HEIC 照片读不了：请在手机或电脑上另存为 JPEG";
    if (suffix == "svg" || suffix == "svgz") return "SVG 是矢量图：请导出为 PNG 或 JPEG";
    if (!file.isFile()) return "不是普通文件";
    if (!IsPictureFile(file)) return "不是能读的图片（JPEG、PNG、BMP、GIF、WebP）：请另存为 JPEG";
    if (!file.isReadable()) return "没有读取权限";
    return {};
}

QString NameProblem(const QString& name) {
    if (name.isEmpty()) return "去掉扩展名后名称是空的";
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return "名称里有控制字符";
    if (!ToGbkExactly(name)) return "名称 “" + name + "” 里有 GBK 无法表示的字符，程序显示不了";
    // The layout decides what is too long: a name is refused when it would have to be drawn
    // smaller than MinNamePixels to fit its card.
    if (NameCardLayout(name).PixelSize < MinNamePixels) return NameTooLong;
    return {};
}

std::vector<Photo> PhotosInNameOrder(const QString& folder, PhotoList& list) {
    QStringList& refusals = list.Refusals;
    std::vector<Photo> photos;
    QSet<QString> names;
    // Hidden files, among them the "._主板.jpg" macOS leaves on USB sticks,
    // are not the teacher's photos: QDir leaves them out.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.fileName() == "order.txt") continue;
        if (const QString reason = SkipReason(file); !reason.isEmpty()) {
            list.Skipped << file.fileName() + "：" + reason;
            continue;
        }
        // Only the last extension is dropped: "a.b.jpg" is named "a.b".
        const Photo photo{file.filePath(), file.completeBaseName().trimmed()};
        const QString problem = NameProblem(photo.Name);
        if (!problem.isEmpty()) refusals << file.fileName() + "：" + problem;
        else if (names.contains(photo.Name)) refusals << file.fileName() + "：名称 “" + photo.Name + "” 已有另一张图片用了";
        // A refused photo is still kept, so an order.txt line naming it does not bring a second,
        // misleading refusal, and it still counts towards the minimum.
        names.insert(photo.Name);
        photos.push_back(photo);
    }
    return photos;
}

// The names of order.txt, one a line, blank lines skipped.
QStringList OrderedNames(const QString& orderFile) {
    QFile file(orderFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(MostOrderBytes);
    // Older Notepads save in GBK, the catalogue's own code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again from the start as GBK.
    if (utf8.hasError()) text = FromGbk(std::string_view(bytes.constData(), size_t(bytes.size())));
    // A byte order mark left in place would become part of the first name, which would then match
    // no photo.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList names;
    // "\r\n" is tried first so that a Windows line end counts once. Blank lines stay in the list
    // as empty strings, which keeps index + 1 equal to the line number in the file; ApplyOrder
    // passes over them.
    for (const QString& line : text.split(QRegularExpression("\r\n|\r|\n"))) names << line.trimmed();
    return names;
}

// Puts the photos order.txt names first, in its order; the others follow.
void ApplyOrder(PhotoList& list, const QStringList& order) {
    std::vector<Photo> ordered;
    for (qsizetype line = 0; line < order.size(); ++line) {
        if (order[line].isEmpty()) continue;
        // A line may give the name or the whole file name, "cat" or "cat.jpg".
        const auto named = [&](const Photo& p) { return p.Name == order[line] || QFileInfo(p.Path).fileName() == order[line]; };
        const auto found = std::find_if(list.Photos.begin(), list.Photos.end(), named);
        if (found != list.Photos.end()) {
            ordered.push_back(*found);
            // Taking the photo out leaves only unlisted ones in list.Photos. A line that finds
            // nothing there but matches in ordered was therefore listed before.
            list.Photos.erase(found);
        } else if (std::none_of(ordered.begin(), ordered.end(), named)) {
            list.Refusals << QString("order.txt 第 %1 行：没有名为 “%2” 的图片").arg(line + 1).arg(order[line]);
        } else {
            list.Refusals << QString("order.txt 第 %1 行：“%2” 列了两次").arg(line + 1).arg(order[line]);
        }
    }
    if (!list.Photos.empty()) list.Notes << QString("order.txt 没有列出的 %1 张图片排在最后").arg(list.Photos.size());
    // With photos A, B, C, D and the lines C, A, the result is C, A, B, D and the note counts 2.
    ordered.insert(ordered.end(), list.Photos.begin(), list.Photos.end());
    list.Photos = std::move(ordered);
}

}  // namespace

PhotoList ReadPhotoFolder(const QString& folder) {
    PhotoList list;
    list.Photos = PhotosInNameOrder(folder, list);
    const QString orderFile = QDir(folder).filePath("order.txt");
    if (QFileInfo::exists(orderFile)) ApplyOrder(list, OrderedNames(orderFile));
    // Skipped files are not counted; ordering neither adds nor drops photos.
    const int count = static_cast<int>(list.Photos.size());
    if (count < FewestPhotos)
        list.Refusals << QString("只有 %1 张图片，至少需要 %2 张：每次发牌要五张不同的牌").arg(count).arg(FewestPhotos);
    return list;
}
