// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes a fixture sample's points as an Ogg Vorbis stream with libsndfile
// (the library FluidSynth decodes SoundFont 3 samples with), in memory: the
// compressor sound_font_test::Font takes to write a SoundFont 3 file.
// Links libsndfile (pkg-config "sndfile").
#pragma once

#include <QByteArray>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ogg_vorbis_test {

// The stream libsndfile writes into, as a file it can seek in.
struct MemoryFile {
    QByteArray Bytes;
    sf_count_t At = 0;

    static sf_count_t Length(void* self) { return static_cast<MemoryFile*>(self)->Bytes.size(); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        auto* file = static_cast<MemoryFile*>(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->At : file->Bytes.size();
        file->At = base + offset;
        return file->At;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* self) {
        auto* file = static_cast<MemoryFile*>(self);
        const sf_count_t available = std::max<sf_count_t>(0, std::min<sf_count_t>(count, file->Bytes.size() - file->At));
        std::memcpy(out, file->Bytes.constData() + file->At, size_t(available));
        file->At += available;
        return available;
    }
    static sf_count_t Write(const void* in, sf_count_t count, void* self) {
        auto* file = static_cast<MemoryFile*>(self);
        if (file->At + count > file->Bytes.size()) file->Bytes.resize(qsizetype(file->At + count));
        std::memcpy(file->Bytes.data() + file->At, in, size_t(count));
        file->At += count;
        return count;
    }
    static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->At; }
};

// Mono, 22,050 points a second, at libsndfile's default quality. Empty when
// libsndfile cannot encode.
inline QByteArray Encode(const std::vector<qint16>& points) {
    MemoryFile file;
    SF_VIRTUAL_IO io{MemoryFile::Length, MemoryFile::Seek, MemoryFile::Read, MemoryFile::Write, MemoryFile::Tell};
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) return {};
    const sf_count_t written = sf_writef_short(out, points.data(), sf_count_t(points.size()));
    sf_close(out);
    return written == sf_count_t(points.size()) ? file.Bytes : QByteArray();
}

}  // namespace ogg_vorbis_test
