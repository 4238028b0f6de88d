// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/sound_font_subset.h"
#include "media/sound_font_file.h"
#include "media/sound_font_zones.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace sound_font_file;

namespace {

constexpr quint16 MonoSample = 1, RightSample = 2, LeftSample = 4, LinkedSample = 8;
// The flag of a sample that a SoundFont 3 font holds as an Ogg Vorbis stream.
constexpr quint16 OggVorbisSample = 0x10;
constexpr qint64 ZeroPointsAfterSample = 46;

void Set16(QByteArray& bytes, qsizetype at, quint16 value) { qToLittleEndian(value, bytes.data() + at); }
void Set32(QByteArray& bytes, qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }

// A chunk's identifier and size, its data to follow.
void AppendChunkHead(QByteArray& file, const char* id, qint64 size) {
    file.append(id, 4);
    file.append(4, '\0');
    Set32(file, file.size() - 4, quint32(size));
}

// Mono, right, left or linked, without the compression flag.
quint16 Kind(quint16 type) { return type & quint16(~OggVorbisSample); }

// Old record numbers to new ones, in the order of the old.
std::map<int, int> Renumbering(const std::set<int>& kept) {
    std::map<int, int> numbers;
    for (const int index : kept) numbers.emplace(index, int(numbers.size()));
    return numbers;
}

// The four tables of a level with only the kept headers and of those only
// the kept zones, with their modulators and generators, indices counted
// again, the link generator naming the renumbered records below, each table
// ending in its terminal.
std::vector<QByteArray> KeptLevel(const Level& level, const std::map<int, std::vector<int>>& kept,
                                  const std::map<int, int>& below) {
    QByteArray headers, bags, modulators, generators;
    auto bagCount = [&] { return quint16(bags.size() / BagSize); };
    for (const auto& [header, zones] : kept) {
        QByteArray record = level.Headers.Record(header);
        Set16(record, level.BagAt, bagCount());
        headers += record;
        for (const int b : zones) {
            QByteArray bag = level.Bags.Record(b);
            Set16(bag, 0, quint16(generators.size() / GeneratorSize));
            Set16(bag, 2, quint16(modulators.size() / ModulatorSize));
            bags += bag;
            for (int m = level.Bags.Word(b, 2); m < level.Bags.Word(b + 1, 2); ++m) modulators += level.Modulators.Record(m);
            for (int g = level.Bags.Word(b, 0); g < level.Bags.Word(b + 1, 0); ++g) {
                QByteArray generator = level.Generators.Record(g);
                if (level.Generators.Word(g, 0) == level.Link)
                    Set16(generator, 2, quint16(below.at(level.Generators.Word(g, 2))));
                generators += generator;
            }
        }
    }
    QByteArray terminal = level.Headers.Record(level.Headers.Count() - 1);
    Set16(terminal, level.BagAt, bagCount());
    QByteArray bagTerminal(BagSize, '\0');
    Set16(bagTerminal, 0, quint16(generators.size() / GeneratorSize));
    Set16(bagTerminal, 2, quint16(modulators.size() / ModulatorSize));
    return {headers + terminal, bags + bagTerminal, modulators + QByteArray(ModulatorSize, '\0'),
            generators + QByteArray(GeneratorSize, '\0')};
}

// The font's presets by bank and program, each list in font order: the
// synth picks among equal ones by that order, so all of them are kept.
using PresetIndex = std::map<std::pair<int, int>, std::vector<int>>;

PresetIndex PresetsByNumber(const Table& headers) {
    PresetIndex index;
    for (int p = 0; p + 1 < headers.Count(); ++p) index[{headers.Word(p, 22), headers.Word(p, 20)}].push_back(p);
    return index;
}

// What FluidSynth 2.3 selects on a program change (fluid_synth.c,
// fluid_synth_program_change): the preset of the channel's bank and the
// program; when the font has none, on the drum channel preset 0 of the drum
// bank, elsewhere the program in bank 0 and failing that preset 0 of bank 0.
// Nothing when there is none of those either.
const std::vector<int>* Resolved(const PresetIndex& presets, const PresetRequest& request) {
    const std::pair<int, int> tried[] = {{request.Bank, request.Program},
                                         request.Drums ? std::pair{DrumBank, 0} : std::pair{0, request.Program},
                                         request.Drums ? std::pair{DrumBank, 0} : std::pair{0, 0}};
    for (const auto& numbers : tried)
        if (const auto found = presets.find(numbers); found != presets.end()) return &found->second;
    return nullptr;
}

// The samples named, with the other halves of their stereo pairs; nullopt
// when one names no sample.
std::optional<std::set<int>> WithPartners(const Table& headers, std::set<int> kept) {
    std::vector<int> waiting(kept.begin(), kept.end());
    while (!waiting.empty()) {
        const int sample = waiting.back();
        waiting.pop_back();
        if (sample + 1 >= headers.Count()) return std::nullopt;
        if (Kind(headers.Word(sample, 44)) == MonoSample) continue;
        const int partner = headers.Word(sample, 42);
        if (kept.insert(partner).second) waiting.push_back(partner);
    }
    return kept;
}

// How a font holds its samples. A SoundFont 2 font: 16-bit points, a
// sample's start, end and loop points counted in points from the start of
// the sample data, 46 zero points after each sample. A SoundFont 3 font (as
// FluidSynth 2.3 reads it): each sample an Ogg Vorbis stream, its start and
// end counted in bytes, its loop points in points of the decoded sample,
// counted from its own start, so they stay as they are in the subset.
struct SampleForm {
    bool Compressed = false;
    qint64 Unit() const { return Compressed ? 1 : 2; }
    qint64 Padding() const { return Compressed ? 0 : ZeroPointsAfterSample; }
    std::vector<int> MovedFields() const { return Compressed ? std::vector{20, 24} : std::vector{20, 24, 28, 32}; }
};

// One kept sample: its header and the units (points or bytes) it spans.
struct KeptSample {
    QByteArray Header;
    qint64 First = 0, Last = 0;  // a SoundFont 2 sample's span holds its start, end and both loop points
};

bool KnownKind(quint16 type, const SampleForm& form) {
    const quint16 kind = Kind(type);
    const bool compressed = (type & OggVorbisSample) != 0;
    return compressed == form.Compressed && type == (kind | (compressed ? OggVorbisSample : 0)) &&
           (kind == MonoSample || kind == RightSample || kind == LeftSample || kind == LinkedSample);
}

// The kept samples' headers and spans. A sample must lie in RAM (not in a
// synth's ROM), be held as the font holds all its samples, and its start,
// end and (uncompressed) loop points lie inside the sample data. The span
// copied of an uncompressed sample holds all four points, so that the synth
// judges a loop that strays out of its sample alike in the whole font and in
// the subset.
std::optional<std::vector<KeptSample>> SpansKept(const Table& headers, const std::set<int>& kept, qint64 units,
                                                 const SampleForm& form) {
    std::vector<KeptSample> samples;
    for (const int s : kept) {
        if (!KnownKind(headers.Word(s, 44), form)) return std::nullopt;
        const QByteArray header = headers.Record(s);
        const qint64 start = U32(header, 20), end = U32(header, 24), loopStart = U32(header, 28), loopEnd = U32(header, 32);
        if (form.Compressed) {
            if (start > end || end > units) return std::nullopt;
            samples.push_back({header, start, end});
            continue;
        }
        if (start > end || std::max({end, loopStart, loopEnd}) >= units) return std::nullopt;
        samples.push_back({header, std::min({start, loopStart, loopEnd}), std::max({end, loopStart, loopEnd})});
    }
    return samples;
}

// The points an Ogg Vorbis stream decodes to, as libsndfile counts them for
// FluidSynth (which allocates that many): the granule position of the
// stream's last page. nullopt when the bytes hold no such page of the
// stream their first page begins. Reads the stream's first page header and
// at most its last 64 KiB (an Ogg page is at most 65,307 bytes).
std::optional<qint64> DecodedPoints(const FontFile& file, qint64 at, qint64 length) {
    constexpr qint64 PageHeader = 27, MostTail = 64 * 1024;
    const std::optional<QByteArray> first = file.Read(at, std::min(length, PageHeader));
    const qint64 tailLength = std::min(length, MostTail);
    const std::optional<QByteArray> tail = file.Read(at + length - tailLength, tailLength);
    if (!first || !tail || first->size() < PageHeader || !first->startsWith("OggS")) return std::nullopt;
    const quint32 serial = U32(*first, 14);
    for (qsizetype page = tail->lastIndexOf("OggS"); page >= 0;
         page = page == 0 ? -1 : tail->lastIndexOf("OggS", page - 1)) {
        if (tail->size() - page < PageHeader || tail->at(page + 4) != 0 || U32(*tail, page + 14) != serial) continue;
        const qint64 granule = qFromLittleEndian<qint64>(tail->constData() + page + 6);
        return granule >= 0 ? std::optional<qint64>(granule) : std::nullopt;
    }
    return std::nullopt;
}

// What the kept samples take: the bytes copied, within MostKeptSampleBytes,
// and, of compressed samples, the points the synth decodes them to as it
// loads the subset, within MostDecodedSampleBytes.
bool WithinSampleBounds(const FontFile& file, const Place& chunk, const std::vector<KeptSample>& samples,
                        const SampleForm& form) {
    qint64 kept = 0, decoded = 0;
    for (const KeptSample& sample : samples) {
        const qint64 length = sample.Last - sample.First;
        kept += (length + form.Padding()) * form.Unit();
        if (kept > MostKeptSampleBytes) return false;
        if (!form.Compressed) continue;
        const std::optional<qint64> points = DecodedPoints(file, chunk.At + sample.First, length);
        if (!points || *points > MostDecodedSampleBytes) return false;
        decoded += *points * 2;
        if (decoded > MostDecodedSampleBytes) return false;
    }
    return true;
}

// The kept samples' headers, moved to where their data lies in the subset
// (each uncompressed sample followed by 46 zero points) and linked to their
// renumbered partners, and the size of that data, padded to an even size.
struct MovedSamples {
    QByteArray Headers;
    qint64 DataSize = 0;
};

MovedSamples MoveSamples(std::vector<KeptSample> samples, const std::map<int, int>& numbers, const SampleForm& form) {
    MovedSamples moved;
    for (KeptSample& sample : samples) {
        const qint64 unit = form.Unit();
        const qint64 moveBy = moved.DataSize / unit - sample.First;
        for (const int at : form.MovedFields()) Set32(sample.Header, at, quint32(U32(sample.Header, at) + moveBy));
        const bool mono = Kind(U16(sample.Header, 44)) == MonoSample;
        Set16(sample.Header, 42, mono ? 0 : quint16(numbers.at(U16(sample.Header, 42))));
        moved.DataSize += (sample.Last - sample.First + form.Padding()) * unit;
        moved.Headers += sample.Header;
    }
    moved.DataSize += moved.DataSize % 2;
    return moved;
}

// The kept samples' data, each read from the font straight after what the
// subset holds already, in the order MoveSamples laid them out.
bool AppendSampleData(const FontFile& file, const Place& chunk, const std::vector<KeptSample>& samples,
                      const SampleForm& form, QByteArray& subset) {
    const qsizetype start = subset.size();
    for (const KeptSample& sample : samples) {
        const qint64 unit = form.Unit();
        const std::optional<QByteArray> units = file.Read(chunk.At + sample.First * unit, (sample.Last - sample.First) * unit);
        if (!units) return false;
        subset += *units;
        subset.append(form.Padding() * unit, '\0');
    }
    if ((subset.size() - start) % 2 != 0) subset += '\0';
    return true;
}

// The presets every request resolves to, each with the notes of the
// requests resolved to it; empty when one resolves to none.
std::map<int, NoteRange> PresetsKept(const Table& headers, const std::vector<PresetRequest>& wanted,
                                     const NotesByPreset& notes) {
    const PresetIndex presets = PresetsByNumber(headers);
    std::map<int, NoteRange> kept;
    for (const PresetRequest& request : wanted) {
        const std::vector<int>* found = Resolved(presets, request);
        if (!found) return {};
        const auto given = notes.find(request);
        const NoteRange reaching = given == notes.end() ? NoteRange{} : given->second;
        for (const int preset : *found) {
            auto [at, added] = kept.try_emplace(preset, reaching);
            if (!added) at->second |= reaching;
        }
    }
    return kept;
}

std::set<int> Keys(const std::map<int, NoteRange>& named) {
    std::set<int> keys;
    for (const auto& entry : named) keys.insert(entry.first);
    return keys;
}

// The file: the original information list, the kept sample data and the
// nine tables. It is made in the one buffer the synth reads it from, the
// samples read into it from the font: the subset is the largest thing the
// cut holds, and a copy of it made on the way would double the peak.
std::optional<QByteArray> SoundFontFile(const FontFile& file, const FontLayout& layout, const SampleForm& form,
                                        const std::vector<KeptSample>& samples, qint64 sampleDataSize,
                                        const std::vector<QByteArray>& tables) {
    static const char* const ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    qint64 presetListSize = 4;
    for (const QByteArray& table : tables) presetListSize += 8 + table.size();
    const qint64 sampleListSize = 4 + 8 + sampleDataSize;
    const qint64 riffSize = 4 + layout.InfoList.size() + 8 + sampleListSize + 8 + presetListSize;
    QByteArray subset;
    subset.reserve(8 + riffSize);
    AppendChunkHead(subset, "RIFF", riffSize);
    subset += "sfbk" + layout.InfoList;
    AppendChunkHead(subset, "LIST", sampleListSize);
    subset += "sdta";
    AppendChunkHead(subset, "smpl", sampleDataSize);
    if (!AppendSampleData(file, layout.Samples, samples, form, subset)) return std::nullopt;
    AppendChunkHead(subset, "LIST", presetListSize);
    subset += "pdta";
    for (std::size_t i = 0; i < tables.size(); ++i) {
        AppendChunkHead(subset, ids[i], tables[i].size());
        subset += tables[i];
    }
    return subset;
}

bool AllBelow(const std::set<int>& indices, int count) { return indices.empty() || *indices.rbegin() < count; }

QByteArray Subset(const FontFile& file, const FontLayout& layout, const SampleForm& form,
                  const std::vector<PresetRequest>& wanted, const NotesByPreset& notes) {
    const std::optional<std::vector<Table>> tables = Tables(layout.PresetData);
    if (!tables) return {};
    const Level presets = Presets(*tables), instruments = Instruments(*tables);
    const Table& sampleHeaders = (*tables)[8];
    if (!presets.Consistent() || !instruments.Consistent()) return {};
    const std::map<int, NoteRange> keptPresets = PresetsKept(presets.Headers, wanted, notes);
    const LevelCut presetCut = CutLevel(presets, keptPresets);
    const std::set<int> keptInstruments = Keys(presetCut.Below);
    if (keptPresets.empty() || !AllBelow(keptInstruments, instruments.Headers.Count() - 1)) return {};
    const LevelCut instrumentCut = CutLevel(instruments, presetCut.Below);
    const std::optional<std::set<int>> keptSamples = WithPartners(sampleHeaders, Keys(instrumentCut.Below));
    if (!keptSamples) return {};
    const std::optional<std::vector<KeptSample>> spans =
        SpansKept(sampleHeaders, *keptSamples, layout.Samples.Size / form.Unit(), form);
    if (!spans) return {};
    if (!WithinSampleBounds(file, layout.Samples, *spans, form)) return {};
    const std::map<int, int> sampleNumbers = Renumbering(*keptSamples);
    const MovedSamples moved = MoveSamples(*spans, sampleNumbers, form);
    std::vector<QByteArray> out = KeptLevel(presets, presetCut.Zones, Renumbering(keptInstruments));
    const std::vector<QByteArray> instrumentTables = KeptLevel(instruments, instrumentCut.Zones, sampleNumbers);
    out.insert(out.end(), instrumentTables.begin(), instrumentTables.end());
    out.push_back(moved.Headers + sampleHeaders.Record(sampleHeaders.Count() - 1));
    return SoundFontFile(file, layout, form, *spans, moved.DataSize, out).value_or(QByteArray());
}

}  // namespace

QByteArray SoundFontSubset(QIODevice& font, const std::vector<PresetRequest>& wanted, const NotesByPreset& notes) {
    const FontFile file(font);
    const std::optional<FontLayout> layout = Layout(file);
    // A 24-bit font's extra sample chunk is not carried over.
    if (!layout || !layout->OnlySamples) return {};
    const std::optional<int> version = MajorVersion(layout->InfoList);
    if (!version) return {};
    return Subset(file, *layout, SampleForm{*version == 3}, wanted, notes);
}
