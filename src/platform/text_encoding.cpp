// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter OpenConverter(const std::string& to, const char* from) {
    iconv_t cd = iconv_open(to.c_str(), from);
    // iconv_open reports failure as -1; turned into null, it can be tested by callers and is never
    // passed to iconv_close.
    return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Runs the converter over the text. At a sequence it cannot convert it calls
// onFailure, which either skips input (and returns true to go on) or gives up.
template <class OnFailure>
bool Convert(void* cd, std::string_view text, std::string& output, OnFailure onFailure) {
    // Four output bytes per input byte cover every conversion used here.
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = iconv(static_cast<iconv_t>(cd), &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), static_cast<size_t>(out - buffer.data()));
        // A full buffer is no failure: its contents are already appended, and the next turn
        // refills it.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (!onFailure(in, inLeft)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ConvertExactly(std::string_view text, const char* to, const char* from) {
    const Converter cd = OpenConverter(to, from);
    if (!cd) return std::nullopt;
    std::string output;
    if (!Convert(cd.get(), text, output, [](char*&, size_t&) { return false; })) return std::nullopt;
    return output;
}

std::string ConvertLeniently(std::string_view text, const char* to, const char* from,
                             std::string_view replacement) {
    const Converter cd = OpenConverter(std::string(to) + "//TRANSLIT", from);
    if (!cd) return std::string(text);
    std::string output;
    // The output before the bad byte is already appended, so with "?" the UTF-8 bytes a, 0xFF, b
    // become a?b. The replacement goes in unconverted and must already be in the target character
    // set.
    Convert(cd.get(), text, output, [&](char*& in, size_t& inLeft) {
        output.append(replacement);
        ++in;
        --inLeft;
        return true;
    });
    return output;
}

bool IsUtf8(std::string_view text) {
    // UTF-32 has a form for every character, so a failed conversion points to malformed input.
    return ConvertExactly(text, "UTF-32LE", "UTF-8").has_value();
}
