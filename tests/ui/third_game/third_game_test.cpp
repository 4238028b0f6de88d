// SPDX-License-Identifier: GPL-3.0-or-later
// A third game is one more row in the table of games: it is in the menu,
// the settings and options take its number, it plays, and the log names it.
// A program of its own, so the other window tests keep their two games.
#include <gtest/gtest.h>

#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "game/game_kinds.h"
#include "game/pack_layout.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/results_recorder.h"
#include "ui/start_options.h"
#include "ui/start_settings.h"
#include "ui_fixture.h"

namespace {

// The first game's cards with the second game's target: a throw-away game.
const GameKind ThirdGame{static_cast<GameMode>(3), "游戏３", PackLayout::ItemPicture, true, 120, 145,
                         "目标框：框里是“%1”的图片，请找出同样的图片", SpokenName::SelectedCard};

struct ThirdGameTest : TableTest {
    static void SetUpTestSuite() { AddGameKind(ThirdGame); }
};

TEST_F(ThirdGameTest, IsInTheMenuTheSettingsTheOptionsAndTheLog) {
    QStringList ignored;
    StartSettings settings;
    EXPECT_EQ(SetStartSetting(settings, "game", "3"), std::nullopt);
    EXPECT_EQ(settings.Game, 3);
    const auto refused = SetStartSetting(settings, "game", "4");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains("1、2 或 3")) << refused->toStdString();
    QCommandLineParser parser;
    EXPECT_EQ(ReadStartOptions(parser, {"tesselka", "--game", "3"}).Settings.Game, 3);
    EXPECT_TRUE(parser.helpText().contains("游戏１、游戏２或游戏３")) << parser.helpText().toStdString();

    QTemporaryDir results;
    settings.Game = 3;
    Start(0, settings);
    const QList<QAction*> items = Menu(*Window, "游戏选择")->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2]->text(), "游戏３");
    EXPECT_TRUE(items[2]->isChecked()) << "the start setting chose it";
    EXPECT_EQ(Game().Mode, ThirdGame.Mode);
    EXPECT_TRUE(Table()->TargetPicture()->isVisible()) << "its target is shown as a picture";
    EXPECT_EQ(Card(1)->height(), 120);

    ResultsRecorder recorder(results.path(), "小明", "pc-1");
    recorder.Start();
    recorder.Follow(Table());
    recorder.Settle();
    Answer(*Window, true);
    recorder.Settle();
    QFile log(recorder.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].split(',').value(3), "3") << lines[1].toStdString();

    items[0]->trigger();
    EXPECT_FALSE(items[2]->isChecked());
    EXPECT_TRUE(items[0]->isChecked());
}

}  // namespace
