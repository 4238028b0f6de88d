#include "platform/gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Converts with glibc's iconv; on an invalid or cut-off sequence one input
// byte is replaced by `replacement` and the conversion goes on.
std::string Convert(const char* to, const char* from, std::string_view input, std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string output;
    std::vector<char> buffer(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), out - buffer.data());
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            output.append(replacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return output;
}

}  // namespace

QString FromGbk(std::string_view bytes) {
    return QString::fromUtf8(Convert("UTF-8", "GBK", bytes, "\xEF\xBF\xBD"));
}

std::string ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Convert("GBK", "UTF-8", std::string_view(utf8.constData(), utf8.size()), "?");
}
