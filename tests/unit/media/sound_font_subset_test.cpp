// SPDX-License-Identifier: GPL-3.0-or-later
// The soundfont subset, checked against the fixture font it is cut from: a
// reader of our own here takes the subset apart, and every preset,
// instrument, zone, modulator and sample point must be the fixture's.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include <cstring>
#include <map>
#include <sstream>

#include "media/sound_font_subset.h"
#include "unit/media/ogg_vorbis_test_encoder.h"
#include "unit/media/sound_font_test_writer.h"

namespace {

namespace sft = sound_font_test;

// Offsets here and in the three helpers below are in bytes and are not checked against the array,
// so the caller must make sure that the whole value lies inside.
quint16 U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
// data() detaches a shared array first, so other copies of it keep their old bytes.
void Set16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void Set32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// A SoundFont file taken apart: its information list, sample data and
// tables. Every size is checked on the way.
struct ReadFont {
    // Info keeps its whole LIST chunk, header included, to be compared byte for byte; SampleData
    // and the tables hold only what follows their chunk headers.
    QByteArray Info, SampleData;
    std::map<std::string, QByteArray> Tables;
};

ReadFont Read(const QByteArray& file) {
    ReadFont font;
    EXPECT_TRUE(file.startsWith("RIFF") && file.mid(8, 4) == "sfbk");
    // A RIFF size does not count the 8 bytes of its own id and size.
    EXPECT_EQ(U32(file, 4) + 8, quint32(file.size()));
    // The first list follows "RIFF", the size and "sfbk", 4 bytes each.
    qsizetype at = 12;
    const char* const lists[] = {"INFO", "sdta", "pdta"};
    for (const char* list : lists) {
        EXPECT_EQ(file.mid(at, 4), "LIST");
        EXPECT_EQ(file.mid(at + 8, 4), list);
        // The list's size counts its 4-byte type, so the end is measured from just after the size
        // field, while the first chunk inside starts at at + 12.
        const qsizetype end = at + 8 + U32(file, at + 4);
        if (std::strcmp(list, "INFO") == 0) font.Info = file.mid(at, end - at);
        // The step adds no pad byte, so the walk holds only while the chunks have even sizes.
        for (qsizetype c = at + 12; c < end; c += 8 + U32(file, c + 4)) {
            const QByteArray data = file.mid(c + 8, U32(file, c + 4));
            if (std::strcmp(list, "sdta") == 0) {
                // Nothing but 16-bit points may stand in the sample list; an "sm24" chunk would
                // fail here.
                EXPECT_EQ(file.mid(c, 4), "smpl");
                font.SampleData = data;
            }
            if (std::strcmp(list, "pdta") == 0) font.Tables[file.mid(c, 4).toStdString()] = data;
        }
        at = end;
    }
    // The three lists must fill the file exactly, with nothing left after the last.
    EXPECT_EQ(at, file.size());
    // phdr, pbag, pmod, pgen, inst, ibag, imod, igen and shdr. The map is keyed by id, so one
    // table written twice in place of another would leave only 8.
    EXPECT_EQ(font.Tables.size(), 9u);
    return font;
}

// The name field is 20 bytes, filled up with zeros. The conversion stops at the first zero, and
// left(20) ends a name that fills the field.
std::string Name(const QByteArray& record) { return record.left(20).constData(); }

// Each zone as "generator=amount ... mod amount", naming the instrument or
// sample a zone plays by its name.
std::string Zones(const QByteArray& bags, const QByteArray& mods, const QByteArray& gens, int firstBag, int endBag,
                  quint16 link, const std::function<std::string(int)>& nameOf) {
    // An instrument or sample index is printed as a name because the subset numbers its records
    // anew: the same zone may hold index 3 in the fixture and 0 in the subset.
    std::ostringstream out;
    for (int b = firstBag; b < endBag; ++b) {
        out << " [";
        // A bag is 4 bytes, its first generator and its first modulator. A zone's generators end
        // where the next bag's begin, so bag endBag must exist too, if only as the closing record.
        for (int g = U16(bags, b * 4); g < U16(bags, b * 4 + 4); ++g) {
            const quint16 oper = U16(gens, g * 4), amount = U16(gens, g * 4 + 2);
            out << oper << "=" << (oper == link ? nameOf(amount) : std::to_string(amount)) << " ";
        }
        // Modulators are 10 bytes each, with a signed amount at byte 4. Only that amount is
        // printed, enough to tell the fixture's modulators apart where their amounts differ.
        for (int m = U16(bags, b * 4 + 2); m < U16(bags, b * 4 + 6); ++m) out << "m" << qint16(U16(mods, m * 10 + 4));
        out << "]";
    }
    return out.str();
}

// "Name bank:program [zones]" for each preset of a read font.
std::vector<std::string> Presets(const ReadFont& font) {
    const QByteArray& phdr = font.Tables.at("phdr");
    const QByteArray& inst = font.Tables.at("inst");
    std::vector<std::string> presets;
    // The last 38-byte header only closes the table and is not a preset. It is still needed, as
    // its bag index ends the zones of the preset before it.
    for (int p = 0; p + 1 < phdr.size() / 38; ++p) {
        const QByteArray record = phdr.mid(p * 38, 38);
        // In a header the program is at byte 20, the bank at 22 and the first bag at 24. Byte 62
        // from this record's start is 38 + 24, the first bag of the next one.
        presets.push_back(Name(record) + " " + std::to_string(U16(record, 22)) + ":" + std::to_string(U16(record, 20)) +
                          Zones(font.Tables.at("pbag"), font.Tables.at("pmod"), font.Tables.at("pgen"), U16(record, 24),
                                U16(phdr, p * 38 + 62), sft::InstrumentGenerator,
                                [&](int i) { return Name(inst.mid(i * 22, 22)); }));
    }
    return presets;
}

std::vector<std::string> Instruments(const ReadFont& font) {
    const QByteArray& inst = font.Tables.at("inst");
    const QByteArray& shdr = font.Tables.at("shdr");
    std::vector<std::string> instruments;
    // As with the presets, the closing record is left out but read for its bag index: byte 42 is
    // 22 + 20, in the next record.
    for (int i = 0; i + 1 < inst.size() / 22; ++i)
        instruments.push_back(Name(inst.mid(i * 22, 22)) +
                              Zones(font.Tables.at("ibag"), font.Tables.at("imod"), font.Tables.at("igen"),
                                    U16(inst, i * 22 + 20), U16(inst, i * 22 + 42), sft::SampleGenerator,
                                    [&](int s) { return Name(shdr.mid(s * 46, 46)); }));
    return instruments;
}

// The same description of the fixture's own presets and instruments.
std::string FixtureZones(const std::vector<sft::Zone>& zones, quint16 link, const std::function<std::string(int)>& nameOf) {
    // Must print exactly what Zones prints, down to the spaces, since the two texts are compared
    // as strings.
    std::ostringstream out;
    for (const sft::Zone& zone : zones) {
        out << " [";
        for (const auto& [oper, amount] : zone.Generators)
            out << oper << "=" << (oper == link ? nameOf(amount) : std::to_string(amount)) << " ";
        // Exactly one modulator is printed for each fixture zone, so a subset zone that lost its
        // modulator or gained another gives a different text.
        out << "m" << zone.ModulatorAmount << "]";
    }
    return out.str();
}

// The comparison is by position, so the indices must be in the order in which the subset writes
// its presets.
std::vector<std::string> FixturePresets(const sft::Font& font, const std::vector<int>& indices) {
    std::vector<std::string> presets;
    for (const int p : indices) {
        const sft::Preset& preset = font.Presets[std::size_t(p)];
        presets.push_back(preset.Name + " " + std::to_string(preset.Bank) + ":" + std::to_string(preset.Program) +
                          FixtureZones(preset.Zones, sft::InstrumentGenerator,
                                       [&](int i) { return font.Instruments[std::size_t(i)].Name; }));
    }
    return presets;
}

std::vector<std::string> FixtureInstruments(const sft::Font& font, const std::vector<int>& indices) {
    std::vector<std::string> instruments;
    for (const int i : indices)
        instruments.push_back(font.Instruments[std::size_t(i)].Name +
                              FixtureZones(font.Instruments[std::size_t(i)].Zones, sft::SampleGenerator,
                                           [&](int s) { return font.Samples[std::size_t(s)].Name; }));
    return instruments;
}

// The fixture's sample data as the writer lays it out, and where each sample
// starts in it.
std::pair<std::vector<qint16>, std::vector<qint64>> FixturePoints(const sft::Font& fixture) {
    std::vector<qint16> points;
    std::vector<qint64> starts;
    for (const sft::Sample& sample : fixture.Samples) {
        // The start is noted before the points are added, and counts points, not bytes. If the
        // first sample had 40 points, the second would start at 86, after 40 points and 46 zeros.
        starts.push_back(qint64(points.size()));
        points.insert(points.end(), sample.Points.begin(), sample.Points.end());
        points.insert(points.end(), sft::ZeroPoints, 0);
    }
    return {points, starts};
}

// Each sample of the subset must hold the fixture sample's points at its
// start, its loop where the fixture put it, 46 zero points after it, and a
// stereo half must be linked to its partner. A loop that strays outside its
// sample must find the same points around it as in the fixture.
void ExpectSamples(const ReadFont& font, const sft::Font& fixture, const std::vector<int>& indices) {
    const auto [fixturePoints, fixtureStarts] = FixturePoints(fixture);
    const QByteArray& shdr = font.Tables.at("shdr");
    // One record more than the samples, for the closing "EOS". This is an ASSERT because the loop
    // below reads a header for each index.
    ASSERT_EQ(shdr.size() / 46, qsizetype(indices.size() + 1));
    EXPECT_EQ(Name(shdr.right(46)), "EOS");
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // k counts the subset's samples and indices[k] names the fixture's, so a wrong order fails
        // as surely as a wrong sample.
        const sft::Sample& expected = fixture.Samples[std::size_t(indices[k])];
        const QByteArray header = shdr.mid(qsizetype(k) * 46, 46);
        SCOPED_TRACE(expected.Name);
        EXPECT_EQ(Name(header), expected.Name);
        // Positions in the header count points of 2 bytes, hence the doubling wherever SampleData
        // is read. The signed 64-bit type lets the differences below go negative instead of
        // wrapping.
        const qint64 start = U32(header, 20), end = U32(header, 24);
        ASSERT_EQ(end - start, qint64(expected.Points.size()));
        // Makes sure that the points and the zeros after them lie inside the data before they are
        // read.
        ASSERT_LE((end + sft::ZeroPoints) * 2, font.SampleData.size());
        std::vector<qint16> points;
        for (qint64 i = start; i < end; ++i) points.push_back(qint16(U16(font.SampleData, i * 2)));
        EXPECT_EQ(points, expected.Points);
        EXPECT_EQ(font.SampleData.mid(end * 2, sft::ZeroPoints * 2), QByteArray(sft::ZeroPoints * 2, '\0'));
        // Loops are compared relative to the sample's start, because the absolute positions move
        // when samples before it are dropped.
        EXPECT_EQ(qint64(U32(header, 28)) - start, expected.LoopStart);
        EXPECT_EQ(qint64(U32(header, 32)) - start, expected.LoopEnd);
        const qint64 size = qint64(expected.Points.size());
        // Runs from the lowest to the highest of the sample's bounds and its loop points. For a
        // sample of 40 points with a loop from 10 to 50, it covers 0 to 49, and only 40 to 49 are
        // left to compare here.
        for (qint64 at = std::min({0, expected.LoopStart, expected.LoopEnd});
             at < std::max({size, qint64(expected.LoopStart), qint64(expected.LoopEnd)}); ++at) {
            if (at >= 0 && at < size) continue;
            // A loop that begins before its sample needs that many points in front of it, so such
            // a sample cannot stand at the very start of the data.
            ASSERT_GE(start + at, 0);
            EXPECT_EQ(qint16(U16(font.SampleData, (start + at) * 2)),
                      fixturePoints[std::size_t(fixtureStarts[std::size_t(indices[k])] + at)])
                << "at " << at << " from the start";
        }
        EXPECT_EQ(U16(header, 44), expected.Type);
        // Type 1 is a mono sample, whose link means nothing. For the others the partner is
        // compared by name, as its index may have changed.
        if (expected.Type != 1) {
            EXPECT_EQ(Name(shdr.mid(U16(header, 42) * 46, 46)), fixture.Samples[expected.Link].Name);
        }
    }
}

