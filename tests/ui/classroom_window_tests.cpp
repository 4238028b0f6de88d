// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's start: a game chosen at start, the music off, a kiosk only
// the teacher closes, full screen, and the frame for the back of the class.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <optional>

#include "table/frame_shape.h"
#include "table/picture_widget.h"
#include "ui/card_picking.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui_fixture.h"

namespace {

struct ClassroomTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
};

TEST_F(ClassroomTest, AGameAndTheMusicOffAreSetForTheStart) {
    for (const int game : {1, 2}) {
        StartSettings settings;
        settings.Game = game;
        settings.Music = false;
        auto window = StartedWindow(settings);
        EXPECT_EQ(HostRecord.Pauses.back(), 3000) << "start-up as always";
        EXPECT_EQ(window->Table()->Game().Mode, game == 1 ? GameMode::Game1 : GameMode::Game2);
        EXPECT_TRUE(GameItem(*window, game)->isChecked());
        EXPECT_FALSE(window->Table()->PageShown());
        EXPECT_TRUE(Menu(*window, "背景设置")->menuAction()->isEnabled());
        EXPECT_EQ(window->Music()->Item()->text(), "开启音乐");
        EXPECT_FALSE(window->Music()->Looping());
        // The music device is not asked to play, so it has nothing to complain of yet.
        EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join('|').toStdString();
        CloseWindow(*window);
    }
}

TEST_F(ClassroomTest, AKioskIgnoresTheWindowManagersCloseAndEndsWithTheTeachersKeys) {
    StartSettings settings;
    settings.Kiosk = true;
    settings.Game = 1;
    auto window = StartedWindow(settings);
    EXPECT_TRUE(window->isFullScreen());
    Boxes.Boxes().clear();
    Answer(*window, true);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible()) << "a pupil's close (the title bar, Alt+F4) leaves the class playing";
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    QTest::keyClick(window->windowHandle(), Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen()) << "a kiosk stays full screen";
    QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Boxes.Texts(), QStringList{"你做对了1题，做错了0题  得分：10"});
}

// A box the pupil left open (the name box, an error box) holds the keys:
// the teacher's still end the kiosk, the box first, then the window with its
// summary.
TEST_F(ClassroomTest, TheTeachersKeysEndAKioskFromAnOpenBox) {
    StartSettings settings;
    settings.Kiosk = true;
    settings.Game = 1;
    auto window = StartedWindow(settings);
    Answer(*window, true);
    Boxes.Boxes().clear();
    QDialog box(window.get());
    box.setModal(true);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    QTest::keyClick(&box, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Boxes.Texts(), QStringList{"你做对了1题，做错了0题  得分：10"});
    // The summary is given once, whatever closes the window after it.
    window->close();
    EXPECT_EQ(Boxes.Texts().size(), 1);
}

