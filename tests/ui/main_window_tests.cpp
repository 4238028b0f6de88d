// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, layout, menus, topic pages, backgrounds, help,
// the error report and the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>

#include "table/clip_player.h"
#include "table/frame_shape.h"
#include "platform/host_services.h"
#include "formats/picture.h"
#include "table/picture_widget.h"
#include "table/table_page.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui/splash_window.h"
#include "ui/window_placement.h"
#include "support/colour_near.h"
#include "support/jpeg_fixture.h"
#include "unit/platform/jpeg_damage.h"
#include "ui_fixture.h"

namespace {

// The colour a picture control shows at its centre.
QColor CentreColour(PictureWidget* picture) {
    // Grabbing renders the control itself, so the tests judge what is painted, after any fitting
    // to the control's size, and not a pixel of the file. Callers that compare with a file's
    // colour allow a difference of 12, since JPEG does not keep colours exactly.
    const QImage image = picture->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}


// A new fixture is made for each test, so files removed from Content, recorded callbacks and boxes
// do not leak into the next one. Content is declared first and therefore destroyed last, after the
// two recorders.
struct MainWindowTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
};

TEST_F(MainWindowTest, StartUpLeavesTheWindowCoveredWithNoGameChosen) {
    auto window = StartedWindow();
    // Comparing the whole vector demands exactly one pause during start-up, of 3000 milliseconds;
    // a second pause would fail as surely as another length.
    EXPECT_EQ(HostRecord.Pauses, std::vector<int>{3000});
    EXPECT_EQ(window->Table()->Game().RightCount, 0);
    EXPECT_EQ(window->Table()->Game().WrongCount, 0);
    EXPECT_TRUE(BackgroundItem(*window, 1)->isChecked());
    EXPECT_FALSE(BackgroundItem(*window, 2)->isChecked() || BackgroundItem(*window, 3)->isChecked());
    EXPECT_FALSE(GameItem(*window, 1)->isChecked() || GameItem(*window, 2)->isChecked());
    // The menu can be used only while a game is shown, although one of its items already carries a
    // mark.
    EXPECT_FALSE(Menu(*window, "背景设置")->menuAction()->isEnabled());
    EXPECT_FALSE(BarItem(*window, "声音设置")->isVisible());
    // Caption and loop flag both stand at "on" although this folder has no bg.mid, so neither of
    // them tells whether music can be heard.
    EXPECT_EQ(window->Music()->Item()->text(), "关闭音乐");
    EXPECT_TRUE(window->Music()->Looping());
    EXPECT_TRUE(window->Table()->PageShown());
    ASSERT_TRUE(window->Table()->Page());
    // The page is a child of the table and must fill it to the edges, or the uncovered controls at
    // the rim would show and take clicks.
    EXPECT_EQ(window->Table()->Page()->geometry(), window->Table()->rect());
    EXPECT_TRUE(Near(CentreColour(window->Table()->Page()), ContentDir::ColourOf("image/b0.jpg"), 12));
    EXPECT_FALSE(window->Table()->AnswerClipTimer().isActive());
    EXPECT_EQ(window->Table()->Game().Mode, GameMode::None);
    // No bg.mid in this folder: the one message of the music device.
    EXPECT_EQ(Boxes.Texts(), QStringList{"音乐设备启用出错！"});
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Plain);
    CloseWindow(*window);
}

