// SPDX-License-Identifier: GPL-3.0-or-later
#include "share_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

#include "game/pack_layout.h"
#include "share_names.h"

namespace {

// Converts a pack's manifest to compact JSON and back; the checks sit on the reading side, and
// ManifestJson writes what it is given. ParseManifest bounds the cost of parsing first, then tests
// the format number before the other fields, and hands the file list to ParseFiles, which passes
// each entry to ParseFile and adds up the sizes. Every broken rule throws ArchiveRefused, so a
// caller gets a fully checked manifest or none.
[[noreturn]] void Refuse(const std::string& why) { throw ArchiveRefused("清单 tesselka.json 不对：" + why); }

QJsonObject FileObject(const SharedFile& file) {
    return {{"name", QString::fromStdString(file.Name)},
            {"size", double(file.Size)},
            {"sha256", QString::fromLatin1(file.Sha256.toHex())}};
}

// A whole number in [0, most], or -1.
qint64 Count(const QJsonValue& value, qint64 most) {
    // A missing field reads as an undefined value, so it fails here just as a string would.
    if (!value.isDouble()) return -1;
    const double number = value.toDouble();
    // The range is tested before the cast, so the conversion to qint64 cannot overflow. A fraction
    // is caught by the round trip: 1.5 becomes 1 and differs.
    if (number < 0 || number > double(most) || number != double(qint64(number))) return -1;
    return qint64(number);
}

SharedFile ParseFile(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    SharedFile file;
    file.Name = object.value("name").toString().toStdString();
    // Checked before the other fields: the later messages put the name in as it stands, while a
    // refused one has to go through ShownName.
    const std::string problem = NameProblem(file.Name);
    if (!problem.empty()) Refuse(ShownName(file.Name) + " " + problem);
    file.Size = Count(object.value("size"), Share::MostFileBytes);
    if (file.Size < 0) Refuse(file.Name + " 的大小不对或超过 64 MiB");
    const QByteArray hex = object.value("sha256").toString().toLatin1();
    file.Sha256 = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the length alone proves little: "zz"
    // and 62 digits are 64 characters but give 31 bytes, whose hex has only 62. Upper-case digits
    // are accepted.
    if (hex.size() != 64 || file.Sha256.toHex() != hex.toLower()) Refuse(file.Name + " 没有正确的校验和");
    return file;
}

std::vector<SharedFile> ParseFiles(const QJsonValue& value) {
    if (!value.isArray()) Refuse("没有文件列表");
    const QJsonArray list = value.toArray();
    if (list.size() > PackLayout::MostPackFiles) Refuse("列出的文件太多");
    std::vector<SharedFile> files;
    std::set<std::string> folded;
    qint64 total = 0;
    for (const QJsonValue& entry : list) {
        files.push_back(ParseFile(entry));
        if (!folded.insert(FoldedName(files.back().Name)).second) Refuse(files.back().Name + " 列出了两次");
        total += files.back().Size;
        // Tested after each file, so the sum stays small: four files of 64 MiB make exactly 256
        // and pass, a fifth is refused.
        if (total > Share::MostPackBytes) Refuse("文件加起来超过 256 MiB");
    }
    return files;
}

}  // namespace

bool IsTitleCharacter(QChar c) {
    // Surrogates are refused, so a character beyond the Basic Multilingual Plane, such as an
    // emoji, cannot be in a title.
    return c.unicode() >= 0x20 && c.unicode() != 0x7f && c != '/' && c != '\\' && c != ':' && !c.isSurrogate();
}

QString TitleProblem(const QString& title) {
    if (title.isEmpty()) return "名称是空的";
    if (title.size() > Share::MostTitleCharacters) return "名称太长";
    if (title.startsWith('.')) return "名称以点开头";
    if (!std::all_of(title.begin(), title.end(), IsTitleCharacter)) return "名称里有不能做文件夹名的字符";
    return {};
}

QByteArray ManifestJson(const ShareManifest& manifest) {
    QJsonArray files;
    for (const SharedFile& file : manifest.Files) files.append(FileObject(file));
    const QJsonObject object{{"format", Share::Format}, {"title", manifest.Title}, {"items", manifest.Items},
                             {"tool", manifest.Tool}, {"files", files}};
    // Compact: the largest pack's manifest (30,000 files) stays below
    // MostManifestBytes.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ShareManifest ParseManifest(const QByteArray& json) {
    // The parsed document holds every value at once: millions of tiny values
    // would cost far more than their bytes. A manifest has three commas a file.
    if (std::count(json.begin(), json.end(), ',') > 4 * qsizetype(PackLayout::MostPackFiles) + 16)
        Refuse("列出的文件太多");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) Refuse("不是 JSON 对象");
    const QJsonObject object = document.object();
    const QJsonValue format = object.value("format");
    if (!format.isDouble()) Refuse("没有格式版本");
    // Another format number gets its own message here, before its title, items or files are judged
    // by this format's rules.
    if (format.toDouble() != Share::Format) throw ArchiveRefused("这个文件是新版本的 tesselka-pack 做的，请先升级程序");
    ShareManifest manifest;
    manifest.Title = object.value("title").toString();
    const QString titleProblem = TitleProblem(manifest.Title);
    if (!titleProblem.isEmpty()) Refuse("内容包的" + titleProblem.toStdString());
    const qint64 items = Count(object.value("items"), PackLayout::MostItems);
    if (items < 0) Refuse("项数不对");
    manifest.Items = int(items);
    manifest.Tool = object.value("tool").toString();
    manifest.Files = ParseFiles(object.value("files"));
    return manifest;
}
