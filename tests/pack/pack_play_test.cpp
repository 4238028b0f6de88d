// SPDX-License-Identifier: GPL-3.0-or-later
// Packs played by the rules core with the real picture loader: a pack made
// by tesselka-pack deals its own items with their own pictures, and a
// catalogue in UTF-8 with its byte-order mark deals and judges exactly as
// its GBK twin.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <set>
#include <string>
#include <vector>

#include "support/colour_near.h"
#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "game/judging.h"
#include "game/table_layout.h"
#include "game/random_source.h"
#include "pack/pack_fixture.h"
#include "pack/photo_fixture.h"
#include "platform/gbk_text.h"
#include "formats/picture.h"

namespace {

// Plays inside a pack folder, as the program does in its working directory.
class InsidePack {
public:
    // The current folder belongs to the whole process, so relative paths everywhere resolve inside
    // the pack until this object goes. The old folder is saved before the change.
    explicit InsidePack(const QString& folder) : Previous_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    // Restoring in the destructor also covers a test that an ASSERT leaves early.
    ~InsidePack() { QDir::setCurrent(Previous_); }

private:
    QString Previous_;
};

struct PlacedCard {
    int Slot;
    std::string Path;
    // Holds GBK bytes, so it goes through FromGbk before it is compared with a QString.
    std::string Name;
    bool operator==(const PlacedCard&) const = default;
};

struct DealtRound {
    // Kept in the order the cards were dealt, and equality compares that order too.
    std::vector<PlacedCard> Cards;
    std::string TargetName;
    std::string TargetPicture;
    bool operator==(const DealtRound&) const = default;
};

// Starts the game and deals one round from a fixed seed, loading each card's
// picture the way the table does.
DealtRound DealFrom(GameState& game, GameMode mode, std::uint32_t seed) {
    DealtRound round;
    // Seeding comes before both StartGame and DealRound, so the same seed and mode repeat the same
    // deal.
    SeedRandom(seed);
    StartGame(game, mode);
    DealRound(game, [&](int slot, const std::string& path, const std::string& name) {
        const QImage picture = LoadPicture(path);
        // The expected size follows the mode: square pictures in Game1, taller ones in Game2,
        // matching the two sizes WriteItems makes.
        EXPECT_EQ(picture.size(), mode == GameMode::Game1 ? QSize(120, 120) : QSize(120, 145)) << path;
        round.Cards.push_back({slot, path, name});
    });
    round.TargetName = game.TargetName;
    round.TargetPicture = TargetPicturePath(game);
    return round;
}

QRgb CentreOf(const std::string& path) {
    const QImage picture = LoadPicture(path);
    // One pixel is enough because each photo is told by its colour; a 120 by 145 picture is read
    // at (60, 72). JPEG does not keep colours exactly, so callers compare with Near.
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}


TEST(PackPlay, AMadePackDealsItsItemsWithTheirOwnPictures) {
    QTemporaryDir dir;
    WritePhotos(dir.filePath("photos"), FivePhotos());
    // The real tool runs and is waited for. Nothing below makes sense without its pack, hence
    // ASSERT.
    ASSERT_EQ(QProcess::execute(TESSELKA_PACK, {"make", dir.filePath("photos"), dir.filePath("pack")}), 0);
    // Declared after dir, so it is destroyed first and the process has left the folder before that
    // is deleted.
    const InsidePack inside(dir.filePath("pack"));
    GameState game;
    for (const GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            const DealtRound round = DealFrom(game, mode, seed);
            std::set<QString> shown;
            for (const PlacedCard& card : round.Cards) {
                const QString name = FromGbk(card.Name);
                shown.insert(name);
                if (mode == GameMode::Game1) {
                    EXPECT_TRUE(Near(CentreOf(card.Path), ColourOfItem(name))) << card.Path;
                }
            }
            const QStringList names = FivePhotoNamesInOrder();
            // The set drops repeats, so this proves that each item appears at least once and no
            // other name does, not how many cards each has.
            EXPECT_EQ(shown, std::set<QString>(names.begin(), names.end()));
            EXPECT_TRUE(Near(CentreOf(round.TargetPicture), ColourOfItem(FromGbk(round.TargetName))));
        }
    }
}

