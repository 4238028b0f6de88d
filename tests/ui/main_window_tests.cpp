// The main window: start-up, layout, menus, topic pages, backgrounds, help,
// the error report and the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPointer>
#include <QTest>

#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/host_services.h"
#include "platform/picture_widget.h"
#include "platform/table_page.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui/splash_window.h"
#include "ui/window_placement.h"
#include "ui_fixture.h"

namespace {

// The colour a picture control shows at its centre.
QColor CentreColour(PictureWidget* picture) {
    const QImage image = picture->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool Near(QColor a, QColor b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

struct MainWindowTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
};

TEST_F(MainWindowTest, StartUpLeavesTheWindowCoveredWithNoGameChosen) {
    auto form = StartedForm();
    EXPECT_EQ(HostRecord.Pauses, std::vector<int>{3000});
    EXPECT_EQ(form->Table()->Game().RightCount, 0);
    EXPECT_EQ(form->Table()->Game().WrongCount, 0);
    EXPECT_TRUE(BackgroundItem(*form, 1)->isChecked());
    EXPECT_FALSE(BackgroundItem(*form, 2)->isChecked() || BackgroundItem(*form, 3)->isChecked());
    EXPECT_FALSE(GameItem(*form, 1)->isChecked() || GameItem(*form, 2)->isChecked());
    EXPECT_FALSE(Menu(*form, "背景设置")->menuAction()->isEnabled());
    EXPECT_FALSE(BarItem(*form, "声音设置")->isVisible());
    EXPECT_EQ(form->Music()->Item()->text(), "关闭音乐");
    EXPECT_TRUE(form->Music()->Looping());
    EXPECT_TRUE(form->PageShown());
    ASSERT_TRUE(form->Cover());
    EXPECT_EQ(form->Cover()->geometry(), form->Table()->rect());
    EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf("image/b0.jpg")));
    EXPECT_FALSE(form->Table()->AnswerClipTimer().isActive());
    EXPECT_EQ(form->Table()->Game().Mode, GameMode::None);
    // No bg.mid in this folder: the one message of the music device.
    EXPECT_EQ(Boxes.Texts(), QStringList{"音乐设备启用出错！"});
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Plain);
    CloseForm(*form);
}

