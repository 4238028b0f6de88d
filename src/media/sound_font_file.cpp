// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/sound_font_file.h"

#include <QtEndian>

namespace sound_font_file {

quint16 U16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 U32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

FontFile::FontFile(QIODevice& device) : Device_(device), Size_(device.isSequential() ? -1 : device.size()) {}

std::optional<QByteArray> FontFile::Read(qint64 at, qint64 length) const {
    if (at < 0 || length < 0 || at > Size_ || length > Size_ - at || !Device_.seek(at)) return std::nullopt;
    QByteArray bytes = Device_.read(length);
    if (bytes.size() != length) return std::nullopt;
    return bytes;
}

namespace {

// The list chunk of the given type at "at", lying whole before "end". Its
// size may be odd with no pad byte after it, as FluidSynth reads it:
// MuseScore's own compressed font has an odd sample list.
std::optional<Place> ListAt(const FontFile& file, qint64 at, qint64 end, const char* type) {
    const std::optional<QByteArray> head = file.Read(at, 12);
    if (!head || !head->startsWith("LIST") || head->mid(8, 4) != type) return std::nullopt;
    const quint32 size = U32(*head, 4);
    if (size < 4 || size > end - at - 8) return std::nullopt;
    return Place{at + 12, qint64(size) - 4};
}

// The "smpl" chunk first in the sample list; FluidSynth allows more (a
// 24-bit "sm24") after it.
std::optional<Place> SampleChunk(const FontFile& file, const Place& sampleList) {
    const std::optional<QByteArray> head = file.Read(sampleList.At, 8);
    if (!head || !head->startsWith("smpl") || U32(*head, 4) > sampleList.Size - 8) return std::nullopt;
    return Place{sampleList.At + 8, qint64(U32(*head, 4))};
}

// The chunk identifiers FluidSynth 2.3 knows; the information list may hold
// no other.
bool KnownChunk(const QByteArray& id) {
    static const std::set<QByteArray> known = {
        "RIFF", "LIST", "sfbk", "INFO", "sdta", "pdta", "ifil", "isng", "INAM", "irom", "iver", "ICRD", "IENG",
        "IPRD", "ICOP", "ICMT", "ISFT", "snam", "smpl", "phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod",
        "igen", "shdr", "sm24"};
    return known.contains(id);
}

// Whether one chunk of the information list is as FluidSynth takes it:
// the versions four bytes, a text even, at most 256 bytes (a comment 64 KiB).
bool InfoChunkReadable(const QByteArray& id, quint32 size) {
    if (id == "ifil" || id == "iver") return size == 4;
    if (!KnownChunk(id)) return false;
    return size % 2 == 0 && size <= (id == "ICMT" ? 65536u : 256u);
}

}  // namespace

std::optional<FontLayout> Layout(const FontFile& file) {
    const std::optional<QByteArray> head = file.Read(0, 12);
    if (!head || !head->startsWith("RIFF") || head->mid(8, 4) != "sfbk") return std::nullopt;
    const qint64 end = 8 + qint64(U32(*head, 4));
    if (end > file.Size()) return std::nullopt;
    const std::optional<Place> info = ListAt(file, 12, end, "INFO");
    if (!info || info->Size > MostInfoBytes) return std::nullopt;
    const std::optional<Place> sampleList = ListAt(file, info->End(), end, "sdta");
    if (!sampleList) return std::nullopt;
    const std::optional<Place> presetList = ListAt(file, sampleList->End(), end, "pdta");
    if (!presetList || presetList->Size > MostPresetDataBytes) return std::nullopt;
    const std::optional<Place> samples = SampleChunk(file, *sampleList);
    const std::optional<QByteArray> infoList = file.Read(12, info->End() - 12);
    const std::optional<QByteArray> presetData = file.Read(presetList->At, presetList->Size);
    if (!samples || !infoList || !presetData) return std::nullopt;
    return FontLayout{end, *infoList, *samples, samples->Size == sampleList->Size - 8, *presetData};
}

// As FluidSynth reads the list: without an "ifil" it takes the font for a
// SoundFont 2 one.
std::optional<int> MajorVersion(const QByteArray& infoList) {
    int major = 2;
    qsizetype at = 12;
    while (at < infoList.size()) {
        if (infoList.size() - at < 8) return std::nullopt;
        const QByteArray id = infoList.mid(at, 4);
        const quint32 size = U32(infoList, at + 4);
        if (!InfoChunkReadable(id, size) || size > quint64(infoList.size() - at - 8)) return std::nullopt;
        if (id == "ifil") major = U16(infoList, at + 8);
        at += 8 + qsizetype(size);
    }
    if (major != 2 && major != 3) return std::nullopt;
    return major;
}

std::optional<std::vector<Table>> Tables(const QByteArray& presetData) {
    static const std::pair<const char*, int> kinds[] = {
        {"phdr", PresetHeaderSize}, {"pbag", BagSize}, {"pmod", ModulatorSize},
        {"pgen", GeneratorSize},    {"inst", InstrumentHeaderSize}, {"ibag", BagSize},
        {"imod", ModulatorSize},    {"igen", GeneratorSize},        {"shdr", SampleHeaderSize}};
    std::vector<Table> tables;
    qsizetype at = 0;
    for (const auto& [id, recordSize] : kinds) {
        if (presetData.size() - at < 8 || presetData.mid(at, 4) != id) return std::nullopt;
        const quint32 size = U32(presetData, at + 4);
        if (size > quint64(presetData.size() - at - 8) || size % recordSize != 0 || size == 0) return std::nullopt;
        tables.push_back({presetData.mid(at + 8, qsizetype(size)), recordSize});
        at += 8 + qsizetype(size);
    }
    if (at != presetData.size()) return std::nullopt;
    return tables;
}

namespace {

// Whether the word at "at" of every record never decreases and names
// records of "named" only (its terminal record at most).
bool IndicesIncrease(const Table& table, int at, const Table& named) {
    int previous = 0;
    for (int i = 0; i < table.Count(); ++i) {
        const int index = table.Word(i, at);
        if (index < previous || index >= named.Count()) return false;
        previous = index;
    }
    return true;
}

}  // namespace

bool Level::Consistent() const {
    return IndicesIncrease(Headers, BagAt, Bags) && IndicesIncrease(Bags, 0, Generators) &&
           IndicesIncrease(Bags, 2, Modulators);
}

Level Presets(const std::vector<Table>& t) { return {t[0], t[1], t[2], t[3], PresetBagAt, InstrumentGenerator}; }
Level Instruments(const std::vector<Table>& t) { return {t[4], t[5], t[6], t[7], InstrumentBagAt, SampleGenerator}; }

}  // namespace sound_font_file