// The outcomes of dropping each dealt card on the frame in turn.
std::vector<DropOutcome> DropEachCard(GameState& game, const DealtRound& round) {
    // The frame takes Game1's height whichever mode dealt the cards. Both twins are judged against
    // the same frame, so their outcomes can still be compared.
    const Rect frame{TableLayout::TargetFrame.Left, TableLayout::TargetFrame.Top, TableLayout::TargetFrame.Width,
                     KindOf(GameMode::Game1).FrameHeight};
    const Rect onFrame{300, 30, 120, 120};
    std::vector<DropOutcome> outcomes;
    for (const PlacedCard& card : round.Cards) {
        // A drop can end the round, so there may be fewer outcomes than cards.
        if (!game.RoundActive) break;
        outcomes.push_back(JudgeDrop(game, frame, onFrame, card.Name).value());
    }
    return outcomes;
}

TEST(PackPlay, AMarkedUtf8CatalogueDealsAndJudgesAsItsGbkTwin) {
    const QStringList names = {"主板", "CPU", "内存条", "硬盘", "光驱", "软驱和软盘"};
    const FixturePack gbkPack, utf8Pack;
    // The constructor has already written five items; this replaces them and adds files for a
    // sixth.
    WriteItems(gbkPack, names, GbkCatalogue(names));
    WriteItems(utf8Pack, names, Utf8MarkedCatalogue(names));
    for (const GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(seed);
            GameState gbkGame, utf8Game;
            DealtRound gbkRound, utf8Round;
            {
                // Each deal has its own block, so the first pack's folder is left before the
                // second is entered.
                const InsidePack inside(gbkPack.Root());
                gbkRound = DealFrom(gbkGame, mode, seed);
            }
            {
                const InsidePack inside(utf8Pack.Root());
                utf8Round = DealFrom(utf8Game, mode, seed);
            }
            // Names are compared as bytes, so this holds only if the UTF-8 names were turned into
            // the same GBK bytes as the twin's.
            EXPECT_EQ(utf8Round, gbkRound);
            EXPECT_TRUE(names.contains(FromGbk(utf8Round.TargetName)));
            EXPECT_EQ(DropEachCard(utf8Game, utf8Round), DropEachCard(gbkGame, gbkRound));
            // Relies on the drops in the line above, which change both games: going through the
            // cards gives exactly one right answer.
            EXPECT_EQ(utf8Game.RightCount, 1);
        }
    }
}

TEST(PackPlay, AMarkedCatalogueIsReadAsUtf8AndAnyOtherAsGbk) {
    struct Case {
        std::string Fault;
        std::string File;
        std::vector<std::string> Entries;
    };
    const std::string gbkBoard = ToGbk("主板"), gbkDisk = ToGbk("硬盘");
    // Both CR LF and a bare LF end a line. An empty line in the middle stays as an empty entry,
    // while a final line end adds none. After the mark, a character GBK lacks and a byte that is
    // not UTF-8 each become one question mark, and the rest of the name is kept.
    const std::vector<Case> cases = {
        {"marked UTF-8", "\xEF\xBB\xBF主板\r\n硬盘\n", {gbkBoard, gbkDisk}},
        {"a character GBK lacks", "\xEF\xBB\xBF主板😀\r\n", {gbkBoard + "?"}},
        {"a byte that is not UTF-8", "\xEF\xBB\xBF主\xFF板\r\n", {ToGbk("主") + "?" + ToGbk("板")}},
        {"only the mark", "\xEF\xBB\xBF", {}},
        {"the mark after the start", "A\r\n\xEF\xBB\xBF主板", {"A", "\xEF\xBB\xBF主板"}},
        {"UTF-8 without the mark stays bytes", "主板\r\n", {"主板"}},
        {"GBK", gbkBoard + "\r\n\r\n" + gbkDisk, {gbkBoard, "", gbkDisk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fault);
        EXPECT_EQ(CatalogueNamesOf(c.File).ToVector(), c.Entries);
    }
}

}  // namespace
