/*
 * Converts item names to GBK and joins them into the catalogue text; one name that cannot be
 * converted stops the whole file with an exception.
 */
#include "catalogue.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>

std::string ToGbk(const QString& text) {
    std::unique_ptr<void, int (*)(iconv_t)> cd(iconv_open("GBK", "UTF-8"), iconv_close);
    if (cd.get() == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no GBK converter");
    QByteArray utf8 = text.toUtf8();
    // GBK needs no more bytes than UTF-8 here: "CPU风扇" takes 9 bytes in UTF-8 and 7 in GBK.
    std::string out(size_t(utf8.size()) * 2 + 4, '\0');
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* dst = out.data();
    size_t outLeft = out.size();
    if (iconv(cd.get(), &in, &inLeft, &dst, &outLeft) == size_t(-1))
        throw std::runtime_error("cannot write in GBK: " + text.toStdString());
    out.resize(out.size() - outLeft);
    return out;
}

std::string CatalogueFile(const QStringList& names) {
    std::string file;
    for (const QString& name : names) file += ToGbk(name) + "\r\n";
    return file;
}
