// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gbk_text.h"

#include "platform/text_encoding.h"

namespace {

// The view borrows the array's bytes: a temporary from toUtf8() lasts only until the calling full
// expression ends, so never store the view.
std::string_view Utf8View(const QByteArray& utf8) {
    return std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace

QString FromGbk(std::string_view bytes) {
    // The replacement is U+FFFD already spelled in UTF-8, the target encoding.
    return QString::fromStdString(ConvertLeniently(bytes, "UTF-8", "GBK", "\xEF\xBF\xBD"));
}

std::string ToGbk(const QString& text) {
    return ConvertLeniently(Utf8View(text.toUtf8()), "GBK", "UTF-8", "?");
}

std::optional<std::string> ToGbkExactly(const QString& text) {
    return ConvertExactly(Utf8View(text.toUtf8()), "GBK", "UTF-8");
}

bool IsGbk(std::string_view bytes) {
    // Validity is found by a whole trial conversion whose text is dropped.
    return ConvertExactly(bytes, "UTF-8", "GBK").has_value();
}
