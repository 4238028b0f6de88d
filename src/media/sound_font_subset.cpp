#include "media/sound_font_subset.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// The information list holds a handful of short strings; its comment may
// take 64 KiB.
constexpr qint64 MostInfoBytes = 1024 * 1024;

// Record sizes of the preset data's tables.
constexpr int PresetHeaderSize = 38, InstrumentHeaderSize = 22, BagSize = 4, ModulatorSize = 10;
constexpr int GeneratorSize = 4, SampleHeaderSize = 46;
// Where the first bag of a preset or an instrument is named in its header.
constexpr int PresetBagAt = 24, InstrumentBagAt = 20;

constexpr quint16 InstrumentGenerator = 41, SampleGenerator = 53;
constexpr quint16 MonoSample = 1, RightSample = 2, LeftSample = 4, LinkedSample = 8;
constexpr qint64 ZeroPointsAfterSample = 46;

quint16 U16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 U32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
void Set16(QByteArray& bytes, qsizetype at, quint16 value) { qToLittleEndian(value, bytes.data() + at); }
void Set32(QByteArray& bytes, qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }

QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray chunk = QByteArray(id, 4) + QByteArray(4, '\0') + data;
    Set32(chunk, 4, quint32(data.size()));
    return chunk;
}

// The font's bytes, read by offset and only within the device.
class FontFile {
public:
    explicit FontFile(QIODevice& device) : Device_(device), Size_(device.isSequential() ? -1 : device.size()) {}

    qint64 Size() const { return Size_; }

    std::optional<QByteArray> Read(qint64 at, qint64 length) const {
        if (at < 0 || length < 0 || at > Size_ || length > Size_ - at || !Device_.seek(at)) return std::nullopt;
        QByteArray bytes = Device_.read(length);
        if (bytes.size() != length) return std::nullopt;
        return bytes;
    }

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

// The list chunk of the given type at "at", lying whole before "end". Its
// size must be even, as the chunks of a SoundFont are.
std::optional<Place> ListAt(const FontFile& file, qint64 at, qint64 end, const char* type) {
    const std::optional<QByteArray> head = file.Read(at, 12);
    if (!head || !head->startsWith("LIST") || head->mid(8, 4) != type) return std::nullopt;
    const quint32 size = U32(*head, 4);
    if (size < 4 || size % 2 != 0 || size > end - at - 8) return std::nullopt;
    return Place{at + 12, qint64(size) - 4};
}

// What of the file is read whole, and where its samples lie.
struct FontLayout {
    QByteArray InfoList;  // the whole "INFO" list chunk
    Place Samples;        // the "smpl" chunk's data
    QByteArray PresetData;
};

// "RIFF" "sfbk", then the "INFO", "sdta" and "pdta" lists in that order, as
// the synth reads them. The sample list holds the 16-bit sample chunk only:
// 24-bit fonts (an "sm24" chunk) are not expected.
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
    const std::optional<QByteArray> sampleHead = file.Read(sampleList->At, 8);
    if (!sampleHead || !sampleHead->startsWith("smpl") || U32(*sampleHead, 4) != sampleList->Size - 8)
        return std::nullopt;
    const std::optional<QByteArray> infoList = file.Read(12, info->End() - 12);
    const std::optional<QByteArray> presetData = file.Read(presetList->At, presetList->Size);
    if (!infoList || !presetData) return std::nullopt;
    return FontLayout{*infoList, Place{sampleList->At + 8, sampleList->Size - 8}, *presetData};
}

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

// Presets or instruments: headers, each owning a run of bags (zones), each
// owning a run of modulators and of generators. The generator that names a
// record of the next level down (an instrument, a sample) is renumbered
// when copied.
struct Level {
    Table Headers, Bags, Modulators, Generators;
    int BagAt = 0;
    quint16 Link = 0;

    bool Consistent() const {
        return IndicesIncrease(Headers, BagAt, Bags) && IndicesIncrease(Bags, 0, Generators) &&
               IndicesIncrease(Bags, 2, Modulators);
    }
    int FirstBag(int header) const { return Headers.Word(header, BagAt); }
    int FirstGenerator(int header) const { return Bags.Word(FirstBag(header), 0); }
    int FirstModulator(int header) const { return Bags.Word(FirstBag(header), 2); }

