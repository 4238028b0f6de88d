#include "pack_make.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

#include "catalogue_file.h"
#include "game/game_kinds.h"
#include "game/table_layout.h"
#include "jpeg_file.h"
#include "name_cards.h"
#include "pack_check.h"
#include "photo_folder.h"

namespace {

const QSize CardSize(TableLayout::CardWidth, KindOf(GameMode::Game1).CardHeight);
// A photo header claiming more than this is refused before it is decoded.
constexpr int MostPhotoSide = 16384;
constexpr qint64 MostPhotoPixels = 64'000'000;

// The files every pack needs besides its items, taken from the sample pack
// when the new pack has none.
const QStringList SharedFiles = {
    "image/b0.jpg",  "image/b1.jpg",  "image/b2.jpg",  "image/b3.jpg",  "image/b4.jpg",  "image/b5.jpg",
    "image/b6.jpg",  "image/b7.jpg",  "image/b8.jpg",  "image/b9.jpg",  "image/b10.jpg", "image/bg.jpg",
    "image/bg1.jpg", "image/bg2.jpg", "image/bg3.jpg", "image/tui.avi", "image/chu.avi", "bg.mid",
    "使用帮助.chm"};

// A refusal of the request as a whole.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QImage ReadPhoto(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);  // a phone's photo stands as it was taken
    const QSize size = reader.size();
    if (size.width() > MostPhotoSide || size.height() > MostPhotoSide ||
        qint64(size.width()) * size.height() > MostPhotoPixels)
        throw Refused(Utf8(QFileInfo(path).fileName() + "：图片太大（" + QString::number(size.width()) + " × " +
                           QString::number(size.height()) + "）"));
    const QImage photo = reader.read();
    if (photo.isNull())
        throw Refused(Utf8(QFileInfo(path).fileName() + "：读不出这张图片（" + reader.errorString() + "）"));
    return photo;
}

// The photo scaled to fit the card without distortion, centred on white.
QImage ItemCard(const QImage& photo) {
    QImage card(CardSize, QImage::Format_RGB32);
    card.fill(Qt::white);
    const QImage fitted = photo.scaled(CardSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&card);
    painter.drawImage((CardSize.width() - fitted.width()) / 2, (CardSize.height() - fitted.height()) / 2, fitted);
    return card;
}

// The pack's own files: what --force is needed to overwrite.
QStringList OwnFiles(int itemCount) {
    QStringList files{"image/0.txt"};
    for (int n = 1; n <= itemCount; ++n) files << QString("image/%1.jpg").arg(n) << QString("image/a%1.jpg").arg(n);
    return files;
}

void RefuseToOverwrite(const QDir& pack, int itemCount) {
    QStringList present;
    for (const QString& file : OwnFiles(itemCount))
        if (QFileInfo::exists(pack.filePath(file))) present << file;
    if (present.isEmpty()) return;
    throw Refused(Utf8(pack.path() + " 里已经有内容包的文件（" + present.mid(0, 3).join("、") +
                       (present.size() > 3 ? QString(" 等 %1 个").arg(present.size()) : QString()) +
                       "），没有覆盖；要覆盖请加 --force"));
}

QStringList MissingSharedFiles(const QDir& pack) {
    QStringList missing;
    for (const QString& file : SharedFiles)
        if (!QFileInfo::exists(pack.filePath(file))) missing << file;
    return missing;
}

void WriteSafely(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(Utf8("写不进 " + path + "：" + file.errorString()));
}

