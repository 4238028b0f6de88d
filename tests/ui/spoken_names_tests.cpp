// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken names in the real window, on SDL's dummy audio driver: which
// pack file is played for which round and selection, on a channel that the
// answer sounds do not share, the F3 switch and its note, and packs whose
// names are missing or broken staying silent without a box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

#include "platform/gbk_text.h"
#include "platform/sound_player.h"
#include "platform/spoken_name_player.h"
#include "support/private_session_bus.h"
#include "support/wave_fixture.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/spoken_names.h"
#include "ui/spoken_names_wiring.h"
#include "ui/ui_fixture.h"

namespace {

// Long enough to still be speaking while a test looks, short enough to end.
constexpr double NameSeconds = 3;

void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qsizetype(bytes.size())), qsizetype(bytes.size()));
}

// The pack file expected for a name: its line in the fixture's catalogue.
std::string SpokenFileOf(const QString& name) {
    const std::vector<QString> items = ContentDir::DefaultItems();
    const auto found = std::find(items.begin(), items.end(), name);
    EXPECT_NE(found, items.end()) << name.toStdString();
    return "image\\s" + std::to_string(found - items.begin() + 1) + ".wav";
}

struct SpokenNamesTest : TableTest {
    void SetUp() override {
        for (std::size_t item = 1; item <= ContentDir::DefaultItems().size(); ++item)
            WriteFile(Content.Path(QString("image/s%1.wav").arg(item)), wave_fixture::ToneWave(NameSeconds, 200 + 50 * item));
    }
    void TearDown() override {
        StopSpokenName();
        TableTest::TearDown();
    }
    // A key pressed on the window, as the user presses it: shortcuts first.
    void Key(int key) {
        QTest::keyClick(Window->windowHandle(), Qt::Key(key));
        QCoreApplication::processEvents();
    }
    // What speaks once the name asked for last has been read and started.
    std::string Speaking() {
        QCoreApplication::processEvents();
        WaitForSpokenNameWorker();
        return SpokenNamePlaying();
    }
    std::string Silenced() {
        StopSpokenName();
        return Speaking();
    }
    QString TargetName() const { return FromGbk(Game().TargetName); }
    QString CardName(int slot) const { return FromGbk(Card(slot)->Name); }
};

TEST_F(SpokenNamesTest, TheFirstGameSaysTheTargetAtTheDealAndOnROrAClickOnItsName) {
    Start(1);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName()));

    EXPECT_EQ(Silenced(), "");
    Key(Qt::Key_R);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName()));

    Silenced();
    const QPoint label = Table()->TargetNameLabel()->geometry().center();
    Mouse->Move(label);
    Mouse->Press(label);
    Mouse->Release(label);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName()));

    // The cards are pictures here: selecting one says nothing.
    Silenced();
    Key(Qt::Key_3);
    EXPECT_EQ(Table()->PickedSlot(), 3);
    EXPECT_EQ(Speaking(), "");

    Key(Qt::Key_F2);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName())) << "the next deal's target";
    EXPECT_TRUE(Boxes.Boxes().empty());
}

// R asks for the round on the table: once a deal has failed, or a page lies
// over the table, there is none, and the last target's name is not said.
TEST_F(SpokenNamesTest, RSaysNothingWhenNoRoundIsAsked) {
    Start(1);
    for (int n = 1; n <= 7; ++n) Content.Remove(QString("image/%1.jpg").arg(n));
    Key(Qt::Key_F2);
    ASSERT_FALSE(Game().RoundActive);
    Boxes.Boxes().clear();
    Silenced();
    Key(Qt::Key_R);
    EXPECT_EQ(Speaking(), "") << "the failed deal's target was never shown";
    const QPoint label = Table()->TargetNameLabel()->geometry().center();
    Mouse->Move(label);
    Mouse->Press(label);
    Mouse->Release(label);
    EXPECT_EQ(Speaking(), "") << "the label asks for F2, not for a name";
}

// --no-speech, or speech=false in the settings file: the names start off,
// and F3 still brings them back.
TEST_F(SpokenNamesTest, TheStartSettingSwitchesThemOffUntilF3) {
    StartSettings settings;
    settings.Speech = false;
    Start(1, settings);
    EXPECT_EQ(Speaking(), "");
    Key(Qt::Key_F2);
    EXPECT_EQ(Speaking(), "") << "off for every deal";
    Key(Qt::Key_F3);
    Key(Qt::Key_F2);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName()));
}

TEST_F(SpokenNamesTest, TheSecondGameSaysTheCardSelectedOrLiftedNeverTheTarget) {
    Start(2);
    EXPECT_EQ(Speaking(), "") << "the target is a picture; its name would give the answer away";
    Key(Qt::Key_R);
    EXPECT_EQ(Speaking(), "");

    Key(Qt::Key_3);
    EXPECT_EQ(Speaking(), SpokenFileOf(CardName(3)));
    Key(Qt::Key_Right);
    EXPECT_EQ(Speaking(), SpokenFileOf(CardName(4))) << "a new name stops the one speaking";
    Key(Qt::Key_Escape);

    Silenced();
    Mouse->Move(CardCentre(1));  // lifted under the pointer, no button held
    EXPECT_EQ(Speaking(), SpokenFileOf(CardName(1)));
    EXPECT_TRUE(Boxes.Boxes().empty());
}

