// The soundfont the music plays with: the system's General MIDI font, or
// those a user names in SDL_SOUNDFONTS; without one the music cannot open.
#include "media/mci_device.h"
#include "media/music_synth.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/notify_counter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* GeneralMidiFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_SOUNDFONTS set (or unset) while it lives.
class SoundFontsNamed {
public:
    explicit SoundFontsNamed(const std::optional<std::string>& value) {
        // The old value is copied into a string before the variable changes, because setenv and
        // unsetenv may invalidate the pointer that getenv returned.
        if (const char* before = std::getenv("SDL_SOUNDFONTS")) Before_ = before;
        Name(value);
    }
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early.
    ~SoundFontsNamed() { Name(Before_); }

private:
    // An empty string sets the variable to nothing, while nullopt removes it. The two are
    // different states, and the cases below try both.
    static void Name(const std::optional<std::string>& value) {
        if (value)
            setenv("SDL_SOUNDFONTS", value->c_str(), 1);
        else
            unsetenv("SDL_SOUNDFONTS");
    }

    // Stays nullopt when the variable was not set, so the destructor unsets it again.
    std::optional<std::string> Before_;
};

class SoundFontChoiceTest : public ::testing::Test {
protected:
    // A failed ASSERT or a skip here keeps the test body from running, so the tests can rely on
    // the folder and both copies.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        if (!QFile::exists(GeneralMidiFont)) GTEST_SKIP() << "no General MIDI soundfont (timgm6mb-soundfont)";
        // Two fonts of the user's: copies of the system's, under other names.
        ASSERT_TRUE(QFile::copy(GeneralMidiFont, Dir.filePath("mine.sf2")));
        ASSERT_TRUE(QFile::copy(GeneralMidiFont, Dir.filePath("other.sf2")));
    }
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }

    QTemporaryDir Dir;
};

TEST_F(SoundFontChoiceTest, TheUsersReadableFontsInTheirOrderOrTheGeneralMidiFont) {
    struct Case {
        const char* Description;
        std::optional<std::string> Named;
        std::vector<std::string> Loaded;
    };
    const std::string mine = Path("mine.sf2"), other = Path("other.sf2"), missing = Path("missing.sf2");
    // The list case keeps the user's order, other before mine, and its trailing colon adds no
    // empty entry. When fonts are named but none can be read, the result is empty: the General
    // MIDI font stands in only when nothing is named.
    const std::vector<Case> cases = {
        {"nothing named", std::nullopt, {GeneralMidiFont}},
        {"named empty", std::string(), {GeneralMidiFont}},
        {"one font", mine, {mine}},
        {"a list separated by : and ;, the unreadable left out", other + ":" + missing + ";" + mine + ":", {other, mine}},
        {"nothing readable", missing + ":" + Path("folder-that-is-not-there/x.sf2"), {}},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the original environment.
        const SoundFontsNamed named(c.Named);
        EXPECT_EQ(SoundFontsToLoad(), c.Loaded) << c.Description;
    }
}

// As without a sound device: the open fails, and so every play after it.
TEST_F(SoundFontChoiceTest, WithoutAReadableFontTheMusicDoesNotOpenAndWithTheUsersItPlays) {
    // The open command below names bg.mid without a folder, so the process has to stand in the
    // temporary one.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    ASSERT_TRUE(midi_test::WriteFile("bg.mid", midi_test::MidiBytes(2, 200)));
    MciDevice device;
    NotifyCounter receiver;
    std::string reply;
    {
        // The inner scope puts the variable back before the next block names a readable font.
        const SoundFontsNamed named(Path("missing.sf2"));
        EXPECT_NE(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
        EXPECT_NE(device.Send("play mid notify", reply, &receiver), MciSuccess);
    }
    {
        const SoundFontsNamed named(Path("mine.sf2"));
        ASSERT_EQ(device.Send("open bg.mid alias mid", reply, &receiver), MciSuccess);
        ASSERT_EQ(device.Send("play mid notify", reply, &receiver), MciSuccess);
        // qWaitFor runs the event loop while it waits, which the receiver needs to be handed its
        // event; a plain sleep would leave Count at 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.Count == 1; }, 12000)) << "the piece did not play to its end";
        device.Send("close mid", reply, &receiver);
    }
    // Leaves the temporary folder before the fixture removes it.
    QDir::setCurrent(previous);
}

}  // namespace
