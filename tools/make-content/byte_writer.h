// SPDX-License-Identifier: GPL-3.0-or-later
// Appends integers to a byte string in the orders the file formats want:
// little-endian for RIFF (AVI, WAVE), big-endian for Standard MIDI Files.
#pragma once

#include <cstdint>
#include <string>

inline void PutLe16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

inline void PutLe32(std::string& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

inline void PutBe16(std::string& out, uint32_t v) {
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

inline void PutBe32(std::string& out, uint32_t v) {
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

// A RIFF chunk: four-character id, little-endian size, body, and a pad byte
// when the body's length is odd (the size field keeps the odd length).
inline std::string RiffChunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    PutLe32(out, uint32_t(body.size()));
    out += body;
    if (body.size() % 2 != 0) out.push_back('\0');
    return out;
}

// A RIFF or LIST container: id, size, form type, then the chunks inside.
inline std::string RiffList(const char* id, const char* type, const std::string& chunks) {
    return RiffChunk(id, std::string(type, 4) + chunks);
}
