// SPDX-License-Identifier: GPL-3.0-or-later
// The locale zh_CN.GBK of a Chinese school machine, compiled into a folder of
// the test's own with localedef (no root needed): point LOCPATH at the folder
// and LC_ALL at "zh_CN.GBK". Debian ships the locale's sources, not the
// compiled locale.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gbk_locale {

inline constexpr const char* Name = "zh_CN.GBK";

// Whether the locale could be compiled into folder/zh_CN.GBK.
inline bool Compile(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -f GBK -i zh_CN '" + (folder / Name).string() + "' >/dev/null 2>&1";
    // localedef's status 1 means warnings only, the locale is written.
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1 &&
           std::filesystem::exists(folder / Name / "LC_CTYPE");
}

}  // namespace gbk_locale