TEST_F(MainWindowTest, TheMusicMessageComesBeforeThePauseAndTheSplashGoesAfterIt) {
    auto splash = new SplashWindow;
    splash->show();
    QPointer<SplashWindow> watched(splash);
    EXPECT_EQ(splash->size(), QSize(367, 265));
    EXPECT_EQ(splash->windowTitle(), "欢迎使用本软件");
    EXPECT_FALSE(splash->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(splash->HasPicture());
    size_t boxesAtPause = 0;
    bool splashUpDuringPause = false;
    Host().Pause = [&](int) {
        boxesAtPause = Boxes.Boxes().size();
        splashUpDuringPause = watched && watched->isVisible();
    };
    MainWindow form;
    form.SetSplash(splash);
    form.StartUp();
    EXPECT_EQ(boxesAtPause, 1u);
    EXPECT_TRUE(splashUpDuringPause);
    EXPECT_FALSE(watched) << "the splash is destroyed after the pause";
    CloseForm(form);
}

TEST_F(MainWindowTest, TheRandomSourceIsSeededFromTheClock) {
    // Two runs with the same clock reading deal the same first round.
    std::vector<std::string> firstDeal;
    for (int run = 0; run < 2; ++run) {
        auto form = StartedForm();
        ChooseGame(*form, 1);
        if (run == 0)
            firstDeal = form->Table()->Game().DealtNames;
        else
            EXPECT_EQ(form->Table()->Game().DealtNames, firstDeal);
        CloseForm(*form);
    }
    HostRecord.Seed = 999;
    auto form = StartedForm();
    ChooseGame(*form, 1);
    EXPECT_NE(form->Table()->Game().DealtNames, firstDeal);
    CloseForm(*form);
}

TEST_F(MainWindowTest, LayoutMatchesTheTable) {
    auto form = StartedForm();
    EXPECT_EQ(form->windowTitle(), "Tesselka　V1.0");
    EXPECT_EQ(form->centralWidget()->height() + form->statusBar()->height(), 452);
    EXPECT_EQ(form->centralWidget()->width(), 693);
    EXPECT_EQ(form->statusBar()->height(), 19);
    EXPECT_EQ(form->height(), 452 + form->menuBar()->height());
    EXPECT_EQ(form->Table()->size(), QSize(685, 423));
    EXPECT_EQ(form->Table()->Background()->geometry(), QRect(0, 0, 685, 423));
    EXPECT_EQ(form->Table()->TargetFrame()->geometry(), QRect(280, 16, 121, 121));
    EXPECT_EQ(form->Table()->TargetNameLabel()->geometry(), QRect(290, 145, 103, 14));
    EXPECT_EQ(form->Table()->DealButton()->geometry(), QRect(16, 16, 120, 120));
    EXPECT_EQ(form->Table()->TargetPicture()->geometry(), QRect(160, 16, 120, 145));
    EXPECT_FALSE(form->Table()->TargetPicture()->isVisible());
    EXPECT_FALSE(form->Table()->AnswerClip()->isVisible());
    EXPECT_EQ(form->Table()->AnswerClip()->pos(), QPoint(511, 16));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window must not be resizable";
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->font().pixelSize(), 14);
    // The window font is the table's; the bars keep the desktop's fonts.
    EXPECT_EQ(form->Table()->TargetNameLabel()->font(), form->font());
    for (QWidget* bar : {static_cast<QWidget*>(form->menuBar()), static_cast<QWidget*>(form->statusBar()),
                         static_cast<QWidget*>(form->ScorePanel())}) {
        EXPECT_EQ(bar->font().toString(), QApplication::font(bar).toString()) << bar->metaObject()->className();
        EXPECT_NE(bar->font().toString(), form->font().toString()) << bar->metaObject()->className();
    }
    QStringList bar;
    for (QAction* item : form->menuBar()->actions())
        if (item->isVisible()) bar << item->text();
    EXPECT_EQ(bar, (QStringList{"硬件学习", "游戏选择", "背景设置", "关闭音乐", "使用帮助"}));
    QStringList topics, popup;
    for (QAction* item : Menu(*form, "硬件学习")->actions()) topics << item->text();
    for (QAction* item : form->TopicPopup()->actions()) popup << item->text();
    const QStringList expected{"主板", "CPU", "内存条", "硬盘", "显示器及显示卡", "打印机",
                               "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};
    EXPECT_EQ(topics, expected);
    EXPECT_EQ(popup, expected);
    CloseForm(*form);
}

TEST_F(MainWindowTest, TheFrameInvertsItsOutlineAndLeavesItsInsideUnchanged) {
    auto form = StartedForm();
    ChooseGame(*form, 1);  // uncover the table
    const QImage page = form->Table()->grab().toImage();
    form->Table()->TargetFrame()->hide();
    const QImage bare = form->Table()->grab().toImage();
    const QRect frame = QRect(280, 16, 121, 120);
    const auto inverted = [](QRgb pixel) { return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)); };
    for (const QPoint point : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                               QPoint(340, 16), QPoint(280, 70), QPoint(400, 70), QPoint(340, frame.bottom())})
        EXPECT_EQ(page.pixel(point), inverted(bare.pixel(point))) << point.x() << "," << point.y();
    for (const QPoint point : {QPoint(281, 17), QPoint(340, 70), QPoint(399, 134)})
        EXPECT_EQ(page.pixel(point), bare.pixel(point)) << point.x() << "," << point.y();
    CloseForm(*form);
}

TEST_F(MainWindowTest, MissingStartPictureIsReportedAndNoEmptyCoverIsLeftOverTheTable) {
    Content.Remove("image/b0.jpg");
    auto form = StartedForm();
    ASSERT_EQ(Boxes.Boxes().size(), 2u);
    EXPECT_EQ(Boxes.Boxes()[1].Kind, BoxKind::Error);
    EXPECT_EQ(Boxes.Boxes()[1].Text, "Cannot open file image\\b0.jpg.");
    EXPECT_EQ(Boxes.Boxes()[1].Title, ApplicationTitle());
    EXPECT_FALSE(form->PageShown());
    EXPECT_FALSE(form->Cover());
    EXPECT_TRUE(form->isVisible());
    // A topic reports the start picture again and still shows its own page.
    ShowTopic(*form, 2);
    EXPECT_EQ(Boxes.Texts().last(), "Cannot open file image\\b0.jpg.");
    ASSERT_TRUE(form->Cover());
    EXPECT_TRUE(form->PageShown());
    EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf("image/b2.jpg")));
    // A game command takes away the cover, so the table can be played.
    ShowTopic(*form, 3);
    ChooseGame(*form, 1);
    EXPECT_FALSE(form->Cover());
    EXPECT_EQ(form->Table()->ControlAt(QPoint(76, 76)), form->Table()->DealButton());
    CloseForm(*form);
}

