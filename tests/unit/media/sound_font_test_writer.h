// SPDX-License-Identifier: GPL-3.0-or-later
// Writes tiny SoundFont 2 files for the soundfont subset tests and the fuzz
// seeds: a few presets over a few instruments over a few short samples, one
// of them a stereo pair. What a subset must hold is known from the fixture.
// Given a compressor (ogg_vorbis_test_encoder.h), it writes a SoundFont 3
// file instead, as MuseScore's are: version 3.1, each sample an Ogg Vorbis
// stream whose start and end are byte offsets, its loop points counted in
// its own decoded points, its type flagged 0x10.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sound_font_test {

inline constexpr quint16 InstrumentGenerator = 41, SampleGenerator = 53;
inline constexpr quint16 KeyRange = 43, Attenuation = 48, CoarseTune = 51, Pan = 17, SampleModes = 54;
inline constexpr int ZeroPoints = 46;

struct Sample {
    std::string Name;
    std::vector<qint16> Points;
    int LoopStart = 0, LoopEnd = 0;  // from the sample's first point, may stray outside it
    quint16 Type = 1;                // 1 mono, 2 right, 4 left
    quint16 Link = 0;
};

// One zone: its generators in order (the instrument or sample generator
// last) and one modulator, told apart by its amount.
struct Zone {
    std::vector<std::pair<quint16, quint16>> Generators;
    qint16 ModulatorAmount = 0;
};

struct Instrument {
    std::string Name;
    std::vector<Zone> Zones;
};

struct Preset {
    std::string Name;
    int Program = 0, Bank = 0;
    std::vector<Zone> Zones;
};

struct Font {
    std::vector<Preset> Presets;
    std::vector<Instrument> Instruments;
    std::vector<Sample> Samples;
    // Changes a table ("phdr" ... "shdr") or the sample data ("smpl") just
    // before it is written, so a test can break one thing in a file that is
    // otherwise whole.
    std::function<void(const std::string& id, QByteArray& data)> Alter;
    // Encodes one sample's points; set for a SoundFont 3 file.
    std::function<QByteArray(const std::vector<qint16>&)> Compress;
};

inline constexpr quint16 OggVorbisFlag = 0x10;

inline void Append16(QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); }
inline void Append32(QByteArray& out, quint32 value) {
    Append16(out, quint16(value & 0xFFFF));
    Append16(out, quint16(value >> 16));
}
inline QByteArray Name20(const std::string& name) { return QByteArray(name.c_str()).leftJustified(20, '\0', true); }
inline QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray chunk(id, 4);
    Append32(chunk, quint32(data.size()));
    return chunk + data;
}

// The tables of one level (presets or instruments): headers, bags,
// modulators and generators, each with its terminal record.
template <typename Item>
std::vector<QByteArray> LevelTables(const std::vector<Item>& items, const char* terminalName, bool presets) {
    QByteArray headers, bags, modulators, generators;
    auto header = [&](const std::string& name, int program, int bank) {
        headers += Name20(name);
        if (presets) Append16(headers, quint16(program)), Append16(headers, quint16(bank));
        Append16(headers, quint16(bags.size() / 4));
        if (presets) headers += QByteArray(12, '\0');
    };
    for (const Item& item : items) {
        if constexpr (std::is_same_v<Item, Preset>) header(item.Name, item.Program, item.Bank);
        else header(item.Name, 0, 0);
        for (const Zone& zone : item.Zones) {
            Append16(bags, quint16(generators.size() / 4));
            Append16(bags, quint16(modulators.size() / 10));
            // Modulation wheel to vibrato depth, by the zone's amount.
            Append16(modulators, 0x0081), Append16(modulators, 77), Append16(modulators, quint16(zone.ModulatorAmount));
            Append16(modulators, 0), Append16(modulators, 0);
            for (const auto& [oper, amount] : zone.Generators) Append16(generators, oper), Append16(generators, amount);
        }
    }
    header(terminalName, 0, 0);
    Append16(bags, quint16(generators.size() / 4));
    Append16(bags, quint16(modulators.size() / 10));
    return {headers, bags, modulators + QByteArray(10, '\0'), generators + QByteArray(4, '\0')};
}