TEST_F(MainWindowTest, TheMusicMessageComesBeforeThePauseAndTheSplashGoesAfterIt) {
    // The test never deletes the splash: after SetSplash the window's start-up has to do it. The
    // QPointer turns null when the object is destroyed, which makes the later check possible
    // without touching a dead pointer.
    auto splash = new SplashWindow;
    splash->show();
    QPointer<SplashWindow> watched(splash);
    EXPECT_EQ(splash->size(), QSize(367, 265));
    EXPECT_EQ(splash->windowTitle(), "欢迎使用本软件");
    // The masked result is non-zero if even one of the hints is set, so this demands a splash
    // without a close button, system menu, minimize or maximize button.
    EXPECT_FALSE(splash->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(splash->HasPicture());
    size_t boxesAtPause = 0;
    bool splashUpDuringPause = false;
    // Start-up calls this in the middle of its work, which is the one moment to see what the user
    // sees while waiting. The lambda refers to local variables, so it must not be called once this
    // test body has ended.
    Host().Pause = [&](int) {
        boxesAtPause = Boxes.Boxes().size();
        splashUpDuringPause = watched && watched->isVisible();
    };
    MainWindow window;
    // The splash has to be handed over before StartUp, because the pause and the removal of the
    // splash both happen inside that call.
    window.SetSplash(splash);
    window.StartUp();
    EXPECT_EQ(boxesAtPause, 1u);
    EXPECT_TRUE(splashUpDuringPause);
    EXPECT_FALSE(watched) << "the splash is destroyed after the pause";
    CloseWindow(window);
}

TEST_F(MainWindowTest, TheRandomSourceIsSeededFromTheClock) {
    // Two runs with the same clock reading deal the same first round.
    std::vector<std::string> firstDeal;
    // Both runs use the seed the recorder starts with. If start-up did not seed again, the second
    // run would go on in the random sequence of the first and deal other cards.
    for (int run = 0; run < 2; ++run) {
        auto window = StartedWindow();
        ChooseGame(*window, 1);
        if (run == 0)
            firstDeal = window->Table()->Game().DealtNames;
        else
            EXPECT_EQ(window->Table()->Game().DealtNames, firstDeal);
        CloseWindow(*window);
    }
    // The seed has to change before the next window starts, since it is taken during start-up.
    HostRecord.Seed = 999;
    auto window = StartedWindow();
    ChooseGame(*window, 1);
    // This relies on seed 999 leading to another deal than the recorder's first seed. After a
    // change to the generator or the dealing, the two could coincide by chance, and another number
    // would be needed here.
    EXPECT_NE(window->Table()->Game().DealtNames, firstDeal);
    CloseWindow(*window);
}

TEST_F(MainWindowTest, LayoutMatchesTheTable) {
    auto window = StartedWindow();
    EXPECT_EQ(window->windowTitle(), "Tesselka　V1.0");
    // The central area is 433 high: 6 above the table, 423 for the table and 4 below. With the 19
    // of the status bar that makes 452. The width is 4 + 685 + 4 = 693.
    EXPECT_EQ(window->centralWidget()->height() + window->statusBar()->height(), 452);
    EXPECT_EQ(window->centralWidget()->width(), 693);
    EXPECT_EQ(window->statusBar()->height(), 19);
    // The menu bar's height comes from the desktop's font and style, so it is added as measured
    // and not as a fixed number.
    EXPECT_EQ(window->height(), 452 + window->menuBar()->height());
    EXPECT_EQ(window->Table()->size(), QSize(685, 423));
    EXPECT_EQ(window->Table()->Background()->geometry(), QRect(0, 0, 685, 423));
    // Until a game is chosen the frame is 121 high; the loop below shows it taking 120 or 145 from
    // the game.
    EXPECT_EQ(window->Table()->TargetFrame()->geometry(), QRect(280, 16, 121, 121));
    EXPECT_EQ(window->Table()->TargetNameLabel()->geometry(), QRect(290, 145, 103, 14));
    EXPECT_EQ(window->Table()->DealButton()->geometry(), QRect(16, 16, 120, 120));
    // The hidden target picture waits beside the frame at x = 160; the second game moves it to x =
    // 280, as checked after the loop.
    EXPECT_EQ(window->Table()->TargetPicture()->geometry(), QRect(160, 16, 120, 145));
    EXPECT_FALSE(window->Table()->TargetPicture()->isVisible());
    EXPECT_FALSE(window->Table()->AnswerClip()->isVisible());
    EXPECT_EQ(window->Table()->AnswerClip()->pos(), QPoint(511, 16));
    EXPECT_EQ(window->Table()->geometry(), QRect(4, 6, 685, 423));
    // The cards and the frame take the game's card height; the second game's
    // target picture lies on the frame.
    const int cardLefts[5] = {22, 152, 282, 412, 542};
    // The card lefts are 130 apart, a card of 120 and a gap of 10, so the fifth card ends at 542 +
    // 120 = 662, inside the table's 685. Game 2 comes last on purpose: the checks after the loop
    // need its layout.
    for (const auto& [game, height] : {std::pair{1, 120}, std::pair{2, 145}}) {
        ChooseGame(*window, game);
        EXPECT_EQ(window->Table()->TargetFrame()->geometry(), QRect(280, 16, 121, height)) << game;
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(window->Table()->Card(k)->geometry(), QRect(cardLefts[k - 1], 224, 120, height)) << game << k;
    }
    EXPECT_EQ(window->Table()->TargetPicture()->geometry(), QRect(280, 16, 120, 145));
    // Equal minimum and maximum sizes are how Qt fixes a window's size; the missing maximize
    // button alone would still let the user drag the border.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window must not be resizable";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->font().pixelSize(), 14);
    // The window font is the table's; the target's name takes the face cut
    // for the game's catalogue first (ui/table_face.h), at the window font's
    // size. The bars keep the desktop's fonts.
    QFont nameFont = window->font();
    // The catalogue's face goes in front of the window's families, which stay behind it as
    // fallback for characters it lacks. Without such a face the label simply has the window's
    // font.
    if (!window->Table()->NameFace().Family().isEmpty())
        nameFont.setFamilies(QStringList{window->Table()->NameFace().Family()} + window->font().families());
    EXPECT_EQ(window->Table()->TargetNameLabel()->font(), nameFont);
    // The casts give the three bars one common type, which the braced list needs. The second
    // comparison keeps the first one meaningful: were the window's font equal to the desktop's, a
    // bar that wrongly inherited it would go unnoticed.
    for (QWidget* bar : {static_cast<QWidget*>(window->menuBar()), static_cast<QWidget*>(window->statusBar()),
                         static_cast<QWidget*>(window->ScorePanel())}) {
        EXPECT_EQ(bar->font().toString(), QApplication::font(bar).toString()) << bar->metaObject()->className();
        EXPECT_NE(bar->font().toString(), window->font().toString()) << bar->metaObject()->className();
    }
    // Hidden entries are skipped because 声音设置 exists but is not visible after start-up.
    QStringList bar;
    for (QAction* item : window->menuBar()->actions())
        if (item->isVisible()) bar << item->text();
    EXPECT_EQ(bar, (QStringList{"硬件学习", "游戏选择", "背景设置", "关闭音乐", "使用帮助"}));
    // The menu bar's list and the popup are compared with the same list, order included, because
    // topics are addressed by their number from 1 to 10.
    QStringList topics, popup;
    for (QAction* item : Menu(*window, "硬件学习")->actions()) topics << item->text();
    for (QAction* item : window->TopicPopup()->actions()) popup << item->text();
    const QStringList expected{"主板", "CPU", "内存条", "硬盘", "显示器及显示卡", "打印机",
                               "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};
    EXPECT_EQ(topics, expected);
    EXPECT_EQ(popup, expected);
    CloseWindow(*window);
}

TEST_F(MainWindowTest, TheFrameInvertsItsOutlineAndLeavesItsInsideUnchanged) {
    auto window = StartedWindow();
    ChooseGame(*window, 1);  // uncover the table
    const QImage page = window->Table()->grab().toImage();
    // Hiding just the frame gives a second picture that differs from the first by nothing else, so
    // each pixel can be compared with what lies under the outline.
    window->Table()->TargetFrame()->hide();
    const QImage bare = window->Table()->grab().toImage();
    // The height is 120 here because game 1 is running. The last row is therefore 16 + 120 - 1 =
    // 135 and the last column 280 + 121 - 1 = 400.
    const QRect frame = QRect(280, 16, 121, 120);
    // Each channel becomes 255 minus itself, so (200, 40, 40) turns into (55, 215, 215). An
    // outline drawn this way stands out from most backgrounds, but hardly from a middle grey: 127
    // becomes 128.
    const auto inverted = [](QRgb pixel) { return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)); };
    // The four corners and one point on each side. Corners are where an outline drawn side by side
    // could be inverted twice, which would restore the old colour.
    for (const QPoint point : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                               QPoint(340, 16), QPoint(280, 70), QPoint(400, 70), QPoint(340, frame.bottom())})
        EXPECT_EQ(page.pixel(point), inverted(bare.pixel(point))) << point.x() << "," << point.y();
    // (281, 17) and (399, 134) are the inner neighbours of two corners, so the outline has to be
    // exactly one pixel thick there.
    for (const QPoint point : {QPoint(281, 17), QPoint(340, 70), QPoint(399, 134)})
        EXPECT_EQ(page.pixel(point), bare.pixel(point)) << point.x() << "," << point.y();
    CloseWindow(*window);
}

