#include "platform/file_io.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::string HostPath(std::string_view programPath) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string CannotOpenFileMessage(std::string_view programPath) {
    return "Cannot open file " + std::string(programPath);
}

std::string ReadWholeFile(std::string_view programPath) {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    if (!in) throw ProgramError(CannotOpenFileMessage(programPath));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ProgramError(CannotOpenFileMessage(programPath));
    return bytes;
}
