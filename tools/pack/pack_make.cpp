// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_make.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <stdexcept>

#include "catalogue_file.h"
#include "game/game_kinds.h"
#include "game/pack_layout.h"
#include "game/table_layout.h"
#include "jpeg_file.h"
#include "name_cards.h"
#include "name_list.h"
#include "pack_check.h"
#include "pack_build.h"
#include "photo_folder.h"
#include "photo_reader.h"
#include "pinyin_guess.h"
#include "progress_count.h"
#include "spoken_name.h"
#include "stop_request.h"

namespace {

const QSize CardSize(TableLayout::CardWidth, KindOf(GameMode::Game1).CardHeight);
// Photos are decoded with their longer side at least this long, so the
// smooth scaling to the card still has detail to average.
constexpr int PhotoReadSide = 2 * TableLayout::CardWidth;

// The files every pack needs besides its items and its help, taken from the
// sample pack when the new pack has none.
const QStringList SharedFiles = [] {
    QStringList files;
    for (const std::string& file : PackLayout::CommonFiles()) files << QString::fromStdString(PackLayout::InFolder(file));
    return files;
}();
const QString CompiledHelp = QString::fromUtf8(PackLayout::HelpFile);
const QString HelpPages = QString::fromUtf8(PackLayout::HelpPagesFolder);

// The pack's own files inside image/: the catalogue, the item pictures, the
// spoken names, the pinyin and the confusable items, made anew by every make
// (recordings of the old names would speak the wrong items); what --force is
// needed to replace.
const QRegularExpression OwnFileName("^(0\\.txt|a?[0-9]+\\.jpe?g|s[0-9]+\\.wav|py\\.txt|confusions\\.txt)$",
                                     QRegularExpression::CaseInsensitiveOption);

// A refusal of the request as a whole.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QByteArray Bytes(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// There, as a file, a folder or a link (even one that leads nowhere).
bool Present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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

struct ItemFiles {
    QString Name;
    QString Pinyin;
    QByteArray Card;      // image/N.jpg
    QByteArray NameCard;  // image/aN.jpg
    QByteArray Spoken;    // image/sN.wav; empty without speech
};

// The name list's pinyin of the name, else the guess from Unihan's readings.
QString PinyinOf(const QString& name, const NameList& list) {
    const auto row = list.Rows.find(name);
    return row != list.Rows.end() && !row->second.Pinyin.isEmpty() ? row->second.Pinyin : GuessPinyin(name);
}

std::vector<ItemFiles> MakeItemFiles(const std::vector<Photo>& photos, const NameList& list, QStringList& refusals,
                                     bool speech, bool showProgress, std::ostream& err) {
    std::vector<ItemFiles> items;
    ProgressCount progress(err, showProgress, "正在处理照片", int(photos.size()));
    for (const Photo& photo : photos) {
        StopIfAsked();
        try {
            const QImage card = ItemCard(ReadPhoto(photo.Path, PhotoReadSide));
            const QString pinyin = PinyinOf(photo.Name, list);
            items.push_back({photo.Name, pinyin, Bytes(EncodeJpeg(card, JpegKind::Baseline)),
                             Bytes(EncodeJpeg(NameCard(photo.Name, pinyin), JpegKind::Baseline)),
                             speech ? SpeakName(photo.Name, pinyin) : QByteArray()});
        } catch (const PhotoRefused& refusal) {
            refusals << QString::fromStdString(refusal.what());
        }
        progress.Step();
    }
    return items;
}

QStringList OwnFilesPresent(const QDir& pack) {
    QStringList present;
    const QDir image(pack.filePath("image"));
    for (const QString& name : image.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name))
        if (OwnFileName.match(name).hasMatch()) present << "image/" + name;
    return present;
}

void RefuseSymLink(const QString& path, const QString& what) {
    const QFileInfo info(path);
    if (info.isSymLink())
        throw Refused(Utf8(path + " 是符号链接（指向 " + info.symLinkTarget() + "），不会写到链接指向的地方；请直接指定" +
                           what));
}