// The sample data, each sample followed by 46 zero points (or each one
// compressed, the whole padded to an even size), and the headers.
inline std::pair<QByteArray, QByteArray> SampleTables(const Font& font) {
    QByteArray data, headers;
    for (const Sample& sample : font.Samples) {
        const bool compressed = bool(font.Compress);
        const quint32 start = quint32(compressed ? data.size() : data.size() / 2);
        if (compressed) data += font.Compress(sample.Points);
        else for (const qint16 point : sample.Points) Append16(data, quint16(point));
        const quint32 end = compressed ? quint32(data.size()) : start + quint32(sample.Points.size());
        if (!compressed) data += QByteArray(ZeroPoints * 2, '\0');
        const qint64 loopBase = compressed ? 0 : start;
        headers += Name20(sample.Name);
        Append32(headers, start);
        Append32(headers, end);
        Append32(headers, quint32(loopBase + sample.LoopStart));
        Append32(headers, quint32(loopBase + sample.LoopEnd));
        Append32(headers, 22050);
        headers.append(char(60)).append(char(0));
        Append16(headers, sample.Link);
        Append16(headers, quint16(sample.Type | (compressed ? OggVorbisFlag : 0)));
    }
    if (data.size() % 2 != 0) data += '\0';
    return {data, headers + Name20("EOS") + QByteArray(26, '\0')};
}

inline QByteArray Build(const Font& font) {
    auto altered = [&](const std::string& id, QByteArray data) {
        if (font.Alter) font.Alter(id, data);
        return Chunk(id.c_str(), data);
    };
    QByteArray version;
    Append16(version, font.Compress ? 3 : 2), Append16(version, 1);
    const QByteArray info = "INFO" + Chunk("ifil", version) + Chunk("isng", QByteArray("EMU8000\0", 8)) +
                            Chunk("INAM", QByteArray("Test font\0", 10));
    const auto [sampleData, sampleHeaders] = SampleTables(font);
    std::vector<QByteArray> tables = LevelTables(font.Presets, "EOP", true);
    const std::vector<QByteArray> instrumentTables = LevelTables(font.Instruments, "EOI", false);
    tables.insert(tables.end(), instrumentTables.begin(), instrumentTables.end());
    tables.push_back(sampleHeaders);
    const char* const ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    QByteArray presetList = "pdta";
    for (int i = 0; i < 9; ++i) presetList += altered(ids[i], tables[std::size_t(i)]);
    return Chunk("RIFF", "sfbk" + Chunk("LIST", info) + Chunk("LIST", "sdta" + altered("smpl", sampleData)) +
                             Chunk("LIST", presetList));
}

inline std::vector<qint16> Wave(int count, int step) {
    std::vector<qint16> points;
    for (int i = 0; i < count; ++i) points.push_back(qint16((i * step) % 20000 - 10000));
    return points;
}

// A zone of every key playing the sample, looped.
inline Zone SampleZone(quint16 sample, qint16 modulator) {
    return {{{KeyRange, 0x7F00}, {SampleModes, 1}, {SampleGenerator, sample}}, modulator};
}
inline Zone InstrumentZone(quint16 instrument, qint16 modulator) { return {{{InstrumentGenerator, instrument}}, modulator}; }

// Seven presets (two melodic banks, two drum kits, one never asked for), over
// four instruments, over six samples: "left" and "right" are a stereo pair
// of which only "left" is named by an instrument; "click" has a loop that
// starts before the sample, "saw" one that ends in the points of "unused",
// a sample no subset keeps.
inline Font SmallFont() {
    Font font;
    font.Samples = {
        {"sine", Wave(40, 97), 8, 32},
        {"saw", Wave(30, 131), 4, 30 + ZeroPoints + 5},
        {"unused", Wave(16, 503), 1, 10},
        {"left", Wave(24, 211), 2, 20, 4, 4},
        {"right", Wave(24, 307), 2, 20, 2, 3},
        {"click", Wave(20, 401), -3, 12},
    };
    font.Instruments = {
        {"flute", {{{{Attenuation, 20}}, 1}, SampleZone(0, 2)}},
        {"strings", {SampleZone(3, 3)}},
        {"kit", {SampleZone(5, 4), SampleZone(1, 5)}},
        {"unused", {SampleZone(2, 6)}},
    };
    font.Presets = {
        {"Flute", 73, 0, {{{{CoarseTune, 2}}, 11}, InstrumentZone(0, 12)}},
        {"Piano", 0, 0, {InstrumentZone(0, 13)}},
        {"Strings", 48, 0, {InstrumentZone(1, 14)}},
        {"Unused", 5, 0, {InstrumentZone(3, 15)}},
        {"Strings Var", 48, 8, {{{{Pan, 100}, {InstrumentGenerator, 1}}, 16}}},
        {"Standard Kit", 0, 128, {InstrumentZone(2, 17)}},
        {"Room Kit", 8, 128, {InstrumentZone(2, 18), InstrumentZone(0, 19)}},
    };
    return font;
}

}  // namespace sound_font_test
