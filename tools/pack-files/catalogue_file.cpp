// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_file.h"

#include <optional>
#include <stdexcept>

#include "platform/text_encoding.h"

// Converts each name from UTF-8 to GBK and ends it with CR LF; one name that cannot be converted
// throws, so no partial catalogue is returned.
std::string CatalogueFile(const QStringList& names) {
    std::string file;
    for (const QString& name : names) {
        const QByteArray utf8 = name.toUtf8();
        const std::optional<std::string> gbk =
            ConvertExactly(std::string_view(utf8.constData(), size_t(utf8.size())), "GBK", "UTF-8");
        if (!gbk) throw std::runtime_error("cannot write in GBK: " + utf8.toStdString());
        file += *gbk + "\r\n";
    }
    return file;
}