// Where the pack goes must be new, empty or a pack: never a teacher's
// Documents, never reached through a link.
void RefuseTarget(const MakeRequest& request) {
    const QString& folder = request.PackFolder;
    RefuseSymLink(folder, "它指向的文件夹");
    const QFileInfo info(folder);
    if (!Present(folder)) return;
    if (!info.isDir()) throw Refused(Utf8(folder + " 不是文件夹"));
    const QDir pack(folder);
    const bool empty = pack.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!empty && !Present(pack.filePath("image")))
        throw Refused(Utf8(folder + " 里已有别的文件，不是内容包；请指定一个新的或空的文件夹"));
    RefuseSymLink(pack.filePath("image"), "一个新的文件夹");
    if (Present(pack.filePath("image")) && !QFileInfo(pack.filePath("image")).isDir())
        throw Refused(Utf8(pack.filePath("image") + " 不是文件夹"));
    const QStringList present = OwnFilesPresent(pack);
    if (request.Force || present.isEmpty()) return;
    throw Refused(Utf8(folder + " 里已经有内容包的文件（" + present.mid(0, 3).join("、") +
                       (present.size() > 3 ? QString(" 等 %1 个").arg(present.size()) : QString()) +
                       "），没有覆盖；要覆盖请加 --force"));
}

// The sample's files the pack lacks; the help only when the pack has
// neither of its forms, so a teacher's own help is kept.
QStringList FilesToCopy(const QDir& pack, const QString& samplePack) {
    QStringList files;
    for (const QString& file : SharedFiles)
        if (!Present(pack.filePath(file))) files << file;
    if (Present(pack.filePath(CompiledHelp)) || Present(pack.filePath(HelpPages + "/index.html"))) return files;
    files << CompiledHelp;
    if (samplePack.isEmpty() || Present(pack.filePath(HelpPages))) return files;
    for (const QString& page : QDir(QDir(samplePack).filePath(HelpPages)).entryList(QDir::Files))
        files << HelpPages + "/" + page;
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

// Everything of the old pack but its catalogue and item pictures.
void KeepOldPack(PackBuild& build, const QDir& pack) {
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : pack.entryList(everything))
        if (name != "image") build.Keep(name);
    for (const QString& name : QDir(pack.filePath("image")).entryList(everything))
        if (!OwnFileName.match(name).hasMatch()) build.Keep("image/" + name);
}

QByteArray ReadSampleFile(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) throw WriteFailed(Utf8("读不出 " + path));
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) throw WriteFailed(Utf8("读不出 " + path));
    return bytes;
}

// Builds the new pack beside the old and swaps it in; returns the files
// copied from the sample pack.
// Line n: the catalogue numbers of the items item n is easily confused with.
QByteArray ConfusionsFile(const std::vector<ItemFiles>& items, const NameList& list, QStringList& notes) {
    std::map<QString, int> numberOf;
    for (std::size_t i = 0; i < items.size(); ++i) numberOf.emplace(items[i].Name, int(i) + 1);
    QStringList lines;
    bool any = false;
    for (const ItemFiles& item : items) {
        QStringList numbers;
        const auto row = list.Rows.find(item.Name);
        for (const QString& other : row != list.Rows.end() ? row->second.Confusable : QStringList()) {
            const auto found = numberOf.find(other);
            if (found == numberOf.end())
                notes << QString("名单第 %1 行：“%2”不是内容包里的名称，没有记为容易混淆").arg(row->second.Line).arg(other);
            else numbers << QString::number(found->second);
        }
        any = any || !numbers.isEmpty();
        lines << numbers.join(' ');
    }
    return any ? (lines.join('\n') + '\n').toUtf8() : QByteArray();
}

QByteArray PinyinFile(const std::vector<ItemFiles>& items) {
    QStringList lines;
    for (const ItemFiles& item : items) lines << item.Pinyin;
    return (lines.join('\n') + '\n').toUtf8();
}

