// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/file_readers.h"

#include <gtest/gtest.h>

#include <map>

// Turns file bytes into chunks, pixels and notes the tests can compare. ReadChunks splits one
// level of a RIFF buffer and FindChunk calls it again on nested bodies; a frame's body then goes
// to DecodeRle8. ParseMidi hands track bodies in file order to ParseTrack, which adds to one
// shared ParsedMidi. Bad input shows in different ways: ReadChunks and ParseMidi fail the current
// test, DecodeRle8 returns nothing, and the integer readers throw when asked to read past the end.
uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s.at(at))) | uint32_t(uint8_t(s.at(at + 1))) << 8 |
           uint32_t(uint8_t(s.at(at + 2))) << 16 | uint32_t(uint8_t(s.at(at + 3))) << 24;
}

uint16_t Le16(const std::string& s, size_t at) {
    // char may be signed: without the casts a byte of 0xFF would widen to -1 and set all the upper
    // bits.
    return uint16_t(uint8_t(s.at(at)) | uint8_t(s.at(at + 1)) << 8);
}

std::vector<RiffChunkView> ReadChunks(const std::string& buf) {
    std::vector<RiffChunkView> chunks;
    size_t at = 0;
    while (at + 8 <= buf.size()) {
        RiffChunkView c;
        c.Id = buf.substr(at, 4);
        c.Offset = at;
        const uint32_t size = Le32(buf, at + 4);
        if (at + 8 + size > buf.size()) {
            ADD_FAILURE() << "chunk " << c.Id << " at " << at << " runs past the end";
            return chunks;
        }
        c.Body = buf.substr(at + 8, size);
        if ((c.Id == "RIFF" || c.Id == "LIST") && size >= 4) {
            c.ListType = c.Body.substr(0, 4);
            // With the form type gone, Body can go straight back into ReadChunks; offsets found in
            // it count from after those four bytes.
            c.Body = c.Body.substr(4);
        }
        chunks.push_back(c);
        // A chunk of 3 bytes takes 8 + 3 + 1 = 12. If the last pad byte is missing, at ends one
        // past the size and the check below fails.
        at += 8 + size + (size % 2);
    }
    EXPECT_EQ(at, buf.size()) << "bytes left over after the last chunk";
    return chunks;
}

std::optional<RiffChunkView> FindChunk(const std::string& buf, const std::string& id) {
    for (const auto& c : ReadChunks(buf)) {
        if (c.Id == id) return c;
        // Searches depth first, so a match inside an earlier list comes before a later one at this
        // level.
        if (c.Id == "LIST" || c.Id == "RIFF")
            if (auto inner = FindChunk(c.Body, id)) return inner;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> DecodeRle8(const std::string& data, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height, 0);
    int x = 0, row = 0;  // row counts from the bottom
    size_t at = 0;
    auto put = [&](uint8_t v) {
        // x doesn't wrap at the row's end; only an end-of-line code starts the next row.
        if (x >= width || row >= height) return false;
        // The stream starts with the bottom row: at height 3, row 0 lands in the third row of
        // pixels.
        pixels[size_t(height - 1 - row) * width + x++] = v;
        return true;
    };
    while (at + 1 < data.size()) {
        const uint8_t count = uint8_t(data[at]), value = uint8_t(data[at + 1]);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                if (!put(value)) return std::nullopt;
        } else if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            // Accepted only when end-of-line codes have closed as many rows as the height, the
            // last row included.
            return row == height ? std::optional(pixels) : std::nullopt;
        } else if (value == 2) {
            return std::nullopt;  // deltas are never written by our clips
        } else {
            if (at + value > data.size()) return std::nullopt;
            for (int i = 0; i < value; ++i)
                if (!put(uint8_t(data[at + i]))) return std::nullopt;
            // Literal stretches are padded to an even length: 5 pixels take 6 bytes.
            at += value + (value % 2);
        }
    }
    return std::nullopt;  // no end-of-bitmap
}