TEST_F(MainWindowTest, EveryTopicDuringAGameShowsItsPageWhenTheStartPictureIsMissing) {
    Content.Remove("image/b0.jpg");
    auto form = StartedForm();
    for (int topic = 1; topic <= 10; ++topic) {
        ChooseGame(*form, topic % 2 + 1);
        Boxes.Boxes().clear();
        ShowTopic(*form, topic);
        const QString page = QString("image/b%1.jpg").arg(topic);
        EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot open file image\\b0.jpg."}) << topic;
        ASSERT_TRUE(form->Cover()) << topic;
        EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf(page))) << topic;
        EXPECT_TRUE(form->PageShown()) << topic;
        EXPECT_EQ(form->Table()->Game().Mode, GameMode::None) << topic;
        EXPECT_FALSE(GameItem(*form, 1)->isChecked() || GameItem(*form, 2)->isChecked()) << topic;
        EXPECT_EQ(form->Table()->ControlAt(QPoint(76, 76)), form->Cover()) << topic;
    }
    CloseForm(*form);
}

TEST_F(MainWindowTest, NoCoverWithoutAPictureIsLeftWhenStartAndTopicPicturesAreBothMissing) {
    Content.Remove("image/b0.jpg");
    Content.Remove("image/b4.jpg");
    auto form = StartedForm();
    ChooseGame(*form, 1);
    Boxes.Boxes().clear();
    ShowTopic(*form, 4);
    EXPECT_EQ(Boxes.Texts(), (QStringList{"Cannot open file image\\b0.jpg.", "Cannot open file image\\b4.jpg."}));
    EXPECT_FALSE(form->Cover());
    EXPECT_FALSE(form->PageShown());
    CloseForm(*form);
}

struct TopicCase {
    int Topic;
    const char* Picture;
};

TEST_F(MainWindowTest, TopicsFromEitherMenuShowTheirPageAndLeaveTheGame) {
    const TopicCase cases[] = {{1, "image/b1.jpg"}, {2, "image/b2.jpg"}, {5, "image/b5.jpg"}, {10, "image/b10.jpg"}};
    auto form = StartedForm();
    for (const TopicCase& c : cases) {
        for (QAction* item : {TopicItem(*form, c.Topic), PopupTopicItem(*form, c.Topic)}) {
            ChooseGame(*form, 1);
            ASSERT_TRUE(GameItem(*form, 1)->isChecked());
            ASSERT_TRUE(Menu(*form, "背景设置")->menuAction()->isEnabled());
            item->trigger();
            EXPECT_TRUE(form->PageShown());
            ASSERT_TRUE(form->Cover());
            EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf(c.Picture))) << c.Picture;
            EXPECT_FALSE(GameItem(*form, 1)->isChecked() || GameItem(*form, 2)->isChecked());
            EXPECT_FALSE(Menu(*form, "背景设置")->menuAction()->isEnabled());
            EXPECT_EQ(form->Table()->Game().Mode, GameMode::None);
            EXPECT_FALSE(item->isChecked());
        }
    }
    CloseForm(*form);
}

TEST_F(MainWindowTest, ATopicWhileCoveredOnlyReplacesThePicture) {
    auto form = StartedForm();
    PictureWidget* cover = form->Cover();
    Content.Remove("image/b0.jpg");  // not read again while a cover exists
    ShowTopic(*form, 4);
    ShowTopic(*form, 7);
    EXPECT_EQ(form->Cover(), cover);
    EXPECT_TRUE(Near(CentreColour(cover), ContentDir::ColourOf("image/b7.jpg")));
    EXPECT_EQ(Boxes.Boxes().size(), 1u);  // only the music message
    CloseForm(*form);
}

TEST_F(MainWindowTest, AMissingTopicPictureKeepsThePageShownBefore) {
    Content.Remove("image/b6.jpg");
    auto form = StartedForm();
    TopicItem(*form, 6)->trigger();
    ASSERT_EQ(Boxes.Boxes().size(), 2u);
    EXPECT_EQ(Boxes.Boxes()[1].Text, "Cannot open file image\\b6.jpg.");
    EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf("image/b0.jpg")));
    EXPECT_TRUE(form->PageShown());
    CloseForm(*form);
}