TEST_F(SpokenNamesTest, AnAnswersSoundAndANameSoundTogetherNeitherCuttingTheOther) {
    Start(2);
    Key('0' + WrongSlot());
    const std::string wrongName = Speaking();
    ASSERT_EQ(wrongName, SpokenFileOf(CardName(WrongSlot())));
    Key(Qt::Key_Return);
    EXPECT_EQ(SoundPlaying(), ":/sounds/CHU.wav");
    EXPECT_EQ(Speaking(), wrongName) << "the answer's sound cut the name off";

    Key('0' + TargetSlot());
    EXPECT_EQ(Speaking(), SpokenFileOf(CardName(TargetSlot())));
    EXPECT_EQ(SoundPlaying(), ":/sounds/CHU.wav") << "the name cut the answer's sound off";
}

TEST_F(SpokenNamesTest, F3SwitchesTheNamesWithANoteThenTheScoreComesBack) {
    Start(1);
    Answer(*Window, false);
    const QString score = Status();
    ASSERT_FALSE(score.isEmpty());
    Silenced();

    Key(Qt::Key_F3);
    EXPECT_TRUE(Status().startsWith("读名字：关")) << Status().toStdString();
    EXPECT_FALSE(Window->Names()->IsOn());
    Key(Qt::Key_F2);
    Key(Qt::Key_R);
    EXPECT_EQ(Speaking(), "");
    QTest::qWait(3000);
    EXPECT_EQ(Status(), score);

    Key(Qt::Key_F3);
    EXPECT_TRUE(Status().startsWith("读名字：开")) << Status().toStdString();
    Key(Qt::Key_R);
    EXPECT_EQ(Speaking(), SpokenFileOf(TargetName()));

    // A start option switches them off through the same setter.
    Window->Names()->SetOn(false);
    EXPECT_EQ(Speaking(), "") << "switching off stops the name speaking";
    Key(Qt::Key_F2);
    EXPECT_EQ(Speaking(), "");
}

// Names as long as a pack may have them: still speaking long after whatever
// a test does next, unless something stops them.
struct LongSpokenNamesTest : SpokenNamesTest {
    void SetUp() override {
        for (std::size_t item = 1; item <= ContentDir::DefaultItems().size(); ++item)
            WriteFile(Content.Path(QString("image/s%1.wav").arg(item)),
                      wave_fixture::ToneWave(9.5, 200 + 50 * item, 8000));
    }
};

// A page over the table or another game ends what the name was about: it
// must not go on over the page or into the next game's silence.
TEST_F(LongSpokenNamesTest, ANameStopsWhenAPageComesOverTheTableOrTheGameChanges) {
    struct Case {
        const char* What;
        int Game;
        int SelectedSlot;  // 游戏２ says a selected card; 0 for 游戏１'s target at the deal
        std::function<void(MainWindow&)> Then;
    };
    const std::vector<Case> cases = {
        {"主板 from 硬件学习 over 游戏１", 1, 0, [](MainWindow& window) { ShowTopic(window, 1); }},
        {"硬盘 from the popup over 游戏１", 1, 0, [](MainWindow& window) { PopupTopicItem(window, 4)->trigger(); }},
        {"CPU from 硬件学习 over 游戏２", 2, 3, [](MainWindow& window) { ShowTopic(window, 2); }},
        {"优盘, the last topic, from the popup over 游戏２", 2, 3,
         [](MainWindow& window) { PopupTopicItem(window, 10)->trigger(); }},
        {"游戏２ chosen while 游戏１'s target speaks", 1, 0, [](MainWindow& window) { ChooseGame(window, 2); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.What);
        Start(test.Game);
        if (test.SelectedSlot) Key('0' + test.SelectedSlot);
        ASSERT_NE(Speaking(), "") << "no name speaking to be stopped";
        test.Then(*Window);
        EXPECT_EQ(Speaking(), "");
        EXPECT_TRUE(Boxes.Boxes().empty()) << Boxes.Texts().join(" | ").toStdString();
        CloseWindow(*Window);
        Window.reset();
    }
}

TEST_F(LongSpokenNamesTest, ANameStopsBeforeTheClosingSummary) {
    Start(1);
    Answer(*Window, false);
    Key(Qt::Key_R);
    ASSERT_EQ(Speaking(), SpokenFileOf(TargetName()));
    std::optional<std::string> duringSummary;
    Boxes.WhileShown([&] { duringSummary = SpokenNamePlaying(); });
    CloseWindow(*Window);
    Window.reset();
    ASSERT_TRUE(duringSummary.has_value()) << "no summary was shown";
    EXPECT_EQ(*duringSummary, "") << "the name went on under the summary";
}

// A table and its spoken names on a session bus of the test's own, where the
// desktop's real accessibility bus runs and a screen reader says when it
// starts and ends. (Qt's own accessibility, which follows that bus too,
// stays off on the offscreen platform: the smoke test spoken-names.
// accessibility-on has it on.)
struct SpokenNamesBesideAScreenReader : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    PrivateSessionBus Bus;
    std::unique_ptr<CardTable> Table;
    SpokenNames* Names = nullptr;

    void SetUp() override {
        for (std::size_t item = 1; item <= ContentDir::DefaultItems().size(); ++item)
            WriteFile(Content.Path(QString("image/s%1.wav").arg(item)), wave_fixture::ToneWave(NameSeconds, 300 + 40 * item));
        Bus.StartAccessibilityBus();
    }
    void TearDown() override {
        StopSpokenName();
        Table.reset();
    }
    // The status is read when the names are made: set it first.
    void PlayGameOne() {
        Table = std::make_unique<CardTable>();
        Names = new SpokenNames(Table.get(), Bus.Connect("program"));
        FollowTable(*Names, *Table);
        Table->show();
        Table->PlayGame(GameMode::Game1);
    }
    void ScreenReaderRuns(bool runs) {
        ASSERT_EQ(Bus.SetScreenReaderEnabled(runs), "");
        // Followed over the bus: the names learn it a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Names->IsOn() == !runs; }, 5000))
            << "the names did not follow the screen reader";
    }
    std::string Speaking() {
        QCoreApplication::processEvents();
        WaitForSpokenNameWorker();
        return SpokenNamePlaying();
    }
    // What the next deal says, and what its target's name is.
    std::pair<std::string, std::string> ADeal() {
        StopSpokenName();
        Table->Deal();
        return {Speaking(), Target()};
    }
    std::string Target() const { return SpokenFileOf(FromGbk(Table->Game().TargetName)); }
};