// The buffer lives only for this call; the subset comes back as bytes of its own.
QByteArray SubsetOf(const QByteArray& file, const std::vector<PresetRequest>& wanted) {
    QBuffer buffer;
    buffer.setData(file);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return SoundFontSubset(buffer, wanted);
}

TEST(SoundFontSubset, HoldsExactlyTheResolvedPresetsTheirInstrumentsAndSamples) {
    struct Case {
        const char* Name;
        std::vector<PresetRequest> Wanted;
        std::vector<int> Presets, Instruments, Samples;  // fixture indices, in font order
    };
    // A request gives bank, program and whether it is for drums. Bank 8 program 73 is not in the
    // fixture, so preset 0, at 0:73, is served; 3:99 misses in bank 0 as well and ends at preset
    // 1, at 0:0. Drum kits fall back only to kit 0. A preset asked for twice is written once.
    const Case cases[] = {
        {"one preset with a global zone", {{0, 73, false}}, {0}, {0}, {0}},
        {"one stereo half named, its partner kept too", {{0, 48, false}}, {2}, {1}, {3, 4}},
        {"two presets sharing an instrument, asked twice", {{0, 73, false}, {0, 0, false}, {0, 73, false}}, {0, 1}, {0}, {0}},
        {"a bank variant and the drum kits", {{128, 8, true}, {8, 48, false}, {128, 0, true}}, {4, 5, 6}, {0, 1, 2}, {0, 1, 3, 4, 5}},
        {"a missing bank falls back to bank 0", {{8, 73, false}}, {0}, {0}, {0}},
        {"a missing program falls back to bank 0 program 0", {{3, 99, false}}, {1}, {0}, {0}},
        {"a missing drum kit falls back to kit 0", {{128, 16, true}}, {5}, {2}, {1, 5}},
    };
    const sft::Font fixture = sft::SmallFont();
    const QByteArray whole = sft::Build(fixture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray subset = SubsetOf(whole, c.Wanted);
        ASSERT_FALSE(subset.isEmpty());
        const ReadFont font = Read(subset);
        // The INFO list starts at byte 12 and has its size at byte 16, so these are its header and
        // all of its contents, which must be carried over unchanged.
        EXPECT_EQ(font.Info, whole.mid(12, 8 + U32(whole, 16)));
        EXPECT_EQ(Presets(font), FixturePresets(fixture, c.Presets));
        EXPECT_EQ(Instruments(font), FixtureInstruments(fixture, c.Instruments));
        ExpectSamples(font, fixture, c.Samples);
        // The second letter tells the tables apart: pmod and imod close with a 10-byte record,
        // pgen and igen with a 4-byte one, and that record must be all zeros.
        for (const char* table : {"pmod", "pgen", "imod", "igen"})
            EXPECT_EQ(font.Tables.at(table).right(table[1] == 'm' ? 10 : 4), QByteArray(table[1] == 'm' ? 10 : 4, '\0'));
    }
}