QStringList WritePack(const MakeRequest& request, const std::vector<ItemFiles>& items, const NameList& list,
                      QStringList& notes) {
    const QDir pack(request.PackFolder);
    const QStringList copied = FilesToCopy(pack, request.SamplePack);
    RefuseWithoutSample(copied, request.SamplePack);
    PackBuild build(request.PackFolder);
    if (pack.exists()) KeepOldPack(build, pack);
    QStringList names;
    for (size_t i = 0; i < items.size(); ++i) {
        StopIfAsked();
        const QString number = QString::number(i + 1);
        const auto item = static_cast<std::int32_t>(i + 1);
        build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::ItemPicture(item))), items[i].Card);
        build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::NameCard(item))), items[i].NameCard);
        if (!items[i].Spoken.isEmpty())
            build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::SpokenName(item))), items[i].Spoken);
        names << items[i].Name;
    }
    build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::Catalogue)), Bytes(CatalogueFile(names)));
    build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::Pinyin)), PinyinFile(items));
    if (const QByteArray confusions = ConfusionsFile(items, list, notes); !confusions.isEmpty())
        build.Write(QString::fromStdString(PackLayout::InFolder(PackLayout::Confusions)), confusions);
    for (const QString& file : copied) {
        StopIfAsked();
        build.Write(file, ReadSampleFile(QDir(request.SamplePack).filePath(file)));
    }
    StopIfAsked();
    build.Commit();
    return copied;
}

int PrintCheck(const QString& packFolder, std::ostream& out) {
    const PackReport report = CheckPack(packFolder);
    for (const Finding& finding : report.Findings) out << FindingLine(finding) << '\n';
    out << SummaryLine(report) << std::endl;
    return ExitStatus(report);
}

int RefuseAll(const QStringList& refusals, std::ostream& err) {
    for (const QString& refusal : refusals) err << "拒绝：" << Utf8(refusal) << '\n';
    err << "没有生成内容包。" << std::endl;
    return 1;
}

}  // namespace

int MakePack(const MakeRequest& request, std::ostream& out, std::ostream& err) {
    if (request.PhotoFolder.isEmpty() || request.PackFolder.isEmpty())
        return RefuseAll({"照片文件夹和内容包文件夹都要写出来（不能是空的）"}, err);
    const QFileInfo photoFolder(request.PhotoFolder);
    if (!photoFolder.isDir() || !photoFolder.isReadable()) {
        err << "读不了照片文件夹 " << Utf8(request.PhotoFolder) << std::endl;
        return 2;
    }
    try {
        RefuseTarget(request);
        PhotoList list = ReadPhotoFolder(request.PhotoFolder);
        const NameList names = request.NameList.isEmpty() ? NameList() : ReadNameList(request.NameList);
        list.Refusals << names.Refusals;
        list.Notes << names.Notes;
        for (const QString& skipped : list.Skipped) out << "跳过：" << Utf8(skipped) << '\n';
        std::vector<ItemFiles> items;
        if (list.Refusals.isEmpty())
            items = MakeItemFiles(list.Photos, names, list.Refusals, request.Speech, request.ShowProgress, err);
        if (!list.Refusals.isEmpty()) return RefuseAll(list.Refusals, err);
        const QStringList copied = WritePack(request, items, names, list.Notes);
        for (const QString& note : list.Notes) out << "注意：" << Utf8(note) << '\n';
        out << "已生成内容包 " << Utf8(request.PackFolder) << "：" << items.size() << " 项。" << std::endl;
        if (!copied.isEmpty())
            out << "从示例内容包 " << Utf8(request.SamplePack) << " 复制了 " << copied.size() << " 个文件。" << std::endl;
    } catch (const Refused& refusal) {
        return RefuseAll({QString::fromStdString(refusal.what())}, err);
    } catch (const WriteFailed& failure) {
        err << failure.what() << "\n没有生成内容包；" << Utf8(request.PackFolder) << " 保持原样。" << std::endl;
        return 2;
    } catch (const SpeechFailed& failure) {
        err << "出错：" << failure.what() << "（或加 --no-speech，不生成读名字的声音）\n没有生成内容包；"
            << Utf8(request.PackFolder) << " 保持原样。" << std::endl;
        return 2;
    } catch (const Stopped&) {
        err << "\n已中断，没有生成内容包；" << Utf8(request.PackFolder) << " 保持原样。" << std::endl;
        return 130;
    } catch (const std::exception& failure) {  // a card that could not be encoded, memory
        err << "出错：" << failure.what() << "\n没有生成内容包；" << Utf8(request.PackFolder) << " 保持原样。"
            << std::endl;
        return 2;
    }
    return PrintCheck(request.PackFolder, out);
}