TEST_F(SpokenNamesBesideAScreenReader, AreOffOnlyWhileItRuns) {
    ASSERT_EQ(Bus.SetScreenReaderEnabled(false), "");
    PlayGameOne();
    EXPECT_EQ(Speaking(), Target()) << "the accessibility bus on, no screen reader";

    ScreenReaderRuns(true);
    EXPECT_FALSE(Names->IsOn());
    EXPECT_EQ(Speaking(), "") << "the name went on under the screen reader that started";
    EXPECT_EQ(ADeal().first, "");
    Names->RepeatTarget();
    EXPECT_EQ(Speaking(), "");

    ScreenReaderRuns(false);
    EXPECT_TRUE(Names->IsOn());
    const auto [said, target] = ADeal();
    EXPECT_EQ(said, target);
}

TEST_F(SpokenNamesBesideAScreenReader, AreOffFromTheStartWhenItRunsAlready) {
    ASSERT_EQ(Bus.SetScreenReaderEnabled(true), "");
    PlayGameOne();
    EXPECT_EQ(Speaking(), "") << "the first deal spoke over the screen reader";
}

// --no-speech, speech=false and F3 all end in SetOn: the teacher's choice
// holds whatever the screen reader does afterwards.
TEST_F(SpokenNamesBesideAScreenReader, TheTeachersChoiceWins) {
    ASSERT_EQ(Bus.SetScreenReaderEnabled(true), "");
    PlayGameOne();
    Names->SetOn(true);
    const auto [said, target] = ADeal();
    EXPECT_EQ(said, target) << "switched on while the screen reader runs";

    Names->SetOn(false);
    ASSERT_EQ(Bus.SetScreenReaderEnabled(false), "");
    QTest::qWait(300);
    EXPECT_FALSE(Names->IsOn());
    EXPECT_EQ(ADeal().first, "") << "switched off, the screen reader ending switched them on again";
}

// Spoken names are optional: whatever is wrong with them, the game plays on
// in silence and says nothing; the pack check tells the teacher.
TEST(SpokenNamesOfABrokenPack, AreSilentWithoutABox) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing", ""},
        {"not a recording", std::string("RIFF\x24\0\0\0WAVEjunk", 16)},
        {"cut inside its data", wave_fixture::ToneWave(1, 440).substr(0, 2000)},
        {"longer than 10 s", wave_fixture::ToneWave(10.5, 440, 8000)},
        {"above 2 MiB", wave_fixture::ToneWave(12, 440, 96000)},
    };
    for (const auto& [fault, bytes] : cases) {
        SCOPED_TRACE(fault);
        ContentDir content;
        RecordedHost host;
        RecordedBoxes boxes;
        for (std::size_t item = 1; item <= ContentDir::DefaultItems().size(); ++item)
            if (!bytes.empty()) WriteFile(content.Path(QString("image/s%1.wav").arg(item)), bytes);
        std::unique_ptr<MainWindow> window = StartedWindow();
        boxes.Boxes().clear();
        ChooseGame(*window, 1);
        QCoreApplication::processEvents();
        WaitForSpokenNameWorker();
        EXPECT_EQ(SpokenNamePlaying(), "");
        EXPECT_TRUE(window->Table()->Game().RoundActive);
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(" | ").toStdString();
        CloseWindow(*window);
    }
}

}  // namespace