struct TopicCase {
    int Topic;
    const char* Picture;
};

TEST_F(MainWindowTest, TopicsFromEitherMenuShowTheirPageAndLeaveTheGame) {
    // Topics 1 and 10 are included because they read their page in another order than the rest; 2
    // and 5 stand for the ordinary ones.
    const TopicCase cases[] = {{1, "image/b1.jpg"}, {2, "image/b2.jpg"}, {5, "image/b5.jpg"}, {10, "image/b10.jpg"}};
    auto window = StartedWindow();
    for (const TopicCase& c : cases) {
        for (QAction* item : {TopicItem(*window, c.Topic), PopupTopicItem(*window, c.Topic)}) {
            // The game is chosen again for each item. Otherwise the second item would start from
            // the page the first one left, and nothing would show that it ends a game.
            ChooseGame(*window, 1);
            ASSERT_TRUE(GameItem(*window, 1)->isChecked());
            ASSERT_TRUE(Menu(*window, "背景设置")->menuAction()->isEnabled());
            item->trigger();
            EXPECT_TRUE(window->Table()->PageShown());
            ASSERT_TRUE(window->Table()->Page());
            EXPECT_TRUE(Near(CentreColour(window->Table()->Page()), ContentDir::ColourOf(c.Picture), 12)) << c.Picture;
            EXPECT_FALSE(GameItem(*window, 1)->isChecked() || GameItem(*window, 2)->isChecked());
            EXPECT_FALSE(Menu(*window, "背景设置")->menuAction()->isEnabled());
            EXPECT_EQ(window->Table()->Game().Mode, GameMode::None);
            // Topics are commands, not choices that stay marked, unlike the game and background
            // items.
            EXPECT_FALSE(item->isChecked());
        }
    }
    CloseWindow(*window);
}