// The frame for the back of the class follows the window: whenever it fills
// the screen, unless the teacher set the frame either way.
TEST_F(ClassroomTest, TheFrameIsTheHighContrastOneWhileTheWindowFillsTheScreen) {
    struct FrameCase {
        const char* Name;
        bool FullScreenAtStart;
        std::optional<bool> HighContrast;
        bool AtStart, AfterF11, AfterF11Again;
    };
    const FrameCase cases[] = {
        {"a window, F11 and back", false, std::nullopt, false, true, false},
        {"full screen at start, F11 and back", true, std::nullopt, true, false, true},
        {"high contrast always", false, true, true, true, true},
        {"high contrast never", true, false, false, false, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartSettings settings;
        settings.FullScreen = c.FullScreenAtStart;
        settings.HighContrast = c.HighContrast;
        auto window = StartedWindow(settings);
        const FrameShape* frame = window->Table()->TargetFrame();
        EXPECT_EQ(frame->HighContrast(), c.AtStart);
        for (const bool expected : {c.AfterF11, c.AfterF11Again}) {
            QTest::keyClick(window->windowHandle(), Qt::Key_F11);
            QTest::qWait(50);
            EXPECT_EQ(frame->HighContrast(), expected) << "full screen: " << window->isFullScreen();
        }
        CloseWindow(*window);
    }
}

// With review dealing on, an item the pupil confused is dealt again within
// a few rounds; off, as without the setting, the table has no review state.
TEST_F(ClassroomTest, ReviewDealingBringsAConfusedItemBack) {
    std::vector<QString> thirty;
    for (int n = 1; n <= 30; ++n) thirty.push_back(QString("部件%1").arg(n));
    const ContentDir many(thirty);  // a uniform deal would meet an item again only now and then
    StartSettings settings;
    settings.Game = 1;
    settings.Review = true;
    auto window = StartedWindow(settings);
    CardTable* table = window->Table();
    ASSERT_TRUE(table->Game().Review);
    const std::int32_t confused = table->Game().TargetItem;
    Answer(*window, false);
    bool back = false;
    for (int deal = 0; deal < 3 && !back; ++deal) {
        table->Deal();
        const auto& items = table->Game().DealtItems;
        back = std::find(items.begin(), items.end(), confused) != items.end();
    }
    EXPECT_TRUE(back) << "item " << confused << " did not come back";
    CloseWindow(*window);
    EXPECT_FALSE(StartedWindow({})->Table()->Game().Review);
}

// Without a kiosk the teacher's keys are nobody's: the window closes as ever.
TEST_F(ClassroomTest, OutsideAKioskTheTeachersKeysDoNothing) {
    auto window = StartedWindow({});
    QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    CloseWindow(*window);
    EXPECT_FALSE(window->isVisible());
}

// F11: the window fills the screen with the table in the middle of a dark
// margin, and comes back as the fixed window it was.
TEST_F(ClassroomTest, F11FillsTheScreenAndGivesTheWindowBack) {
    auto window = StartedWindow({});
    ChooseGame(*window, 1);
    const QSize windowSize = window->size();
    QTest::keyClick(window->windowHandle(), Qt::Key_F11);
    QTest::qWait(50);
    ASSERT_TRUE(window->isFullScreen());
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->geometry(), screen);
    CardTable* table = window->Table();
    const QRect tableOnScreen(table->mapTo(window.get(), QPoint(0, 0)), table->size());
    EXPECT_EQ(table->size(), QSize(685, 423)) << "the table keeps its size in table pixels";
    const QRect stage = window->centralWidget()->geometry();
    EXPECT_LE(std::abs(tableOnScreen.center().x() - stage.center().x()), 4);
    EXPECT_LE(std::abs(tableOnScreen.center().y() - stage.center().y()), 4);
    const QImage shot = window->grab().toImage();
    const QColor margin = shot.pixelColor(stage.left() + 2, stage.top() + 2);
    EXPECT_LT(margin.lightness(), 40) << "the margin is plain dark";
    EXPECT_EQ(shot.pixelColor(stage.right() - 2, stage.bottom() - 2), margin);
    // The status bar spans the screen and still shows the score.
    EXPECT_EQ(window->statusBar()->width(), screen.width());

    QTest::keyClick(window->windowHandle(), Qt::Key_F11);
    QTest::qWait(50);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->size(), windowSize);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed window again";
    CloseWindow(*window);
}

// WCAG's contrast ratio of two colours.
double Luminance(QColor colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of a band of a picture: the rectangle less its inside.
QColor MeanOfBand(const QImage& image, QRect outer, int width) {
    const QRect inner = outer.adjusted(width, width, -width, -width);
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue();
            ++count;
        }
    return QColor(int(r / count), int(g / count), int(b / count));
}

// The frame and the pick's outline, measured in a grab of the table against
// what lies round them: the default table and the sample pack's backgrounds.
TEST_F(ClassroomTest, TheHighContrastFrameStandsOutOnEveryBackground) {
    StartSettings settings;
    settings.HighContrast = true;
    settings.Game = 1;
    auto window = StartedWindow(settings);
    CardTable* table = window->Table();
    const QRect frame = table->TargetFrame()->geometry();
    QTest::keyClick(window->windowHandle(), Qt::Key_1);
    ASSERT_EQ(table->PickedSlot(), 1);
    const QRect card = table->DragCard()->geometry();
    for (const char* background : {"", "bg1.jpg", "bg2.jpg", "bg3.jpg", "bg.jpg"}) {
        SCOPED_TRACE(background);
        if (*background) {
            const QString copy = Content.Path(QString("image/") + background);
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(QString(SAMPLE_PACK_DIR "/image/") + background, copy));
            table->ShowBackground(std::string("image\\") + background);
        }
        const QImage shot = table->grab().toImage();
        const QColor band = MeanOfBand(shot, frame, FrameShape::HighContrastWidth);
        const QColor behind = MeanOfBand(shot, frame.adjusted(-6, -6, 6, 6), 6);
        EXPECT_GE(Contrast(band, behind), 3.0) << band.name().toStdString() << " on " << behind.name().toStdString();
        // Every pixel of the band, not only their mean.
        EXPECT_EQ(band, QColor(Qt::black));
        // The pick's outline: its outer line as wide, against the table round the card.
        const QColor line = MeanOfBand(shot, card, SelectionOutline::HighContrastLine);
        const QColor round = MeanOfBand(shot, card.adjusted(-6, -6, 6, 6), 6);
        EXPECT_GE(Contrast(line, round), 3.0) << line.name().toStdString() << " on " << round.name().toStdString();
    }
    CloseWindow(*window);
}


