// SPDX-License-Identifier: GPL-3.0-or-later
// The soundfont the music plays with: the system's General MIDI font, or
// those a user names in SDL_SOUNDFONTS; without one that FluidSynth can load
// (missing, cut short, damaged, not a soundfont) the music cannot open.
#include "media/mci_device.h"
#include "media/midi_file.h"
#include "media/music_synth.h"
#include "media/sound_font_check.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"
#include "unit/media/ogg_vorbis_test_encoder.h"
#include "unit/media/sound_font_test_writer.h"

#include <fluidsynth.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The cases below compare SoundFontsToLoad's answer with this exact text, so it must be spelled as
// the program spells its default font.
constexpr const char* GeneralMidiFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_SOUNDFONTS set (or unset) while it lives.
class SoundFontsNamed {
public:
    explicit SoundFontsNamed(const std::optional<std::string>& value) {
        // Copied into a string at once, since the pointer from getenv may not survive the setenv
        // that follows. If the variable was unset, Before_ stays empty and the destructor unsets
        // it again.
        if (const char* before = std::getenv("SDL_SOUNDFONTS")) Before_ = before;
        Name(value);
    }
    ~SoundFontsNamed() { Name(Before_); }

private:
    // No value and an empty value are different states: the first removes the variable, the second
    // leaves it set to nothing. The cases test both.
    static void Name(const std::optional<std::string>& value) {
        if (value)
            setenv("SDL_SOUNDFONTS", value->c_str(), 1);
        else
            unsetenv("SDL_SOUNDFONTS");
    }

    std::optional<std::string> Before_;
};

// Gives each test two fonts that load (mine, other) and two that do not (cut, garbage) in a
// directory of its own. Without the system's font there is nothing to copy, and the tests are
// skipped rather than failed.
class SoundFontChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        if (!QFile::exists(GeneralMidiFont)) GTEST_SKIP() << "no General MIDI soundfont (timgm6mb-soundfont)";
        // Two fonts of the user's: copies of the system's, under other names.
        ASSERT_TRUE(QFile::copy(GeneralMidiFont, Dir.filePath("mine.sf2")));
        ASSERT_TRUE(QFile::copy(GeneralMidiFont, Dir.filePath("other.sf2")));
        QFile font(GeneralMidiFont);
        ASSERT_TRUE(font.open(QIODevice::ReadOnly));
        Whole = font.readAll();
        ASSERT_TRUE(midi_test::WriteFile(Dir.filePath("cut.sf2"), Whole.left(Whole.size() / 2)));
        // 4,600 bytes of text with no RIFF header, so the file is readable and not empty, yet no
        // font.
        ASSERT_TRUE(midi_test::WriteFile(Dir.filePath("garbage.sf2"), QByteArray("not a soundfont at all\n").repeated(200)));
    }
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }

    QTemporaryDir Dir;
    QByteArray Whole;  // the General MIDI font's bytes
};

TEST_F(SoundFontChoiceTest, TheUsersReadableFontsInTheirOrderOrTheGeneralMidiFont) {
    struct Case {
        const char* Description;
        std::optional<std::string> Named;
        std::vector<std::string> Loaded;
    };
    const std::string mine = Path("mine.sf2"), other = Path("other.sf2"), missing = Path("missing.sf2");
    // The order named is the order loaded: "other:missing;mine:" gives other, then mine, and the
    // separator at the end adds no entry. An empty variable falls back to the General MIDI font,
    // but one that names only unusable fonts gives an empty list, with no fallback.
    const std::vector<Case> cases = {
        {"nothing named", std::nullopt, {GeneralMidiFont}},
        {"named empty", std::string(), {GeneralMidiFont}},
        {"one font", mine, {mine}},
        {"a list separated by : and ;, the unreadable left out", other + ":" + missing + ";" + mine + ":", {other, mine}},
        {"a cut font and a file that is no font left out as a missing one is",
         Path("cut.sf2") + ":" + mine + ":" + Path("garbage.sf2"), {mine}},
        {"nothing readable", missing + ":" + Path("folder-that-is-not-there/x.sf2"), {}},
        {"nothing loadable", Path("cut.sf2") + ";" + Path("garbage.sf2"), {}},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the variable as it was before
        // the test.
        const SoundFontsNamed named(c.Named);
        EXPECT_EQ(SoundFontsToLoad(), c.Loaded) << c.Description;
    }
}

// As without a sound device: the open fails, and so every play after it.
TEST_F(SoundFontChoiceTest, WithoutAReadableFontTheMusicDoesNotOpenAndWithTheUsersItPlays) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    ASSERT_TRUE(midi_test::WriteFile("bg.mid", midi_test::MidiBytes(2, 200)));
    // One device goes through all the failures and then the success, so a failed open must not
    // keep the alias "mid" taken.
    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    for (const char* unusable : {"missing.sf2", "cut.sf2", "garbage.sf2"}) {
        SCOPED_TRACE(unusable);
        const SoundFontsNamed named(Path(unusable));
        EXPECT_NE(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
        EXPECT_NE(device.Send("play mid notify", reply, &receiver), MciSuccess);
    }
    {
        const SoundFontsNamed named(Path("mine.sf2"));
        ASSERT_EQ(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
        ASSERT_EQ(device.Send("play mid notify", reply, &receiver), MciSuccess);
        // No earlier play succeeded, so the single notification expected is this piece's end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.Count == 1; }, 12000)) << "the piece did not play to its end";
        device.Send("close mid", reply, &receiver);
    }
    QDir::setCurrent(previous);
}

// Asks the library itself, as the yardstick for SoundFontFileLoadable. The synth is deleted before
// its settings because it uses them for as long as it lives.
bool FluidSynthLoads(const std::string& path) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    const bool loaded = fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return loaded;
}