TEST_F(MainWindowTest, ATopicWhileCoveredOnlyReplacesThePicture) {
    auto window = StartedWindow();
    PictureWidget* cover = window->Table()->Page();
    Content.Remove("image/b0.jpg");  // not read again while a cover exists
    ShowTopic(*window, 4);
    ShowTopic(*window, 7);
    // The same widget must still be there: its picture was exchanged in place. Building a new
    // cover would read image/b0.jpg, which is gone by now, and would add a second box to the count
    // below.
    EXPECT_EQ(window->Table()->Page(), cover);
    EXPECT_TRUE(Near(CentreColour(cover), ContentDir::ColourOf("image/b7.jpg"), 12));
    EXPECT_EQ(Boxes.Boxes().size(), 1u);  // only the music message
    CloseWindow(*window);
}

// The start page is a picture of the table's size, let go while a game is
// shown (the page, and its picture with it, are gone). It comes back under a
// topic whose page cannot be read, decoded again, and looks exactly as at
// the start: a start page full of detail, compared pixel for pixel.
TEST_F(MainWindowTest, TheStartPageIsLetGoDuringAGameAndComesBackTheSame) {
    // The picture has the table's own size, so no scaling blurs it. Neighbouring pixels differ,
    // for instance (10, 30) is red 10, green 300 % 251 = 49 and blue 90, so a shift or a second
    // scaling would show in the comparison.
    QImage detailed(TableLayout::InBorder.Width, TableLayout::InBorder.Height, QImage::Format_RGB32);
    for (int y = 0; y < detailed.height(); ++y)
        for (int x = 0; x < detailed.width(); ++x) detailed.setPixel(x, y, qRgb(x % 256, (x * y) % 251, (y * 3) % 256));
    const std::string jpeg = EncodeJpeg(detailed, 0);
    QFile file("image/b0.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte count is checked because a file cut short could still decode in part, and the test
    // would then compare damaged pictures.
    ASSERT_EQ(file.write(jpeg.data(), qint64(jpeg.size())), qint64(jpeg.size()));
    file.close();
    auto window = StartedWindow();
    ASSERT_TRUE(window->Table()->Page());
    const QImage atStart = window->Table()->grab().toImage();

    ChooseGame(*window, 1);
    EXPECT_FALSE(window->Table()->Page()) << "the start page is let go while the game is shown";
    // The topic's own page is removed only after the game has started, so the topic command must
    // fall back on the start page and decode it anew.
    Content.Remove("image/b1.jpg");
    // Drops the music message of the start-up, so that the next check sees just what the topic
    // reports.
    Boxes.Boxes().clear();
    TopicItem(*window, 1)->trigger();
    EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot open file image\\b1.jpg."});
    ASSERT_TRUE(window->Table()->Page());
    // QImage compares pixel by pixel without tolerance, which is fair here: both sides come from
    // decoding the same file.
    EXPECT_TRUE(window->Table()->grab().toImage() == atStart) << "the start page as it was at the start";
    CloseWindow(*window);
}

// A big page takes a while to decode (a camera photo in a hundred scans):
// meanwhile the window goes on, its timers run and it shows what it showed,
// and the page comes once it is ready.
TEST_F(MainWindowTest, ASlowPageIsDecodedWhileTheWindowGoesOn) {
    // Twelve million pixels make each scan costly, so the decoding lasts long enough for a timer
    // to fire in between.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 200));
    const std::string progressive = EncodeJpeg(photo, TJFLAG_PROGRESSIVE);
    // The empty scans fill the file up to MaxPictureScans in total, however many the encoder has
    // written itself. The picture stays the same, so its colour can still be checked at the end.
    const std::string slow = WithEmptyScans(progressive, MaxPictureScans - ScansIn(progressive));
    QFile file("image/b3.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(slow.data(), qint64(slow.size())), qint64(slow.size()));
    file.close();
    auto window = StartedWindow();
    PictureWidget* page = window->Table()->Page();
    // The optional stays empty if the timer never ran, which a plain colour could not tell apart
    // from a wrong one.
    std::optional<QColor> shownMeanwhile;
    // The timer needs a running event loop and so fires during ShowTopic. Had the decoding blocked
    // the loop, the timer would come too late and find the photo's colour, and the check against
    // the start page would fail.
    QTimer::singleShot(0, [&] { shownMeanwhile = CentreColour(page); });
    ShowTopic(*window, 3);
    ASSERT_TRUE(shownMeanwhile) << "the window stood still while the page was decoded";
    EXPECT_TRUE(Near(*shownMeanwhile, ContentDir::ColourOf("image/b0.jpg"), 12)) << "the start page stays until then";
    EXPECT_TRUE(Near(CentreColour(page), QColor(40, 90, 200), 12));
    EXPECT_EQ(Boxes.Boxes().size(), 1u);  // only the music message
    CloseWindow(*window);
}

// A page whose picture is missing: what the start-up and a topic report, and
// which page, if any, then lies over the table. 主板 and 优盘 read their page
// in another order than the other topics, so a missing page of theirs during a
// game leaves the game in different states. A page never stays without a
// picture (it would look like the table but take every click), and a game
// command always takes the page away again.
struct MissingPageCase {
    // Names the case in failure messages, as all cases run inside one test.
    std::string Label;
    // Paths relative to the content folder, removed before the window starts and written back
    // after the case.
    QStringList Missing;
    int GameBefore;  // 0: none chosen before the topic
    int Topic;
    // Just the boxes of the topic command, in order; those of the start-up are checked separately
    // and cleared before.
    QStringList Reported;
    QString PageShown;  // empty: no page lies over the table
    // Whether the topic ended the running game. It has no effect when GameBefore is 0, as there is
    // no game to keep.
    bool GameLeft;
};

std::vector<MissingPageCase> MissingPageCases() {
    // With no cover present, a topic first reads image/b0.jpg and then its own page, which gives
    // the order of the two reports in the second case. The last two cases differ in one point: 主板
    // has already left the game when its page fails, while 优盘 leaves the game running under the
    // start page.
    std::vector<MissingPageCase> cases = {
        {"start page, topic at once", {"image/b0.jpg"}, 0, 2, {"Cannot open file image\\b0.jpg."}, "image/b2.jpg", true},
        {"start and topic page", {"image/b0.jpg", "image/b4.jpg"}, 1, 4,
         {"Cannot open file image\\b0.jpg.", "Cannot open file image\\b4.jpg."}, "", true},
        {"topic page before any game", {"image/b6.jpg"}, 0, 6, {"Cannot open file image\\b6.jpg."}, "image/b0.jpg", true},
        {"主板's page during a game", {"image/b1.jpg"}, 1, 1, {"Cannot open file image\\b1.jpg."}, "image/b0.jpg", true},
        {"优盘's page during a game", {"image/b10.jpg"}, 1, 10, {"Cannot open file image\\b10.jpg."}, "image/b0.jpg", false},
    };
    // The game before alternates with the topic: topic 1 starts from game 2, topic 2 from game 1.
    // For topic 4 the table must end up under image/b4.jpg, with image/b0.jpg reported once.
    for (int topic = 1; topic <= 10; ++topic)
        cases.push_back({"start page, topic " + std::to_string(topic) + " during a game", {"image/b0.jpg"},
                         topic % 2 + 1, topic, {"Cannot open file image\\b0.jpg."},
                         QString("image/b%1.jpg").arg(topic), true});
    return cases;
}

TEST_F(MainWindowTest, AMissingPageIsReportedAndNoPageWithoutAPictureIsLeft) {
    for (const MissingPageCase& c : MissingPageCases()) {
        SCOPED_TRACE(c.Label);
        // This has to come before the window is made, because the start page is read during
        // start-up.
        for (const QString& missing : c.Missing) Content.Remove(missing);
        Boxes.Boxes().clear();
        auto window = StartedWindow();
        const bool startPageMissing = c.Missing.contains("image/b0.jpg");
        if (startPageMissing) {
            ASSERT_EQ(Boxes.Boxes().size(), 2u) << "the music message, then the start page";
            EXPECT_EQ(Boxes.Boxes()[1].Kind, BoxKind::Error);
            EXPECT_EQ(Boxes.Boxes()[1].Text, "Cannot open file image\\b0.jpg.");
            EXPECT_EQ(Boxes.Boxes()[1].Title, ApplicationTitle());
            // A failed start page leaves the table open, with the window still shown, instead of
            // ending the program.
            EXPECT_FALSE(window->Table()->PageShown());
            EXPECT_TRUE(window->isVisible());
        }
        if (c.GameBefore) ChooseGame(*window, c.GameBefore);
        // From here on only the topic's own reports count, which is what Reported lists.
        Boxes.Boxes().clear();
        TopicItem(*window, c.Topic)->trigger();
        EXPECT_EQ(Boxes.Texts(), c.Reported);
        if (c.PageShown.isEmpty()) {
            EXPECT_FALSE(window->Table()->PageShown());
        } else {
            ASSERT_TRUE(window->Table()->PageShown());
            EXPECT_TRUE(Near(CentreColour(window->Table()->Page()), ContentDir::ColourOf(c.PageShown), 12));
            // (76, 76) is the centre of the deal button, 16 + 120 / 2 in both directions. A page
            // on top must take the click there; once a game has removed the page, the same point
            // must reach the button again.
            EXPECT_EQ(window->Table()->ControlAt(QPoint(76, 76)), window->Table()->Page()) << "the page takes the clicks";
        }
        // Without a game before, the table is in no game afterwards either, whatever the case
        // says. Mode, game marks and background menu must then agree; a change to one of them
        // needs the others too.
        const bool gameLeft = c.GameLeft || !c.GameBefore;
        EXPECT_EQ(window->Table()->Game().Mode == GameMode::None, gameLeft);
        EXPECT_EQ(GameItem(*window, 1)->isChecked() || GameItem(*window, 2)->isChecked(), !gameLeft);
        EXPECT_EQ(Menu(*window, "背景设置")->menuAction()->isEnabled(), !gameLeft);
        // Picks another game than the one before: 2 after 1, otherwise 1. The command is thus a
        // real change even where the earlier game is still running under the page.
        ChooseGame(*window, c.GameBefore == 1 ? 2 : 1);
        EXPECT_FALSE(window->Table()->PageShown());
        EXPECT_EQ(window->Table()->ControlAt(QPoint(76, 76)), window->Table()->DealButton());
        CloseWindow(*window);
        // All cases share one content folder, so the removed files are written again in the colour
        // ColourOf expects; otherwise the next case would start with pages missing.
        for (const QString& missing : c.Missing) WriteJpeg(missing, 64, 40, ContentDir::ColourOf(missing));
    }
}

TEST_F(MainWindowTest, BackgroundCommandsFollowTheirMarks) {
    auto window = StartedWindow();
    ChooseGame(*window, 1);
    struct Step {
        QAction* Item;
        const char* Shown;
        // The one item marked after the step, or null when none is.
        QAction* CheckedAfter;
    };
    // The steps build on each other, starting from item 1 marked, so their order must stay.
    // Triggering a marked item clears it and brings back image/bg.jpg; triggering an unmarked one
    // moves the mark there. The file numbers run against the items: item 1 shows bg3, item 3 shows
    // bg1.
    const Step steps[] = {
        {BackgroundItem(*window, 1), "image/bg.jpg", nullptr},   // the checked item again: default picture
        {BackgroundItem(*window, 1), "image/bg3.jpg", BackgroundItem(*window, 1)},  // checked again: its own file
        {BackgroundItem(*window, 2), "image/bg2.jpg", BackgroundItem(*window, 2)},
        {BackgroundItem(*window, 3), "image/bg1.jpg", BackgroundItem(*window, 3)},
        {BackgroundItem(*window, 3), "image/bg.jpg", nullptr},
    };
    for (const Step& step : steps) {
        step.Item->trigger();
        EXPECT_TRUE(Near(CentreColour(window->Table()->Background()), ContentDir::ColourOf(step.Shown), 12)) << step.Shown;
        for (QAction* item : {BackgroundItem(*window, 1), BackgroundItem(*window, 2), BackgroundItem(*window, 3)})
            EXPECT_EQ(item->isChecked(), item == step.CheckedAfter) << item->text().toStdString();
    }
    // The chosen background survives a topic page.
    BackgroundItem(*window, 2)->trigger();
    ShowTopic(*window, 3);
    ChooseGame(*window, 2);
    // Covers two changes at once: the page came and went, and another game was chosen, yet
    // background 2 remains.
    EXPECT_TRUE(Near(CentreColour(window->Table()->Background()), ContentDir::ColourOf("image/bg2.jpg"), 12));
    CloseWindow(*window);
}

TEST_F(MainWindowTest, AMissingBackgroundKeepsThePictureButChangesTheMarks) {
    Content.Remove("image/bg2.jpg");
    auto window = StartedWindow();
    ChooseGame(*window, 1);
    const QColor before = CentreColour(window->Table()->Background());
    BackgroundItem(*window, 2)->trigger();
    // The last text is taken because the music message of the start-up stands before it.
    EXPECT_EQ(Boxes.Texts().last(), "Cannot open file image\\bg2.jpg.");
    // The mark follows the command and not the success of the read, so mark and picture disagree
    // after this failure.
    EXPECT_TRUE(BackgroundItem(*window, 2)->isChecked());
    EXPECT_FALSE(BackgroundItem(*window, 1)->isChecked());
    // An exact comparison is right here: both colours come from the same unchanged picture, not
    // from a file and its expected colour.
    EXPECT_EQ(CentreColour(window->Table()->Background()), before);
    CloseWindow(*window);
}

// The desktop's opener took the help file, then found it could not open it
// (a ".chm" that is really a script): the box says so then, naming the file;
// a failure reported once the window is closed, or gone, shows nothing.
TEST_F(MainWindowTest, HelpWhoseOpenerFailsLaterShowsTheBoxThenButNotAfterTheClose) {
    auto window = StartedWindow();
    // The temporary QFile closes at the end of the statement and leaves an empty file. No content
    // is needed, since the opener's failure is played by hand below.
    QFile(QDir::current().absoluteFilePath("使用帮助.chm")).open(QIODevice::WriteOnly);
    Boxes.Boxes().clear();
    BarItem(*window, "使用帮助")->trigger();
    EXPECT_TRUE(Boxes.Boxes().empty());
    ASSERT_EQ(HostRecord.LaterFailures.size(), 1u);
    ASSERT_TRUE(HostRecord.LaterFailures[0]);
    // Stands for the desktop reporting its failure some time after the command has returned.
    HostRecord.LaterFailures[0]();
    EXPECT_EQ(Boxes.Texts(), QStringList{"没有能打开帮助文件的程序：使用帮助.chm."});
    ASSERT_FALSE(Boxes.Boxes().empty());
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Error);
    BarItem(*window, "使用帮助")->trigger();
    // This second callback is obtained while the window is open and kept for after the close, when
    // no new one could be requested.
    ASSERT_EQ(HostRecord.LaterFailures.size(), 2u);
    CloseWindow(*window);
    Boxes.Boxes().clear();
    HostRecord.LaterFailures[1]();
    EXPECT_TRUE(Boxes.Boxes().empty()) << "a failure after the close showed a box";
    window.reset();
    // The first callback is used again, now that the window object is destroyed. It must notice
    // this by itself, since it outlives the window it was made for.
    HostRecord.LaterFailures[0]();
    EXPECT_TRUE(Boxes.Boxes().empty()) << "a failure after the window was gone showed a box";
}

TEST_F(MainWindowTest, RightClickOpensTheTopicPopupOnTableCoverAndStatusBar) {
    auto window = StartedWindow();
    Pointer pointer(*window);
    // The pointer works in window coordinates, so points inside a child are mapped first. A y of 9
    // is the middle of the 19 pixel high status bar.
    const QPoint statusBar = window->statusBar()->mapTo(window.get(), QPoint(30, 9));
    const QPoint onCover = window->Table()->mapTo(window.get(), QPoint(300, 300));
    for (const QPoint point : {statusBar, onCover}) {
        pointer.PressAtWindow(point, Qt::RightButton);
        pointer.ReleaseAtWindow(point, Qt::RightButton);
        EXPECT_TRUE(window->TopicPopup()->isVisible()) << point.x() << "," << point.y();
        window->TopicPopup()->hide();
    }
    ChooseGame(*window, 1);
    // (600, 100) lies right of the frame, which ends at 400, and above the cards, which start at
    // 224, so the press meets the open table. The popup is checked before the release: the press
    // alone has to open it.
    pointer.PressAtWindow(window->Table()->mapTo(window.get(), QPoint(600, 100)), Qt::RightButton);
    EXPECT_TRUE(window->TopicPopup()->isVisible());
    window->TopicPopup()->hide();
    pointer.ReleaseAtWindow(window->Table()->mapTo(window.get(), QPoint(600, 100)), Qt::RightButton);
    CloseWindow(*window);
}

TEST_F(MainWindowTest, ClosingWithoutAnswersShowsNoSummary) {
    auto window = StartedWindow();
    Boxes.Boxes().clear();
    CloseWindow(*window);
    EXPECT_TRUE(Boxes.Boxes().empty());
    // The close also ends the loop, so no later notice can start the piece again.
    EXPECT_FALSE(window->Music()->Looping());
}

TEST_F(MainWindowTest, ClosingAfterAnswersShowsTheSummaryOfTheWholeRun) {
    auto window = StartedWindow();
    ChooseGame(*window, 1);
    // Two right and three wrong answers: the unequal numbers would reveal a summary that swaps
    // them.
    for (const bool right : {false, true, false, true, false}) Answer(*window, right);
    ShowTopic(*window, 3);
    ChooseGame(*window, 2);  // a new game's score starts at 0; the summary counts the whole run
    Boxes.Boxes().clear();
    CloseWindow(*window);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Plain);
    EXPECT_EQ(Boxes.Boxes()[0].Text, "你做对了2题，做错了3题  得分：5");
}

TEST(WindowPlacement, CentresOnTheDesktopAndNeverAboveOrLeftOfIt) {
    struct Case {
        QRect Desktop;
        QSize Outer;
        QPoint Expected;
    };
    // Half the free space, rounded down: (1024 - 701) / 2 gives 161 and (768 - 500) / 2 gives 134.
    // In the last case 600 - 701 is negative, so the position stops at 0 and the title bar stays
    // within reach.
    const Case cases[] = {
        {QRect(0, 0, 1024, 768), QSize(701, 500), QPoint(161, 134)},
        {QRect(0, 0, 1025, 769), QSize(700, 500), QPoint(162, 134)},
        {QRect(0, 0, 3840, 1080), QSize(700, 500), QPoint(1570, 290)},
        {QRect(0, 0, 600, 400), QSize(701, 500), QPoint(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(CentredPosition(c.Desktop, c.Outer), c.Expected);
}

}  // namespace
