// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a SoundFont file by offset: its RIFF lists and the tables of its
// preset data, each read only within the file and within a bound. Shared by
// the check of a user's font (sound_font_check) and the cut of a font down
// to a piece's presets (sound_font_subset).
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <optional>
#include <set>
#include <vector>

namespace sound_font_file {

// The information list holds a handful of short strings; its comment may
// take 64 KiB.
inline constexpr qint64 MostInfoBytes = 1024 * 1024;

// The most preset data (the "pdta" list) read from a font.
inline constexpr qint64 MostPresetDataBytes = 16 * 1024 * 1024;

// Record sizes of the preset data's tables.
inline constexpr int PresetHeaderSize = 38, InstrumentHeaderSize = 22, BagSize = 4, ModulatorSize = 10;
inline constexpr int GeneratorSize = 4, SampleHeaderSize = 46;
// Where the first bag of a preset or an instrument is named in its header.
inline constexpr int PresetBagAt = 24, InstrumentBagAt = 20;
inline constexpr quint16 InstrumentGenerator = 41, SampleGenerator = 53;

quint16 U16(const QByteArray& bytes, qsizetype at);
quint32 U32(const QByteArray& bytes, qsizetype at);

// The font's bytes, read by offset and only within the device.
class FontFile {
public:
    explicit FontFile(QIODevice& device);
    qint64 Size() const { return Size_; }
    std::optional<QByteArray> Read(qint64 at, qint64 length) const;

private:
    QIODevice& Device_;
    qint64 Size_;
};

// Where a chunk's data lies in the file.
struct Place {
    qint64 At = 0;
    qint64 Size = 0;
    qint64 End() const { return At + Size; }
};

// What of the file is read whole, and where its samples lie.
struct FontLayout {
    qint64 RiffEnd = 0;   // where the RIFF chunk says the file ends
    QByteArray InfoList;  // the whole "INFO" list chunk
    Place Samples;        // the "smpl" chunk's data
    bool OnlySamples = true;  // the sample list holds the "smpl" chunk alone (no 24-bit "sm24")
    QByteArray PresetData;
};

// "RIFF" "sfbk", then the "INFO", "sdta" and "pdta" lists in that order, as
// FluidSynth reads them, the lists lying within the RIFF chunk and the file;
// the information list at most MostInfoBytes, the preset data at most
// MostPresetDataBytes.
std::optional<FontLayout> Layout(const FontFile& file);

// The version the information list's "ifil" chunk gives (2 for SoundFont 2,
// 3 for a font of Ogg Vorbis samples); nullopt when the list is not one
// FluidSynth 2.3 reads: an "ifil" of the wrong size or of another major
// version, a chunk it does not know, a text of a size it refuses.
std::optional<int> MajorVersion(const QByteArray& infoList);

// One table of the preset data: whole records, the last the terminal one.
struct Table {
    QByteArray Records;
    int RecordSize = 1;

    int Count() const { return int(Records.size() / RecordSize); }
    QByteArray Record(int index) const { return Records.mid(qsizetype(index) * RecordSize, RecordSize); }
    quint16 Word(int index, int at) const { return U16(Records, qsizetype(index) * RecordSize + at); }
};

// The nine tables in the order the format fixes, each with its terminal
// record and nothing else in the list.
std::optional<std::vector<Table>> Tables(const QByteArray& presetData);

// Presets or instruments: headers, each owning a run of bags (zones), each
// owning a run of modulators and of generators. The generator that names a
// record of the next level down (an instrument, a sample) is the link.
struct Level {
    Table Headers, Bags, Modulators, Generators;
    int BagAt = 0;
    quint16 Link = 0;

    // Every run starts where the one before it ends or later and names only
    // records of its table.
    bool Consistent() const;
    int FirstBag(int header) const { return Headers.Word(header, BagAt); }
    int FirstGenerator(int header) const { return Bags.Word(FirstBag(header), 0); }
    int FirstModulator(int header) const { return Bags.Word(FirstBag(header), 2); }
};

Level Presets(const std::vector<Table>& tables);
Level Instruments(const std::vector<Table>& tables);

}  // namespace sound_font_file
