// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: reads Unicode's Unihan_Readings.txt.bz2 (Debian's
// unicode-data) and writes the C++ table of Mandarin readings that
// tesselka-pack guesses pinyin from, so the tool needs no Unihan file at run
// time. For each character: its usual reading (kMandarin, the mainland's
// first) and every reading two modern dictionaries give it (kXHC1983,
// kTGHZ2013), which tell a character of several readings.
//
//   unihan_readings Unihan_Readings.txt.bz2 out.cpp
#include <bzlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Unihan 15 is about 7 MiB of text: these bounds leave room for growth and
// stop a damaged or foreign file from costing more.
constexpr long MaxCompressedBytes = 32L * 1024 * 1024;
constexpr long MaxTextBytes = 256L * 1024 * 1024;

struct Readings {
    std::string Usual;
    std::set<std::string> All;
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// "0160.100:chǔ 0161.110:chù" or "010.020,010.030:bǎn" -> chǔ, chù / bǎn
void AddDictionaryReadings(const std::string& value, std::set<std::string>& all) {
    for (const std::string& entry : Split(value, ' ')) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        for (const std::string& reading : Split(entry.substr(colon + 1), ',')) all.insert(reading);
    }
}

void TakeLine(const std::string& line, std::map<unsigned long, Readings>& table) {
    if (line.rfind("U+", 0) != 0) return;
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 3) return;
    const unsigned long code = std::stoul(fields[0].substr(2), nullptr, 16);
    if (fields[1] == "kMandarin") table[code].Usual = Split(fields[2], ' ').front();
    else if (fields[1] == "kXHC1983" || fields[1] == "kTGHZ2013") AddDictionaryReadings(fields[2], table[code].All);
}

bool ReadUnihan(const char* path, std::map<unsigned long, Readings>& table) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    int status = BZ_OK;
    BZFILE* bz = size > 0 && size <= MaxCompressedBytes ? BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0) : nullptr;
    if (!bz) {
        std::fclose(file);
        return false;
    }
    std::string pending;
    long total = 0;
    char buffer[1 << 16];
    while (status == BZ_OK && total <= MaxTextBytes) {
        const int got = BZ2_bzRead(&status, bz, buffer, sizeof buffer);
        if (got <= 0) break;
        total += got;
        pending.append(buffer, std::size_t(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
            TakeLine(pending.substr(start, end - start), table);
        pending.erase(0, start);
    }
    const bool whole = status == BZ_STREAM_END;
    BZ2_bzReadClose(&status, bz);
    std::fclose(file);
    return whole;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: unihan_readings Unihan_Readings.txt.bz2 out.cpp\n";
        return 2;
    }
    std::map<unsigned long, Readings> table;
    if (!ReadUnihan(argv[1], table)) {
        std::cerr << "unihan_readings: cannot read " << argv[1] << " whole\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Made by tools/pinyin-table/unihan_readings from Unihan_Readings.txt; do not edit.\n"
           "#include \"han_readings.h\"\n\nconst HanReading HanReadings[] = {\n";
    std::size_t count = 0;
    for (const auto& [code, readings] : table) {
        if (readings.Usual.empty()) continue;
        std::string all;
        for (const std::string& reading : readings.All) all += (all.empty() ? "" : " ") + reading;
        out << "{0x" << std::hex << code << std::dec << ",\"" << readings.Usual << "\",\"" << all << "\"},\n";
        ++count;
    }
    out << "};\nconst std::size_t HanReadingCount = " << count << ";\n";
    out.close();
    if (!out || count == 0) {
        std::cerr << "unihan_readings: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