// 主板 and 优盘 load their page in another order than the other topics: what
// a missing page leaves behind during a game differs accordingly.
TEST_F(MainWindowTest, AMissingFirstOrLastTopicPageDuringAGameKeepsTheStartPage) {
    struct Case {
        int Topic;
        const char* Missing;
        bool GameLeft;
    };
    for (const Case& c : {Case{1, "image/b1.jpg", true}, Case{10, "image/b10.jpg", false}}) {
        Content.Remove(c.Missing);
        auto form = StartedForm();
        ChooseGame(*form, 1);
        Boxes.Boxes().clear();
        TopicItem(*form, c.Topic)->trigger();
        EXPECT_EQ(Boxes.Texts(), QStringList{QString("Cannot open file image\\b%1.jpg.").arg(c.Topic)});
        ASSERT_TRUE(form->Cover());
        EXPECT_TRUE(Near(CentreColour(form->Cover()), ContentDir::ColourOf("image/b0.jpg"))) << c.Topic;
        EXPECT_FALSE(form->PageShown()) << c.Topic;
        EXPECT_EQ(GameItem(*form, 1)->isChecked(), !c.GameLeft) << c.Topic;
        EXPECT_EQ(Menu(*form, "背景设置")->menuAction()->isEnabled(), !c.GameLeft) << c.Topic;
        EXPECT_EQ(form->Table()->Game().Mode, c.GameLeft ? GameMode::None : GameMode::Game1) << c.Topic;
        // A game command takes the start page away again.
        ChooseGame(*form, 1);
        EXPECT_FALSE(form->Cover());
        CloseForm(*form);
        WriteJpeg(c.Missing, 64, 40, ContentDir::ColourOf(c.Missing));
    }
}

TEST_F(MainWindowTest, BackgroundCommandsFollowTheirMarks) {
    auto form = StartedForm();
    ChooseGame(*form, 1);
    struct Step {
        QAction* Item;
        const char* Shown;
        QAction* CheckedAfter;
    };
    const Step steps[] = {
        {BackgroundItem(*form, 1), "image/bg.jpg", nullptr},   // the checked item again: default picture
        {BackgroundItem(*form, 1), "image/bg3.jpg", BackgroundItem(*form, 1)},  // checked again: its own file
        {BackgroundItem(*form, 2), "image/bg2.jpg", BackgroundItem(*form, 2)},
        {BackgroundItem(*form, 3), "image/bg1.jpg", BackgroundItem(*form, 3)},
        {BackgroundItem(*form, 3), "image/bg.jpg", nullptr},
    };
    for (const Step& step : steps) {
        step.Item->trigger();
        EXPECT_TRUE(Near(CentreColour(form->Table()->Background()), ContentDir::ColourOf(step.Shown))) << step.Shown;
        for (QAction* item : {BackgroundItem(*form, 1), BackgroundItem(*form, 2), BackgroundItem(*form, 3)})
            EXPECT_EQ(item->isChecked(), item == step.CheckedAfter) << item->text().toStdString();
    }
    // The chosen background survives a topic page.
    BackgroundItem(*form, 2)->trigger();
    ShowTopic(*form, 3);
    ChooseGame(*form, 2);
    EXPECT_TRUE(Near(CentreColour(form->Table()->Background()), ContentDir::ColourOf("image/bg2.jpg")));
    CloseForm(*form);
}

TEST_F(MainWindowTest, AMissingBackgroundKeepsThePictureButChangesTheMarks) {
    Content.Remove("image/bg2.jpg");
    auto form = StartedForm();
    ChooseGame(*form, 1);
    const QColor before = CentreColour(form->Table()->Background());
    BackgroundItem(*form, 2)->trigger();
    EXPECT_EQ(Boxes.Texts().last(), "Cannot open file image\\bg2.jpg.");
    EXPECT_TRUE(BackgroundItem(*form, 2)->isChecked());
    EXPECT_FALSE(BackgroundItem(*form, 1)->isChecked());
    EXPECT_EQ(CentreColour(form->Table()->Background()), before);
    CloseForm(*form);
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileOrItsPagesOrSaysWhichFileIsMissing) {
    const QString chm = QDir::current().absoluteFilePath("使用帮助.chm");
    const QString pages = QDir::current().absoluteFilePath("使用帮助/index.html");
    struct Case {
        bool HasChm, HasPages, ChmViewer, Browser;
        QString Opened;  // empty: an error box
    };
    const Case cases[] = {
        {true, true, true, true, chm},      {true, true, false, true, pages}, {false, true, true, true, pages},
        {true, true, false, false, {}},     {true, false, false, true, {}},   {false, false, true, true, {}},
    };
    auto form = StartedForm();
    QDir().mkdir("使用帮助");
    for (const Case& c : cases) {
        QFile::remove(chm);
        QFile::remove(pages);
        if (c.HasChm) QFile(chm).open(QIODevice::WriteOnly);
        if (c.HasPages) QFile(pages).open(QIODevice::WriteOnly);
        HostRecord.RefusedDocuments.clear();
        if (!c.ChmViewer) HostRecord.RefusedDocuments << "使用帮助.chm";
        if (!c.Browser) HostRecord.RefusedDocuments << "index.html";
        HostRecord.OpenedDocuments.clear();
        Boxes.Boxes().clear();
        BarItem(*form, "使用帮助")->trigger();
        const auto& opened = HostRecord.OpenedDocuments;
        if (c.Opened.isEmpty()) {
            EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot open file 使用帮助.chm."});
            EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Error);
        } else {
            EXPECT_TRUE(Boxes.Boxes().empty());
            ASSERT_FALSE(opened.empty());
            EXPECT_EQ(opened.back(), c.Opened);
        }
    }
    CloseForm(*form);
}

