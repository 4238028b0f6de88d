// SPDX-License-Identifier: GPL-3.0-or-later
// A pack made by tesselka-pack from a folder of photos, played in the real
// window: the cards show the photos and carry their names, in a GBK pack and
// in its twin with a marked UTF-8 catalogue.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <sstream>

#include "../../tools/pack/pack_make.h"
#include "game/random_source.h"
#include "platform/gbk_text.h"
#include "table/picture_widget.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "support/colour_near.h"
#include "ui_fixture.h"

namespace {

struct Photo {
    QString Name;
    QColor Colour;
};

const Photo Photos[] = {{"主板", QColor(200, 40, 40)},
                        {"CPU", QColor(40, 200, 40)},
                        {"内存条", QColor(40, 40, 200)},
                        {"硬盘", QColor(200, 200, 40)},
                        {"显示器及显示卡", QColor(40, 200, 200)}};


// The photo a card or target picture shows, judged by its centre colour.
const Photo* PhotoShownBy(PictureWidget* picture) {
    const QColor centre = picture->Picture().pixelColor(60, 60);
    for (const Photo& photo : Photos)
        if (Near(centre, photo.Colour, 16)) return &photo;
    return nullptr;
}

struct MadePackWindowTest : ::testing::Test {
    QTemporaryDir Work;
    QString PreviousDir = QDir::currentPath();
    RecordedHost HostRecord{4242};
    RecordedBoxes Boxes;

    void SetUp() override {
        QDir(Work.path()).mkdir("photos");
        for (const Photo& photo : Photos) {
            QImage image(160, 90, QImage::Format_RGB32);  // wider than a card: fitted on white
            image.fill(photo.Colour);
            ASSERT_TRUE(image.save(Work.filePath("photos/" + photo.Name + ".png")));
        }
        std::ostringstream out, err;
        ASSERT_EQ(MakePack({Work.filePath("photos"), Work.filePath("pack"), SAMPLE_PACK_DIR, false}, out, err), 0)
            << err.str() << out.str();
        QDir::setCurrent(Work.filePath("pack"));
    }
    void TearDown() override { QDir::setCurrent(PreviousDir); }

    // Plays both games in the made pack and returns what the table showed:
    // per game, the target label's text and every card's name.
    std::vector<QStringList> PlayBothGames() {
        auto window = StartedWindow();
        std::vector<QStringList> shown;
        for (const int game : {1, 2}) {
            SeedRandom(77);
            ChooseGame(*window, game);
            CardTable& table = *window->Table();
            QStringList seen{table.TargetNameLabel()->text()};
            for (int slot = 1; slot <= 5; ++slot) {
                PictureWidget* card = table.Card(slot);
                seen << FromGbk(card->Name);
                EXPECT_EQ(card->height(), game == 1 ? 120 : 145);
                if (game == 1) {
                    const Photo* photo = PhotoShownBy(card);
                    EXPECT_TRUE(photo && photo->Name == FromGbk(card->Name))
                        << "card " << slot << " named " << FromGbk(card->Name).toStdString();
                }
            }
            if (game == 2) {
                const Photo* target = PhotoShownBy(table.TargetPicture());
                EXPECT_TRUE(target && target->Name == table.TargetNameLabel()->text());
            }
            shown.push_back(seen);
        }
        CloseWindow(*window);
        EXPECT_TRUE(Boxes.Boxes().empty()) << Boxes.Texts().join(" | ").toStdString();
        return shown;
    }
};

TEST_F(MadePackWindowTest, BothGamesDealThePhotosUnderTheirNamesAlsoFromAMarkedUtf8Catalogue) {
    const std::vector<QStringList> fromGbk = PlayBothGames();
    QStringList names;
    for (const Photo& photo : Photos) names << photo.Name;
    for (const QStringList& seen : fromGbk)
        for (const QString& name : seen) EXPECT_TRUE(names.contains(name)) << name.toStdString();

    // The same lines in the same order, in UTF-8 behind a byte-order mark.
    QFile catalogue("image/0.txt");
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    const QString lines = FromGbk(catalogue.readAll().toStdString());
    catalogue.close();
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalogue.write("\xEF\xBB\xBF" + lines.toUtf8());
    catalogue.close();
    EXPECT_EQ(PlayBothGames(), fromGbk) << "the marked UTF-8 twin deals and shows the same";
}

}  // namespace