namespace {

uint32_t Be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s.at(at))) << 24 | uint32_t(uint8_t(s.at(at + 1))) << 16 |
           uint32_t(uint8_t(s.at(at + 2))) << 8 | uint32_t(uint8_t(s.at(at + 3)));
}

uint32_t ReadVlq(const std::string& t, size_t& at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = uint8_t(t.at(at++));
        // Seven bits a byte, the high bit meaning more follow: 81 80 00 gives 1, 128, then 16384.
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    throw std::runtime_error("variable-length quantity longer than four bytes");
}

// One MTrk body; returns whether it ended with end-of-track as its last event.
bool ParseTrack(const std::string& t, ParsedMidi& midi) {
    size_t at = 0;
    uint32_t tick = 0;
    uint8_t status = 0;
    // Channel and key of a sounding note, with the tick it began.
    std::map<std::pair<int, int>, uint32_t> sounding;
    while (at < t.size()) {
        tick += ReadVlq(t, at);
        // Running status: a byte without the high bit is already data, so it stays unread and the
        // last status holds.
        if (uint8_t(t.at(at)) & 0x80) status = uint8_t(t.at(at++));
        if (status == 0xFF) {
            const uint8_t type = uint8_t(t.at(at++));
            const uint32_t len = ReadVlq(t, at);
            // The tempo has three bytes; a zero in front makes the four Be32 reads. 07 A1 20 is
            // 500000.
            if (type == 0x51) midi.MicrosPerQuarter = Be32(std::string(1, '\0') + t.substr(at, 3), 0);
            at += len;
            if (type == 0x2F) {
                midi.TrackEndTicks.push_back(tick);
                midi.OpenNotes += int(sounding.size());
                return at == t.size();
            }
            continue;
        }
        const int kind = status & 0xF0, channel = status & 0x0F;
        // Program change and channel pressure carry one data byte, unlike the two read below.
        if (kind == 0xC0 || kind == 0xD0) {
            if (kind == 0xC0) midi.Programs.push_back(uint8_t(t.at(at)));
            at += 1;
            continue;
        }
        const int key = uint8_t(t.at(at)), velocity = uint8_t(t.at(at + 1));
        at += 2;
        if (kind == 0x90 && velocity > 0) sounding[{channel, key}] = tick;
        // A note-on with velocity 0 counts as a note-off.
        if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
            auto it = sounding.find({channel, key});
            if (it == sounding.end()) throw std::runtime_error("note-off without a note-on");
            midi.Notes.push_back({it->second, channel, key, tick - it->second});
            sounding.erase(it);
        }
    }
    return false;
}

}  // namespace

ParsedMidi ParseMidi(const std::string& file) {
    ParsedMidi midi;
    if (file.size() < 14 || file.compare(0, 4, "MThd") != 0 || Be32(file, 4) != 6) {
        ADD_FAILURE() << "no MThd header of six bytes";
        return midi;
    }
    midi.Format = uint8_t(file[8]) << 8 | uint8_t(file[9]);
    const int tracks = uint8_t(file[10]) << 8 | uint8_t(file[11]);
    midi.Division = uint8_t(file[12]) << 8 | uint8_t(file[13]);
    size_t at = 14;
    // A file without tracks must not count as ended.
    bool allEnded = tracks > 0;
    try {
        for (int i = 0; i < tracks; ++i) {
            if (file.compare(at, 4, "MTrk") != 0) throw std::runtime_error("track " + std::to_string(i) + " is no MTrk");
            const uint32_t len = Be32(file, at + 4);
            // ParseTrack stands before the && so that it still runs after an earlier track ended
            // badly.
            allEnded = ParseTrack(file.substr(at + 8, len), midi) && allEnded;
            at += 8 + len;
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "MIDI parse: " << e.what();
        return midi;
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last track";
    midi.EveryTrackEnded = allEnded && at == file.size();
    return midi;
}