QByteArray Bytes(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

namespace {

std::vector<QImage> ReadCards(const std::vector<Photo>& photos, QStringList& refusals) {
    std::vector<QImage> cards;
    for (const Photo& photo : photos) {
        try {
            cards.push_back(ItemCard(ReadPhoto(photo.Path)));
        } catch (const Refused& refusal) {
            refusals << QString::fromStdString(refusal.what());
        }
    }
    return cards;
}

// The catalogue goes last, so it never names pictures that are not there yet.
void WriteItems(const QDir& pack, const std::vector<Photo>& photos, const std::vector<QImage>& cards) {
    QStringList names;
    for (size_t i = 0; i < photos.size(); ++i) {
        const QString number = QString::number(i + 1);
        WriteSafely(pack.filePath("image/" + number + ".jpg"), Bytes(EncodeJpeg(cards[i], JpegKind::Baseline)));
        WriteSafely(pack.filePath("image/a" + number + ".jpg"),
                    Bytes(EncodeJpeg(NameCard(photos[i].Name), JpegKind::Baseline)));
        names << photos[i].Name;
    }
    WriteSafely(pack.filePath("image/0.txt"), Bytes(CatalogueFile(names)));
}

// The help as web pages, opened where the desktop has no viewer for the
// compiled file: copied when the pack has none and the sample pack has them.
QStringList HelpPagesToCopy(const QDir& pack, const QString& samplePack) {
    if (samplePack.isEmpty() || QFileInfo::exists(pack.filePath("使用帮助/index.html"))) return {};
    QStringList files;
    for (const QString& page : QDir(QDir(samplePack).filePath("使用帮助")).entryList(QDir::Files))
        files << "使用帮助/" + page;
    return files;
}

// Before anything is written: the sample pack has every file to be copied.
void RefuseWithoutSample(const QStringList& missing, const QString& samplePack) {
    if (missing.isEmpty()) return;
    if (samplePack.isEmpty())
        throw Refused("找不到示例内容包，无法补上 " + Utf8(missing.join("、")) + "；请用 --sample 指定示例内容包的文件夹");
    for (const QString& file : missing)
        if (!QFileInfo(QDir(samplePack).filePath(file)).isFile())
            throw Refused(Utf8("示例内容包 " + samplePack + " 里没有 " + file + "，无法补上；请用 --sample 指定示例内容包的文件夹"));
}

void CopySharedFiles(const QDir& pack, const QStringList& missing, const QString& samplePack) {
    for (const QString& file : missing) {
        QFile source(QDir(samplePack).filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(Utf8("读不出 " + source.fileName() + "：" + source.errorString()));
        if (!pack.mkpath(QFileInfo(file).path())) throw std::runtime_error(Utf8("建不了文件夹 " + file));
        WriteSafely(pack.filePath(file), source.readAll());
    }
}

// Writes the pack and returns the files copied from the sample pack; raises
// Refused before writing anything when it must not be written,
// std::runtime_error when writing fails.
QStringList WritePack(const MakeRequest& request, const std::vector<Photo>& photos, const std::vector<QImage>& cards) {
    const QDir pack(request.PackFolder);
    if (!request.Force) RefuseToOverwrite(pack, static_cast<int>(photos.size()));
    QStringList missing = MissingSharedFiles(pack);
    RefuseWithoutSample(missing, request.SamplePack);
    missing << HelpPagesToCopy(pack, request.SamplePack);
    if (!pack.mkpath("image")) throw std::runtime_error(Utf8("建不了文件夹 " + pack.filePath("image")));
    WriteItems(pack, photos, cards);
    CopySharedFiles(pack, missing, request.SamplePack);
    return missing;
}

int PrintCheck(const QString& packFolder, std::ostream& out) {
    const PackReport report = CheckPack(packFolder);
    for (const Finding& finding : report.Findings) out << FindingLine(finding) << '\n';
    out << SummaryLine(report) << std::endl;
    return ExitStatus(report);
}

}  // namespace

int MakePack(const MakeRequest& request, std::ostream& out, std::ostream& err) {
    const QFileInfo photoFolder(request.PhotoFolder);
    if (!photoFolder.isDir() || !photoFolder.isReadable()) {
        err << "读不了照片文件夹 " << Utf8(request.PhotoFolder) << std::endl;
        return 2;
    }
    PhotoList list = ReadPhotoFolder(request.PhotoFolder);
    std::vector<QImage> cards;
    if (list.Refusals.isEmpty()) cards = ReadCards(list.Photos, list.Refusals);
    for (const QString& refusal : list.Refusals) err << "拒绝：" << Utf8(refusal) << '\n';
    if (!list.Refusals.isEmpty()) {
        err << "没有生成内容包。" << std::endl;
        return 1;
    }
    for (const QString& note : list.Notes) out << "注意：" << Utf8(note) << '\n';
    QStringList copied;
    try {
        copied = WritePack(request, list.Photos, cards);
    } catch (const Refused& refusal) {
        err << "拒绝：" << refusal.what() << "\n没有生成内容包。" << std::endl;
        return 1;
    } catch (const std::runtime_error& failure) {
        err << failure.what() << std::endl;
        return 2;
    }
    out << "已生成内容包 " << Utf8(request.PackFolder) << "：" << list.Photos.size() << " 项。" << std::endl;
    if (!copied.isEmpty())
        out << "从示例内容包 " << Utf8(request.SamplePack) << " 复制了 " << copied.size() << " 个文件。" << std::endl;
    return PrintCheck(request.PackFolder, out);
}