// The desktop's opener took the help file, then found it could not open it
// (a ".chm" that is really a script): the box says so then.
TEST_F(MainWindowTest, HelpWhoseOpenerFailsLaterShowsTheBoxThen) {
    auto form = StartedForm();
    QFile(QDir::current().absoluteFilePath("使用帮助.chm")).open(QIODevice::WriteOnly);
    Boxes.Boxes().clear();
    BarItem(*form, "使用帮助")->trigger();
    EXPECT_TRUE(Boxes.Boxes().empty());
    ASSERT_EQ(HostRecord.LaterFailures.size(), 1u);
    ASSERT_TRUE(HostRecord.LaterFailures[0]);
    HostRecord.LaterFailures[0]();
    EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot open file 使用帮助.chm."});
    ASSERT_FALSE(Boxes.Boxes().empty());
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Error);
    CloseForm(*form);
}

TEST_F(MainWindowTest, RightClickOpensTheTopicPopupOnTableCoverAndStatusBar) {
    auto form = StartedForm();
    Pointer pointer(*form);
    const QPoint statusBar = form->statusBar()->mapTo(form.get(), QPoint(30, 9));
    const QPoint onCover = form->Table()->mapTo(form.get(), QPoint(300, 300));
    for (const QPoint point : {statusBar, onCover}) {
        pointer.PressAtWindow(point, Qt::RightButton);
        pointer.ReleaseAtWindow(point, Qt::RightButton);
        EXPECT_TRUE(form->TopicPopup()->isVisible()) << point.x() << "," << point.y();
        form->TopicPopup()->hide();
    }
    ChooseGame(*form, 1);
    pointer.PressAtWindow(form->Table()->mapTo(form.get(), QPoint(600, 100)), Qt::RightButton);
    EXPECT_TRUE(form->TopicPopup()->isVisible());
    form->TopicPopup()->hide();
    pointer.ReleaseAtWindow(form->Table()->mapTo(form.get(), QPoint(600, 100)), Qt::RightButton);
    CloseForm(*form);
}

TEST_F(MainWindowTest, ClosingWithoutAnswersShowsNoSummary) {
    auto form = StartedForm();
    Boxes.Boxes().clear();
    CloseForm(*form);
    EXPECT_TRUE(Boxes.Boxes().empty());
    EXPECT_FALSE(form->Music()->Looping());
}

TEST_F(MainWindowTest, ClosingAfterAnswersShowsTheSummaryOfTheWholeRun) {
    auto form = StartedForm();
    ChooseGame(*form, 1);
    for (const bool right : {false, true, false, true, false}) Answer(*form, right);
    ShowTopic(*form, 3);
    ChooseGame(*form, 2);  // a new game's score starts at 0; the summary counts the whole run
    Boxes.Boxes().clear();
    CloseForm(*form);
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
    const Case cases[] = {
        {QRect(0, 0, 1024, 768), QSize(701, 500), QPoint(161, 134)},
        {QRect(0, 0, 1025, 769), QSize(700, 500), QPoint(162, 134)},
        {QRect(0, 0, 3840, 1080), QSize(700, 500), QPoint(1570, 290)},
        {QRect(0, 0, 600, 400), QSize(701, 500), QPoint(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(CentredPosition(c.Desktop, c.Outer), c.Expected);
}

}  // namespace
