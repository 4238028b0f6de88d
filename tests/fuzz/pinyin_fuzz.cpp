// SPDX-License-Identifier: GPL-3.0-or-later
// The pack's pinyin file as the table reads it from image\py.txt: whatever
// the file holds, every line it gives is short, UTF-8 and without a control
// character, so the label can show it as it is.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "game/pinyin_lines.h"
#include "platform/text_encoding.h"

namespace {

std::filesystem::path WorkDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WorkDirectory = MakeFuzzWorkDirectory("pinyin");
    std::filesystem::create_directory(WorkDirectory / "image");
    std::filesystem::current_path(WorkDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove("image/py.txt");
    std::ofstream("image/py.txt", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::vector<std::string> lines = ReadPinyinLines();
    if (size > MaxPinyinBytes) FUZZ_EXPECT(lines.empty());
    FUZZ_EXPECT(lines.size() <= size);
    for (const std::string& line : lines) {
        FUZZ_EXPECT(line.size() <= MaxPinyinLineBytes);
        FUZZ_EXPECT(IsUtf8(line));
        FUZZ_EXPECT(PinyinLineProblem(line).empty());
    }
    FUZZ_EXPECT(PinyinOf(lines, 0).empty() && PinyinOf(lines, std::int32_t(lines.size()) + 1).empty());
    return 0;
}