    // What the kept headers' generators name at the next level down.
    std::set<int> Named(const std::set<int>& kept) const {
        std::set<int> named;
        for (const int header : kept)
            for (int g = FirstGenerator(header); g < FirstGenerator(header + 1); ++g)
                if (Generators.Word(g, 0) == Link) named.insert(Generators.Word(g, 2));
        return named;
    }
};

Level Presets(const std::vector<Table>& t) { return {t[0], t[1], t[2], t[3], PresetBagAt, InstrumentGenerator}; }
Level Instruments(const std::vector<Table>& t) { return {t[4], t[5], t[6], t[7], InstrumentBagAt, SampleGenerator}; }

// Old record numbers to new ones, in the order of the old.
std::map<int, int> Renumbering(const std::set<int>& kept) {
    std::map<int, int> numbers;
    for (const int index : kept) numbers.emplace(index, int(numbers.size()));
    return numbers;
}

// The four tables of a level with only the kept headers, their zones,
// modulators and generators, indices counted again, the link generator
// naming the renumbered records below, each table ending in its terminal.
std::vector<QByteArray> KeptLevel(const Level& level, const std::set<int>& kept, const std::map<int, int>& below) {
    QByteArray headers, bags, modulators, generators;
    auto bagCount = [&] { return quint16(bags.size() / BagSize); };
    for (const int header : kept) {
        QByteArray record = level.Headers.Record(header);
        Set16(record, level.BagAt, bagCount());
        headers += record;
        for (int b = level.FirstBag(header); b < level.FirstBag(header + 1); ++b) {
            QByteArray bag = level.Bags.Record(b);
            Set16(bag, 0, quint16(generators.size() / GeneratorSize + level.Bags.Word(b, 0) - level.FirstGenerator(header)));
            Set16(bag, 2, quint16(modulators.size() / ModulatorSize + level.Bags.Word(b, 2) - level.FirstModulator(header)));
            bags += bag;
        }
        for (int m = level.FirstModulator(header); m < level.FirstModulator(header + 1); ++m)
            modulators += level.Modulators.Record(m);
        for (int g = level.FirstGenerator(header); g < level.FirstGenerator(header + 1); ++g) {
            QByteArray generator = level.Generators.Record(g);
            if (level.Generators.Word(g, 0) == level.Link) Set16(generator, 2, quint16(below.at(level.Generators.Word(g, 2))));
            generators += generator;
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
        if (headers.Word(sample, 44) == MonoSample) continue;
        const int partner = headers.Word(sample, 42);
        if (kept.insert(partner).second) waiting.push_back(partner);
    }
    return kept;
}

// One kept sample: its header and the points it spans.
struct KeptSample {
    QByteArray Header;
    qint64 First = 0, Last = 0;  // the span holding its start, end and both loop points
};

// The kept samples' headers and spans. A sample must lie in RAM (not in a
// synth's ROM), and its start, end and loop points inside the sample data.
// The span copied holds all four points, so that the synth judges a loop
// that strays out of its sample alike in the whole font and in the subset.
std::optional<std::vector<KeptSample>> SpansKept(const Table& headers, const std::set<int>& kept, qint64 points) {
    std::vector<KeptSample> samples;
    for (const int s : kept) {
        const quint16 type = headers.Word(s, 44);
        if (type != MonoSample && type != RightSample && type != LeftSample && type != LinkedSample) return std::nullopt;
        const QByteArray header = headers.Record(s);
        const qint64 start = U32(header, 20), end = U32(header, 24), loopStart = U32(header, 28), loopEnd = U32(header, 32);
        if (start > end || std::max({end, loopStart, loopEnd}) >= points) return std::nullopt;
        samples.push_back({header, std::min({start, loopStart, loopEnd}), std::max({end, loopStart, loopEnd})});
    }
    return samples;
}

// The kept samples' data, each followed by 46 zero points, and their headers
// moved to match and linked to their renumbered partners.
std::optional<std::pair<QByteArray, QByteArray>> SampleData(const FontFile& file, const Place& chunk,
                                                            std::vector<KeptSample> samples,
                                                            const std::map<int, int>& numbers) {
    qint64 bytes = 0;
    for (const KeptSample& sample : samples) bytes += (sample.Last - sample.First + ZeroPointsAfterSample) * 2;
    if (bytes > MostKeptSampleBytes) return std::nullopt;
    QByteArray data, headers;
    data.reserve(qsizetype(bytes));
    for (KeptSample& sample : samples) {
        const std::optional<QByteArray> points = file.Read(chunk.At + sample.First * 2, (sample.Last - sample.First) * 2);
        if (!points) return std::nullopt;
        const qint64 moveBy = data.size() / 2 - sample.First;
        for (const int at : {20, 24, 28, 32}) Set32(sample.Header, at, quint32(U32(sample.Header, at) + moveBy));
        const bool mono = U16(sample.Header, 44) == MonoSample;
        Set16(sample.Header, 42, mono ? 0 : quint16(numbers.at(U16(sample.Header, 42))));
        data += *points + QByteArray(ZeroPointsAfterSample * 2, '\0');
        headers += sample.Header;
    }
    return std::make_pair(data, headers);
}

// The presets every request resolves to; empty when one resolves to none.
std::set<int> PresetsKept(const Table& headers, const std::vector<PresetRequest>& wanted) {
    const PresetIndex presets = PresetsByNumber(headers);
    std::set<int> kept;
    for (const PresetRequest& request : wanted) {
        const std::vector<int>* found = Resolved(presets, request);
        if (!found) return {};
        kept.insert(found->begin(), found->end());
    }
    return kept;
}

// The file: the original information list, the kept sample data and the
// nine tables.
QByteArray SoundFontFile(const QByteArray& infoList, const QByteArray& sampleData,
                         const std::vector<QByteArray>& tables) {
    static const char* const ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    QByteArray presetList = "pdta";
    for (std::size_t i = 0; i < tables.size(); ++i) presetList += Chunk(ids[i], tables[i]);
    const QByteArray sampleList = "sdta" + Chunk("smpl", sampleData);
    return Chunk("RIFF", "sfbk" + infoList + Chunk("LIST", sampleList) + Chunk("LIST", presetList));
}

bool AllBelow(const std::set<int>& indices, int count) { return indices.empty() || *indices.rbegin() < count; }

QByteArray Subset(const FontFile& file, const FontLayout& layout, const std::vector<PresetRequest>& wanted) {
    const std::optional<std::vector<Table>> tables = Tables(layout.PresetData);
    if (!tables) return {};
    const Level presets = Presets(*tables), instruments = Instruments(*tables);
    const Table& sampleHeaders = (*tables)[8];
    if (!presets.Consistent() || !instruments.Consistent()) return {};
    const std::set<int> keptPresets = PresetsKept(presets.Headers, wanted);
    const std::set<int> keptInstruments = presets.Named(keptPresets);
    if (keptPresets.empty() || !AllBelow(keptInstruments, instruments.Headers.Count() - 1)) return {};
    const std::optional<std::set<int>> keptSamples = WithPartners(sampleHeaders, instruments.Named(keptInstruments));
    if (!keptSamples) return {};
    const std::optional<std::vector<KeptSample>> spans = SpansKept(sampleHeaders, *keptSamples, layout.Samples.Size / 2);
    if (!spans) return {};
    const std::map<int, int> sampleNumbers = Renumbering(*keptSamples);
    const std::optional<std::pair<QByteArray, QByteArray>> samples = SampleData(file, layout.Samples, *spans, sampleNumbers);
    if (!samples) return {};
    std::vector<QByteArray> out = KeptLevel(presets, keptPresets, Renumbering(keptInstruments));
    const std::vector<QByteArray> instrumentTables = KeptLevel(instruments, keptInstruments, sampleNumbers);
    out.insert(out.end(), instrumentTables.begin(), instrumentTables.end());
    out.push_back(samples->second + sampleHeaders.Record(sampleHeaders.Count() - 1));
    return SoundFontFile(layout.InfoList, samples->first, out);
}

}  // namespace

QByteArray SoundFontSubset(QIODevice& font, const std::vector<PresetRequest>& wanted) {
    const FontFile file(font);
    const std::optional<FontLayout> layout = Layout(file);
    if (!layout) return {};
    return Subset(file, *layout, wanted);
}
