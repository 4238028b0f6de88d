// SPDX-License-Identifier: GPL-3.0-or-later
#include "share_names.h"

#include <QString>

#include "game/pack_layout.h"

namespace {

// Judges entry names byte by byte and as UTF-8. NameProblem applies its tests in order and returns
// the first reason found; FoldedName gives the key for comparing names, and ShownName makes a
// refused name fit for a message.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsUtf8(std::string_view name) {
    const QByteArray bytes(name.data(), qsizetype(name.size()));
    // Bytes that are not UTF-8 decode to the replacement character, which encodes to other bytes,
    // so the round trip differs.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool HasBadPart(std::string_view name) {
    for (;;) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        // Leading, doubled and trailing slashes all leave an empty part: "image/" yields "image",
        // then "".
        if (part.empty() || part == "." || part == "..") return true;
        if (slash == std::string_view::npos) return false;
        name.remove_prefix(slash + 1);
    }
}

}  // namespace

std::string NameProblem(std::string_view name) {
    if (name.empty()) return "名字是空的";
    if (name.front() == '/') return "是从根目录开始的绝对路径";
    for (const char c : name)
        if (IsControl(static_cast<unsigned char>(c))) return "名字里有控制字符";
    if (name.find(':') != std::string_view::npos) return "名字里有冒号";
    if (name.find('\\') != std::string_view::npos) return "名字里有反斜杠";
    if (HasBadPart(name)) return "路径里有 ..、. 或空的一段";
    if (!IsUtf8(name)) return "名字不是 UTF-8 编码";
    if (!PackLayout::IsPackFileName(name)) return "不是内容包里会有的文件";
    return {};
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    // Bytes of multi-byte UTF-8 characters lie outside A to Z and stay unchanged.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
}

std::string ShownName(std::string_view name) {
    QString shown = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'?';
    shown.replace(QChar::ReplacementCharacter, u'?');
    return shown.toStdString();
}
