// SPDX-License-Identifier: GPL-3.0-or-later
// What a harness expects of the code it drives, beyond not crashing: a
// broken expectation aborts, which libFuzzer and the replay both report.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#define FUZZ_EXPECT(condition)                                                                   \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)

// A folder of the harness's own under the temporary folder, made once as
// the fuzzer starts and removed when the process ends: "tesselka-fuzz-NAME-…".
inline const std::filesystem::path& MakeFuzzWorkDirectory(const char* name) {
    static std::filesystem::path folder;
    std::string pattern = (std::filesystem::temp_directory_path() / ("tesselka-fuzz-" + std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}
