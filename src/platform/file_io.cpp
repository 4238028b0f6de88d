#include "platform/file_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string HostPath(std::string_view programPath) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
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