// Record r of a table, field at "at".
void SetWord(QByteArray& table, int recordSize, int r, int at, quint16 value) { Set16(table, r * recordSize + at, value); }

// The first generator of a table that is of the given kind.
int FirstOf(const QByteArray& generators, quint16 oper) {
    // The search has no end check, so the table must hold a generator of this kind.
    int g = 0;
    while (U16(generators, g * 4) != oper) ++g;
    return g;
}

// A chunk put into the sample list after the sample data, the sizes of the
// lists around it grown to match.
void AddSampleListChunk(QByteArray& file, const QByteArray& chunk) {
    // "sdta" is the list's type, 8 bytes after the start of its LIST header. Both offsets are
    // found before the insertion, which comes after them and so does not move them.
    const qsizetype sampleList = file.indexOf("sdta") - 8, samples = file.indexOf("smpl");
    // The new chunk goes in directly behind the last sample byte: the header's 8 bytes plus the
    // size that "smpl" states.
    file.insert(samples + 8 + U32(file, samples + 4), chunk);
    Set32(file, sampleList + 4, U32(file, sampleList + 4) + quint32(chunk.size()));
    Set32(file, 4, U32(file, 4) + quint32(chunk.size()));
}

TEST(SoundFontSubset, RefusesWhatIsNotLaidOutAsExpected) {
    using Table = std::function<void(QByteArray&)>;
    // A case fills in one of the two functions and leaves the other empty. The default request,
    // program 73, uses only the first sample.
    struct Case {
        const char* Name;
        std::function<void(sft::Font&)> Fixture;  // the fixture changed before it is written
        std::function<void(QByteArray&)> File;    // or the written file changed
        std::vector<PresetRequest> Wanted = {{0, 73, false}};
    };
    // One table broken as it is written, the file around it whole.
    auto inTable = [](const char* id, Table change) {
        // Both lambdas capture by value because they run later, while the font is being written,
        // when inTable has long returned.
        return [id, change](sft::Font& font) {
            font.Alter = [id, change](const std::string& table, QByteArray& data) {
                if (table == id) change(data);
            };
        };
    };
    // Record numbers in the fixture's sample table. The stereo partner case breaks the left half,
    // which program 73 does not use, so it asks for program 48 instead.
    const int sine = 0, left = 3;
    // Byte 20 is the type of the first list (12 + 8), so writing "sdta" there puts the lists out
    // of order. Type 0x8001 is a mono sample with the ROM bit set. In the last case both drum kits
    // are erased: 0:0 is there and 7:7 falls back to it, but one request that cannot be met
    // refuses them all.
    const Case cases[] = {
        {"not RIFF", {}, [](QByteArray& f) { f.replace(0, 4, "RIFX"); }},
        {"not a soundfont", {}, [](QByteArray& f) { f.replace(8, 4, "sfbx"); }},
        {"RIFF size past the end", {}, [](QByteArray& f) { Set32(f, 4, U32(f, 4) + 2); }},
        {"file cut short", {}, [](QByteArray& f) { f.chop(2); }},
        {"lists out of order", {}, [](QByteArray& f) { f.replace(20, 4, "sdta"); }},
        {"24-bit samples", {}, [](QByteArray& f) { AddSampleListChunk(f, sft::Chunk("sm24", QByteArray(80, '\0'))); }},
        {"table out of order", {}, [](QByteArray& f) { f.replace(f.indexOf("pbag"), 4, "pmod"); }},
        {"preset headers not whole records", inTable("phdr", [](QByteArray& d) { d.chop(1); }), {}},
        {"bags not whole records", inTable("ibag", [](QByteArray& d) { d += "xy"; }), {}},
        {"preset bag indices decrease", inTable("phdr", [](QByteArray& d) { SetWord(d, 38, 2, 24, 1); }), {}},
        {"preset bag past the bags", inTable("phdr", [](QByteArray& d) { SetWord(d, 38, 7, 24, 99); }), {}},
        {"zone generators past the generators", inTable("pbag", [](QByteArray& d) { Set16(d, d.size() - 4, 99); }), {}},
        {"instrument bag indices decrease", inTable("inst", [](QByteArray& d) { SetWord(d, 22, 2, 20, 1); }), {}},
        {"zone names an instrument past the end", inTable("pgen", [](QByteArray& d) { SetWord(d, 4, FirstOf(d, sft::InstrumentGenerator), 2, 4); }), {}},
        {"zone names a sample past the end", inTable("igen", [](QByteArray& d) { SetWord(d, 4, FirstOf(d, sft::SampleGenerator), 2, 6); }), {}},
        {"ROM sample", inTable("shdr", [=](QByteArray& d) { SetWord(d, 46, sine, 44, 0x8001); }), {}},
        {"compressed sample", inTable("shdr", [=](QByteArray& d) { SetWord(d, 46, sine, 44, 0x11); }), {}},
        {"sample end past the data", inTable("shdr", [=](QByteArray& d) { Set32(d, sine * 46 + 24, 100000); }), {}},
        {"sample loop past the data", inTable("shdr", [=](QByteArray& d) { Set32(d, sine * 46 + 32, 100000); }), {}},
        {"sample start after its end", inTable("shdr", [=](QByteArray& d) { Set32(d, sine * 46 + 20, 41); }), {}},
        {"stereo partner past the end", inTable("shdr", [=](QByteArray& d) { SetWord(d, 46, left, 42, 6); }), {},
         {{0, 48, false}}},
        {"no preset for a request or its fallbacks",
         [](sft::Font& f) { f.Presets.erase(f.Presets.begin() + 5, f.Presets.end()); }, {},
         {{0, 0, false}, {7, 7, false}, {128, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sft::Font fixture = sft::SmallFont();
        // An empty std::function tests as false; calling one would throw.
        if (c.Fixture) c.Fixture(fixture);
        QByteArray file = sft::Build(fixture);
        if (c.File) c.File(file);
        EXPECT_TRUE(SubsetOf(file, c.Wanted).isEmpty());
    }
}

// A font that is whole but for the removed drum kits still gives a subset
// for melodic requests: the refusal above is the kits', not the font's.
TEST(SoundFontSubset, MelodicRequestsOfAFontWithoutDrumKitsAreServed) {
    sft::Font fixture = sft::SmallFont();
    fixture.Presets.erase(fixture.Presets.begin() + 5, fixture.Presets.end());
    const ReadFont font = Read(SubsetOf(sft::Build(fixture), {{0, 0, false}, {7, 7, false}}));
    // 0:0 is found directly and 7:7 falls back to it, so the two requests give a single preset.
    EXPECT_EQ(Presets(font), FixturePresets(fixture, {1}));
}

// A device that holds a few real bytes and reads zeros elsewhere, counting
// what is read: a font of any size without the memory. Open it unbuffered
// to count what the reader asks for, not what a buffer reads ahead.
class SparseDevice : public QIODevice {
public:
    SparseDevice(QByteArray head, qint64 zeros, QByteArray tail) : Head_(head), Zeros_(zeros), Tail_(tail) {}
    // The zeros are counted in the size though they are stored nowhere, so range checks see a font
    // of full length.
    qint64 size() const override { return Head_.size() + Zeros_ + Tail_.size(); }
    // Random access lets the reader seek over the padding, and pos() then follows its seeks.
    bool isSequential() const override { return false; }
    qint64 BytesRead = 0;

protected:
    qint64 readData(char* data, qint64 max) override {
        // Cut to what is left, so a read at the end gives 0 bytes and At is never asked for a
        // position past the tail.
        const qint64 count = std::min(max, size() - pos());
        for (qint64 i = 0; i < count; ++i) data[i] = At(pos() + i);
        // Counts the bytes handed over, zeros included, so reading through the padding would show.
        BytesRead += count;
        return count;
    }
    // Refuses writes; the device is only read.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    char At(qint64 at) const {
        if (at < Head_.size()) return Head_[at];
        // Turns the position into one within the tail, negative while still in the zeros. With 10
        // head bytes and 100 zeros, position 115 becomes 5, a tail byte, and 50 becomes -60, a
        // zero.
        at -= Head_.size() + Zeros_;
        return at >= 0 ? Tail_[at] : '\0';
    }
    QByteArray Head_;
    qint64 Zeros_;
    QByteArray Tail_;
};

// The fixture with "zeros" more bytes of sample data after its samples.
SparseDevice Padded(sft::Font fixture, qint64 zeros) {
    QByteArray file = sft::Build(fixture);
    const qsizetype sampleList = file.indexOf("sdta") - 8, samples = file.indexOf("smpl");
    const qsizetype samplesEnd = samples + 8 + U32(file, samples + 4);
    // Three sizes enclose the padding: the RIFF chunk's at byte 4, the sample list's and the
    // "smpl" chunk's. All must grow by the same amount or the font would no longer be laid out
    // properly. They are 32-bit fields, so the padded sizes must fit in them.
    for (const qsizetype size : {qsizetype(4), sampleList + 4, samples + 4})
        Set32(file, size, U32(file, size) + quint32(zeros));
    // The cut is at the end of the sample data, so the zeros read as more of it and the preset
    // tables follow in the tail. The device is built directly in the caller's variable, as a
    // QIODevice cannot be copied.
    return SparseDevice(file.left(samplesEnd), zeros, file.mid(samplesEnd));
}

TEST(SoundFontSubset, ReadsOnlyThePresetDataAndTheKeptSamples) {
    // 150 MiB of padding that no sample uses, so a reader that took in the whole sample data would
    // far exceed the bound below.
    SparseDevice font = Padded(sft::SmallFont(), 150 * 1024 * 1024);
    ASSERT_TRUE(font.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const QByteArray subset = SoundFontSubset(font, {{0, 73, false}});
    ASSERT_FALSE(subset.isEmpty());
    ExpectSamples(Read(subset), sft::SmallFont(), {0});
    EXPECT_LT(font.BytesRead, 4096) << "of a font of " << font.size() << " bytes";
}

TEST(SoundFontSubset, RefusesPresetDataOver16MiBAndKeptSamplesOver64MiB) {
    sft::Font fixture = sft::SmallFont();
    // Generators no zone names, enough to pass the bound.
    fixture.Alter = [](const std::string& id, QByteArray& data) {
        // The added bytes alone reach the bound, and the fixture's own tables take the preset data
        // over it. They are whole 4-byte records, so the table's size is not what gets it refused.
        if (id == "igen") data += QByteArray(MostPresetDataBytes, '\0');
    };
    EXPECT_TRUE(SubsetOf(sft::Build(fixture), {{0, 73, false}}).isEmpty());

    // "sine" made to end 32 Mi points (64 MiB) later, in the padding.
    const quint32 points = MostKeptSampleBytes / 2;
    // Replaces the generator change above, so that only the sample size can cause the refusal.
    // Without a record offset, bytes 20 and 24 are the start and end of the first sample, "sine".
    fixture.Alter = [&](const std::string& id, QByteArray& d) {
        if (id == "shdr") Set32(d, 24, U32(d, 20) + points);
    };
    // The padding is longer than the stretched sample, so its end still lies inside the data and
    // the refusal cannot come from the range check.
    SparseDevice font = Padded(fixture, MostKeptSampleBytes + 1024);
    ASSERT_TRUE(font.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_TRUE(SoundFontSubset(font, {{0, 73, false}}).isEmpty());
    // The refusal must come from the sizes in the headers, before the 64 MiB of points are read.
    EXPECT_LT(font.BytesRead, 4096);
}

// The fixture as a SoundFont 3 font, its samples Ogg Vorbis streams.
sft::Font CompressedFont() {
    sft::Font font = sft::SmallFont();
    font.Compress = ogg_vorbis_test::Encode;
    return font;
}

// The stream of sample s of a SoundFont 3 file, by its header.
QByteArray Stream(const ReadFont& font, int s) {
    const QByteArray header = font.Tables.at("shdr").mid(s * 46, 46);
    return font.SampleData.mid(U32(header, 20), U32(header, 24) - U32(header, 20));
}

// Each kept sample of a SoundFont 3 subset holds the whole font's stream
// byte for byte, its loop points as they were (counted in its own decoded
// points), its type still flagged compressed, and a stereo half is linked to
// its partner.
void ExpectStreams(const ReadFont& font, const ReadFont& whole, const sft::Font& fixture, const std::vector<int>& indices) {
    const QByteArray& shdr = font.Tables.at("shdr");
    ASSERT_EQ(shdr.size() / 46, qsizetype(indices.size() + 1));
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const sft::Sample& expected = fixture.Samples[std::size_t(indices[k])];
        const QByteArray header = shdr.mid(qsizetype(k) * 46, 46);
        SCOPED_TRACE(expected.Name);
        EXPECT_EQ(Name(header), expected.Name);
        ASSERT_LE(U32(header, 20), U32(header, 24));
        ASSERT_LE(U32(header, 24), quint32(font.SampleData.size()));
        EXPECT_TRUE(Stream(font, int(k)).startsWith("OggS"));
        EXPECT_EQ(Stream(font, int(k)), Stream(whole, indices[k]));
        EXPECT_EQ(qint32(U32(header, 28)), expected.LoopStart);
        EXPECT_EQ(qint32(U32(header, 32)), expected.LoopEnd);
        EXPECT_EQ(U16(header, 44), expected.Type | sft::OggVorbisFlag);
        if (expected.Type != 1) {
            EXPECT_EQ(Name(shdr.mid(U16(header, 42) * 46, 46)), fixture.Samples[expected.Link].Name);
        }
    }
    EXPECT_EQ(font.SampleData.size() % 2, 0);
}

TEST(SoundFontSubset, OfASoundFont3FontKeepsTheChosenStreamsUndecoded) {
    struct Case {
        const char* Name;
        std::vector<PresetRequest> Wanted;
        std::vector<int> Presets, Instruments, Samples;
    };
    const Case cases[] = {
        {"one preset", {{0, 73, false}}, {0}, {0}, {0}},
        {"one stereo half named, its partner kept too", {{0, 48, false}}, {2}, {1}, {3, 4}},
        {"a bank variant and the drum kits", {{128, 8, true}, {8, 48, false}, {128, 0, true}}, {4, 5, 6}, {0, 1, 2}, {0, 1, 3, 4, 5}},
    };
    const sft::Font fixture = CompressedFont();
    const QByteArray whole = sft::Build(fixture);
    ASSERT_FALSE(whole.isEmpty());
    const ReadFont wholeFont = Read(whole);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray subset = SubsetOf(whole, c.Wanted);
        ASSERT_FALSE(subset.isEmpty());
        const ReadFont font = Read(subset);
        EXPECT_EQ(font.Info, wholeFont.Info) << "the version 3 kept";
        EXPECT_EQ(Presets(font), FixturePresets(fixture, c.Presets));
        EXPECT_EQ(Instruments(font), FixtureInstruments(fixture, c.Instruments));
        ExpectStreams(font, wholeFont, fixture, c.Samples);
    }
}

// Where the last Ogg page of the first sample's stream lies in the file.
qsizetype LastPageOfFirstStream(const QByteArray& file) {
    const ReadFont font = Read(file);
    const qsizetype data = file.indexOf("smpl") + 8;
    return data + Stream(font, 0).lastIndexOf("OggS");
}

TEST(SoundFontSubset, RefusesASoundFont3FontItCannotCutSafely) {
    struct Case {
        const char* Name;
        std::function<void(sft::Font&)> Fixture;
        std::function<void(QByteArray&)> File;
    };
    const Case cases[] = {
        {"an uncompressed sample among compressed ones", [](sft::Font& f) {
             f.Alter = [](const std::string& id, QByteArray& d) { if (id == "shdr") Set16(d, 44, 1); };
         }, {}},
        {"a stream ending past the sample data", [](sft::Font& f) {
             f.Alter = [](const std::string& id, QByteArray& d) { if (id == "shdr") Set32(d, 24, 10000000); };
         }, {}},
        {"a stream that is not Ogg", {}, [](QByteArray& f) { f.replace(f.indexOf("OggS"), 4, "Ogg!"); }},
        {"a stream decoding to more than 128 MiB", {}, [](QByteArray& f) {
             qToLittleEndian<qint64>(MostDecodedSampleBytes / 2 + 1, f.data() + LastPageOfFirstStream(f) + 6);
         }},
        {"a stream decoding to a negative length", {}, [](QByteArray& f) {
             qToLittleEndian<qint64>(-5, f.data() + LastPageOfFirstStream(f) + 6);
         }},
        {"version 4", {}, [](QByteArray& f) { Set16(f, f.indexOf("ifil") + 8, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sft::Font fixture = CompressedFont();
        if (c.Fixture) c.Fixture(fixture);
        QByteArray file = sft::Build(fixture);
        if (c.File) c.File(file);
        EXPECT_TRUE(SubsetOf(file, {{0, 73, false}}).isEmpty());
    }
    // The same stream with its real length is cut: the refusals are the damage's.
    EXPECT_FALSE(SubsetOf(sft::Build(CompressedFont()), {{0, 73, false}}).isEmpty());
}

TEST(SoundFontSubset, ReadsOnlyThePresetDataAndTheKeptStreamsOfASoundFont3Font) {
    SparseDevice font = Padded(CompressedFont(), 150 * 1024 * 1024);
    ASSERT_TRUE(font.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const QByteArray subset = SoundFontSubset(font, {{0, 73, false}});
    ASSERT_FALSE(subset.isEmpty());
    const qint64 stream = Stream(Read(subset), 0).size();
    // The stream twice (its bytes, then its first and last pages for the
    // decoded length) and the lists.
    EXPECT_LT(font.BytesRead, 2 * stream + 4096) << "of a font of " << font.size() << " bytes";
}

// The fixture with a split keyboard: preset "Split" (program 1) plays the
// instrument "split" over keys 0-71 and, by a second zone, "flute" over
// keys 72-127 at velocities 0-63; "split" plays "sine" below key 60 and
// "saw" from key 60 at velocities 64-127. A key range that is not a zone's
// first generator is not one (FluidSynth discards it): "click" keeps a zone
// whose range comes after its pan.
sft::Font SplitFont() {
    sft::Font font = sft::SmallFont();
    font.Instruments.push_back({"split",
                                {{{{sft::KeyRange, 0x3B00}, {sft::SampleGenerator, 0}}, 21},
                                 {{{sft::KeyRange, 0x7F3C}, {44, 0x7F40}, {sft::SampleGenerator, 1}}, 22},
                                 {{{sft::Pan, 5}, {sft::KeyRange, 0x0A00}, {sft::SampleGenerator, 5}}, 23}}});
    font.Presets.push_back({"Split", 1, 0,
                            {{{{sft::CoarseTune, 1}}, 24},
                             {{{sft::KeyRange, 0x4700}, {sft::InstrumentGenerator, 4}}, 25},
                             {{{sft::KeyRange, 0x7F48}, {44, 0x3F00}, {sft::InstrumentGenerator, 0}}, 26}}});
    return font;
}

std::bitset<128> Set(std::initializer_list<int> members) {
    std::bitset<128> set;
    for (const int m : members) set.set(std::size_t(m));
    return set;
}

TEST(SoundFontSubset, KeepsOnlyTheZonesThePiecesNotesReach) {
    struct Case {
        const char* Name;
        NoteRange Notes;
        std::vector<std::string> Samples;  // kept, by name, in font order
        std::size_t PresetZones;           // the global zone counted
    };
    const Case cases[] = {
        {"every note", NoteRange{}, {"sine", "saw", "click"}, 3},
        {"a low key", {Set({40}), Set({100})}, {"sine", "click"}, 2},
        {"a middle key, loud", {Set({64}), Set({100})}, {"saw", "click"}, 2},
        {"a middle key, soft: no instrument zone of it", {Set({64}), Set({30})}, {"click"}, 2},
        {"a high key, soft", {Set({90}), Set({30})}, {"sine"}, 2},
        {"a high key, loud: no preset zone of it", {Set({90}), Set({100})}, {}, 1},
        {"low and high keys, soft and loud", {Set({40, 90}), Set({30, 100})}, {"sine", "click"}, 3},
    };
    const sft::Font fixture = SplitFont();
    const QByteArray whole = sft::Build(fixture);
    const PresetRequest split{0, 1, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QBuffer buffer;
        buffer.setData(whole);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const QByteArray subset = SoundFontSubset(buffer, {split}, {{split, c.Notes}});
        ASSERT_FALSE(subset.isEmpty());
        const ReadFont font = Read(subset);
        std::vector<std::string> samples;
        const QByteArray& shdr = font.Tables.at("shdr");
        for (int s = 0; s + 1 < shdr.size() / 46; ++s) samples.push_back(Name(shdr.mid(s * 46, 46)));
        EXPECT_EQ(samples, c.Samples);
        EXPECT_EQ(std::size_t(font.Tables.at("pbag").size() / 4 - 1), c.PresetZones);
        // The global zone always first, as it was.
        EXPECT_EQ(U16(font.Tables.at("pgen"), 0), sft::CoarseTune);
    }
}

}  // namespace
