// SPDX-License-Identifier: GPL-3.0-or-later
// File access the way the program names its files: fixed relative paths with
// a backslash separator ("image\0.txt"), resolved against the working
// directory. Messages always quote the path as the program wrote it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The error every stand-in raises; its text is what the error box shows.
class ProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "image\b0.jpg" -> "image/b0.jpg": the program's name in the host's form.
std::string SlashPath(std::string_view programPath);

// The file the program means by programPath: SlashPath(programPath) when that
// is there (the exact name always wins), else the same path found without
// regard to the case of ASCII letters, one part at a time, the way a pack
// copied from a case-blind file system needs ("image\3.jpg" finds
// "Image/3.JPG"); else SlashPath(programPath), which then cannot be opened.
std::string HostPath(std::string_view programPath);

// "Cannot open file image\0.txt"
std::string CannotOpenFileMessage(std::string_view programPath);

// A file read whole, or why it was not.
struct FileBytes {
    enum class Outcome { Read, CannotOpen, TooLarge };
    Outcome Result = Outcome::CannotOpen;
    std::uintmax_t Size = 0;  // the file's size in bytes, unless it cannot be opened
    std::string Bytes;        // every byte of the file, when it was read
};

// Reads a file of at most maxBytes into one buffer sized from the file. A
// larger file is not read at all, so a content file costs at most the bound
// whatever its size. Anything but a regular file (a folder, a device, a pipe
// that would block) counts as a file that cannot be opened.
FileBytes ReadFileUpTo(std::string_view programPath, std::uintmax_t maxBytes);