// What a zoom makes larger besides the table's places: the lines of the
// frame for the back of the class and of the pick's outline (table pixels
// wide), the target's name, the menu bar's, a box's and the status bar's
// text, and the places a screen reader is told. Back at 1x everything is
// as the desktop has it.
TEST_F(ClassroomTest, TheLinesTextAndAccessiblePlacesFollowTheZoom) {
    StartSettings settings;
    settings.HighContrast = true;
    settings.Game = 1;
    auto window = StartedWindow(settings);
    CardTable* table = window->Table();
    const auto pixels = [](const QFont& font) { return QFontInfo(font).pixelSize(); };
    const int menuAtOne = pixels(window->menuBar()->font());
    const int boxAtOne = pixels(QMessageBox().font());
    const int nameAtOne = pixels(table->TargetNameLabel()->font());
    QTest::keyClick(window->windowHandle(), Qt::Key_1);
    ASSERT_EQ(table->PickedSlot(), 1);
    for (const double zoom : {1.5, 2.0, 3.0, 1.0}) {
        SCOPED_TRACE(testing::Message() << zoom << "x");
        window->SetZoom(zoom);
        QCoreApplication::processEvents();
        const auto near = [zoom](int shown, int atOne) { return std::abs(shown - atOne * zoom) <= 1.0; };
        EXPECT_TRUE(near(pixels(window->menuBar()->font()), menuAtOne)) << pixels(window->menuBar()->font());
        EXPECT_TRUE(near(pixels(QMessageBox().font()), boxAtOne)) << pixels(QMessageBox().font());
        EXPECT_TRUE(near(pixels(table->TargetNameLabel()->font()), nameAtOne));
        EXPECT_EQ(window->statusBar()->height(), qRound(19 * zoom));
        // The frame's band and the outline's outer line, each 3 table pixels
        // wide: black all along, and the table shows just inside them.
        const QImage shot = table->grab().toImage();
        const int line = qRound(3 * zoom);
        for (const QRect& outlined : {table->TargetFrame()->geometry(), table->DragCard()->geometry()}) {
            EXPECT_EQ(MeanOfBand(shot, outlined, line), QColor(Qt::black)) << line << " pixels wide";
            EXPECT_NE(MeanOfBand(shot, outlined.adjusted(line, line, -line, -line), 1), QColor(Qt::black));
        }
        // A screen reader is told the third card, the frame and the deal
        // button where they are drawn, as large.
        const struct {
            QWidget* Control;
            QSize AtOne;
        } told[] = {
            {table->Card(3), {120, 120}}, {table->TargetFrame(), {121, 120}}, {table->DealButton(), {120, 120}}};
        for (const auto& control : told) {
            QAccessibleInterface* said = QAccessible::queryAccessibleInterface(control.Control);
            ASSERT_TRUE(said);
            EXPECT_EQ(said->rect(), QRect(control.Control->mapToGlobal(QPoint(0, 0)), control.Control->size()));
            const QSize zoomed(qRound(control.AtOne.width() * zoom), qRound(control.AtOne.height() * zoom));
            EXPECT_EQ(said->rect().size(), zoomed);
        }
    }
    // A page shown at 2x covers the whole zoomed table, and is told so.
    window->SetZoom(2.0);
    ShowTopic(*window, 1);
    ASSERT_TRUE(table->Page());
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(table->Page());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rect(), QRect(table->mapToGlobal(QPoint(0, 0)), QSize(1370, 846)));
    window->SetZoom(1.0);
    EXPECT_EQ(pixels(window->menuBar()->font()), menuAtOne);
    EXPECT_EQ(pixels(QMessageBox().font()), boxAtOne);
    CloseWindow(*window);
}

}  // namespace
