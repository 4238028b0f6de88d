#include "photo_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "platform/gbk_text.h"

namespace {

constexpr qint64 MostOrderBytes = 1 << 20;

bool IsPictureFile(const QFileInfo& file) {
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return file.isFile() && formats.contains(file.suffix().toLower().toUtf8());
}

QString NameProblem(const QString& name) {
    if (name.isEmpty()) return "去掉扩展名后名称是空的";
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return "名称里有控制字符";
    if (!ToGbkExactly(name)) return "名称 “" + name + "” 里有 GBK 无法表示的字符，程序显示不了";
    return {};
}

std::vector<Photo> PhotosInNameOrder(const QString& folder, QStringList& refusals) {
    std::vector<Photo> photos;
    QSet<QString> names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!IsPictureFile(file)) continue;
        const Photo photo{file.filePath(), file.completeBaseName().trimmed()};
        const QString problem = NameProblem(photo.Name);
        if (!problem.isEmpty()) refusals << file.fileName() + "：" + problem;
        else if (names.contains(photo.Name)) refusals << file.fileName() + "：名称 “" + photo.Name + "” 已有另一张图片用了";
        names.insert(photo.Name);
        photos.push_back(photo);
    }
    return photos;
}

// The names of order.txt, one a line, blank lines skipped.
QStringList OrderedNames(const QString& orderFile) {
    QFile file(orderFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.read(MostOrderBytes));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList names;
    for (const QString& line : text.split(QRegularExpression("\r\n|\r|\n"))) names << line.trimmed();
    return names;
}

// Puts the photos order.txt names first, in its order; the others follow.
void ApplyOrder(PhotoList& list, const QStringList& order) {
    std::vector<Photo> ordered;
    for (qsizetype line = 0; line < order.size(); ++line) {
        if (order[line].isEmpty()) continue;
        const auto named = [&](const Photo& p) { return p.Name == order[line] || QFileInfo(p.Path).fileName() == order[line]; };
        const auto found = std::find_if(list.Photos.begin(), list.Photos.end(), named);
        if (found != list.Photos.end()) {
            ordered.push_back(*found);
            list.Photos.erase(found);
        } else if (std::none_of(ordered.begin(), ordered.end(), named)) {
            list.Refusals << QString("order.txt 第 %1 行：没有名为 “%2” 的图片").arg(line + 1).arg(order[line]);
        } else {
            list.Refusals << QString("order.txt 第 %1 行：“%2” 列了两次").arg(line + 1).arg(order[line]);
        }
    }
    if (!list.Photos.empty()) list.Notes << QString("order.txt 没有列出的 %1 张图片排在最后").arg(list.Photos.size());
    ordered.insert(ordered.end(), list.Photos.begin(), list.Photos.end());
    list.Photos = std::move(ordered);
}

}  // namespace

PhotoList ReadPhotoFolder(const QString& folder) {
    PhotoList list;
    list.Photos = PhotosInNameOrder(folder, list.Refusals);
    const QString orderFile = QDir(folder).filePath("order.txt");
    if (QFileInfo::exists(orderFile)) ApplyOrder(list, OrderedNames(orderFile));
    const int count = static_cast<int>(list.Photos.size());
    if (count < FewestPhotos)
        list.Refusals << QString("只有 %1 张图片，至少需要 %2 张：每次发牌要五张不同的牌").arg(count).arg(FewestPhotos);
    return list;
}
