// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace {

// A folder of more entries than this is not searched for a name in another
// case: a hostile pack cannot make every lookup walk millions of names.
constexpr int MostEntriesSearched = 100000;

bool Exists(const std::filesystem::path& path) {
    std::error_code error;  // a link that leads nowhere is there all the same
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` named `name` in another letter case; of several, the
// first in byte order, so the choice does not depend on the folder's order.
std::optional<std::string> EntryIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    std::optional<std::string> found;
    int searched = 0;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (++searched > MostEntriesSearched) return std::nullopt;
        const std::string entry = entries->path().filename().string();
        if (SameIgnoringAsciiCase(entry, name) && (!found || entry < *found)) found = entry;
    }
    return found;
}

// Each part of the path taken as it is when it is there, else in another case.
std::optional<std::string> FindIgnoringCase(const std::string& path) {
    std::filesystem::path found;
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        const std::string name = part.string();
        if (Exists(found / part) || name.empty() || name == "." || name == ".." || part.has_root_directory()) {
            found /= part;
            continue;
        }
        const std::optional<std::string> other = EntryIgnoringCase(found, name);
        if (!other) return std::nullopt;
        found /= *other;
    }
    return found.string();
}

}  // namespace

std::string SlashPath(std::string_view programPath) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string HostPath(std::string_view programPath) {
    const std::string path = SlashPath(programPath);
    if (path.empty() || Exists(path)) return path;
    return FindIgnoringCase(path).value_or(path);
}

std::string CannotOpenFileMessage(std::string_view programPath) {
    return "Cannot open file " + std::string(programPath);
}

FileBytes ReadFileUpTo(std::string_view programPath, std::uintmax_t maxBytes) {
    const std::string path = HostPath(programPath);
    std::error_code error;
    FileBytes file;
    if (!std::filesystem::is_regular_file(path, error)) return file;
    file.Size = std::filesystem::file_size(path, error);
    if (error) return file;
    if (file.Size > maxBytes) {
        file.Result = FileBytes::Outcome::TooLarge;
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    file.Bytes.resize(static_cast<std::size_t>(file.Size));
    in.read(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
    if (in.bad()) return FileBytes{};
    // A file cut while we read it keeps what was there.
    file.Bytes.resize(static_cast<std::size_t>(in.gcount()));
    file.Result = FileBytes::Outcome::Read;
    return file;
}

