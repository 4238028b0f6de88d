// File access the way the program names its files: fixed relative paths with
// a backslash separator ("image\0.txt"), resolved against the working
// directory. Messages always quote the path as the program wrote it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The error every stand-in raises; its text is what the error box shows.
class ProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "image\b0.jpg" -> "image/b0.jpg": the form the host's file system takes.
std::string HostPath(std::string_view programPath);

// "Cannot open file image\0.txt"
std::string CannotOpenFileMessage(std::string_view programPath);

// Reads every byte of the file; a file that cannot be opened or read raises
// ProgramError with CannotOpenFileMessage(programPath).
std::string ReadWholeFile(std::string_view programPath);