namespace sft = sound_font_test;

// What the check lets through is what FluidSynth itself loads, judged on
// fonts damaged in the ways a font copied to a school machine is.
TEST_F(SoundFontChoiceTest, AFontIsTakenExactlyWhenFluidSynthCanLoadIt) {
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);  // its complaints about the damaged fonts
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    sft::Font compressed = sft::SmallFont();
    compressed.Compress = ogg_vorbis_test::Encode;
    sft::Font unordered = sft::SmallFont();
    unordered.Alter = [](const std::string& id, QByteArray& data) {
        // A phdr record has 38 bytes: 20 of name, 2 of preset number, 2 of bank, then the index of
        // its first zone at 24. Offset 2 * 38 + 24 = 100 is therefore the third record's index,
        // and these indexes may not fall from one record to the next.
        if (id == "phdr") qToLittleEndian<quint16>(1, data.data() + 2 * 38 + 24);  // preset 2's zones before preset 1's
    };
    sft::Font extraGenerators = sft::SmallFont();
    extraGenerators.Alter = [](const std::string& id, QByteArray& data) {
        // A generator record takes 4 bytes, so 8 bytes make two. The zone indexes are left alone
        // and still end where the list ended before.
        if (id == "igen") data += QByteArray(8, '\0');  // two records no zone counts
    };
    QByteArray oldVersion = sft::Build(sft::SmallFont());
    // The chunk's id and its size take 4 bytes each, so the major version number starts 8 bytes
    // after "ifil".
    qToLittleEndian<quint16>(1, oldVersion.data() + oldVersion.indexOf("ifil") + 8);
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Loadable;
    };
    // The damage differs by place: half the file ends within the samples, while 100 bytes off the
    // end reach only the preset data, which comes last. The 16 bytes added leave the file longer
    // than the size in its RIFF header. The WAVE case gives its length because its size field
    // holds zero bytes.
    const std::vector<Case> cases = {
        {"the General MIDI font", Whole, true},
        {"the fixture font", sft::Build(sft::SmallFont()), true},
        {"the fixture font compressed (SoundFont 3)", sft::Build(compressed), true},
        {"cut in its samples", Whole.left(Whole.size() / 2), false},
        {"cut in its preset data", Whole.left(Whole.size() - 100), false},
        {"longer than it says", Whole + QByteArray(16, 'x'), false},
        {"not a soundfont", QByteArray("not a soundfont at all\n").repeated(200), false},
        {"empty", QByteArray(), false},
        {"a RIFF file of another kind", QByteArray("RIFF\x04\x00\x00\x00WAVE", 12), false},
        {"its preset zones out of order", sft::Build(unordered), false},
        {"SoundFont version 1", oldVersion, false},
        {"generators no zone counts", sft::Build(extraGenerators), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Path("case.sf2");
        // All cases share one path, so only the bytes can make the answers differ; the previous
        // case's file goes first.
        QFile::remove(QString::fromStdString(path));
        ASSERT_TRUE(midi_test::WriteFile(QString::fromStdString(path), c.Bytes));
        // FluidSynth is held to the table before the check is, so a failure here points at the
        // fixture or the library, and one on the next line at the check.
        EXPECT_EQ(FluidSynthLoads(path), c.Loadable) << "the case is not what it was made to be";
        EXPECT_EQ(SoundFontFileLoadable(path), c.Loadable);
    }
    const char* const museScore = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";  // its sample list has an odd size
    // Looked at only where that font is installed. RIFF follows a chunk of odd size with a pad
    // byte that the size does not count, so a check that adds up sizes has to allow for it.
    if (QFile::exists(museScore)) {
        EXPECT_TRUE(SoundFontFileLoadable(museScore));
    }
}

// MuseScore's fonts are SoundFont 3: the music cuts one down to the piece
// like a SoundFont 2 font, the kept samples decoded as the synth loads them.
TEST(SoundFont3Test, TheMusicPlaysACompressedFontCutDownToThePiece) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sft::Font fixture = sft::SmallFont();
    fixture.Compress = ogg_vorbis_test::Encode;
    const QString font = dir.filePath("compressed.sf3");
    ASSERT_TRUE(midi_test::WriteFile(font, sft::Build(fixture)));
    const QByteArray piece = midi_test::MidiBytes(2, 200);

    const std::unique_ptr<MusicSynth> synth = MusicSynth::Make(MidiForPlayer(piece), {font.toStdString()});
    ASSERT_NE(synth, nullptr);
    EXPECT_TRUE(synth->UsesSubset());
    synth->Start();
    // Room for 8,192 frames of two interleaved 16-bit channels; Render is given frames, not
    // samples.
    std::vector<std::int16_t> sound(2 * 8192);
    synth->Render(sound.data(), 8192);
    // Compares magnitudes, so a loud negative peak counts too. std::abs works on int here, so even
    // -32768 has a valid magnitude.
    const auto loudest = std::max_element(sound.begin(), sound.end(), [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 500) << "the compressed samples sounded near silence";

    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(midi_test::WriteFile("bg.mid", piece));
    // Set before the open, which is when the font is chosen, and declared before the device, so it
    // outlives it.
    const SoundFontsNamed named(font.toStdString());
    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    ASSERT_EQ(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
    ASSERT_EQ(device.Send("play mid notify", reply, &receiver), MciSuccess);
    EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.Count == 1; }, 12000)) << "the piece did not play to its end";
    device.Send("close mid", reply, &receiver);
    // Leaves the temporary directory before dir's destructor removes it.
    QDir::setCurrent(previous);
}

}  // namespace
