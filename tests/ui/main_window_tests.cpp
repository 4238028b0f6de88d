// The main window: start-up, layout, menus, topic pages, backgrounds, help,
// the error report and the close.
#include <gtest/gtest.h>

#include <QAction>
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
#include "ui/sf.h"
#include "ui/welcom.h"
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
    EXPECT_EQ(form->Game.RightCount, 0);
    EXPECT_EQ(form->Game.WrongCount, 0);
    EXPECT_TRUE(form->N11->isChecked());
    EXPECT_FALSE(form->N21->isChecked() || form->N31->isChecked());
    EXPECT_FALSE(form->N4->isChecked() || form->N9->isChecked());
    EXPECT_FALSE(form->N6->menuAction()->isEnabled());
    EXPECT_FALSE(form->N8->isVisible());
    EXPECT_EQ(form->N7->text(), "关闭音乐");
    EXPECT_TRUE(form->MusicLoopOn());
    EXPECT_TRUE(form->CoverShown);
    ASSERT_TRUE(form->CoverImage);
    EXPECT_EQ(form->CoverImage->geometry(), form->T1->rect());
    EXPECT_TRUE(Near(CentreColour(form->CoverImage), ContentDir::ColourOf("image/b0.jpg")));
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Game.Mode, GameMode::None);
    // No bg.mid in this folder: the one message of the music device.
    EXPECT_EQ(Boxes.Texts(), QStringList{"音乐设备启用出错！"});
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Plain);
    CloseForm(*form);
}

TEST_F(MainWindowTest, TheMusicMessageComesBeforeThePauseAndTheSplashGoesAfterIt) {
    auto splash = new TWelcomForm;
    splash->show();
    QPointer<TWelcomForm> watched(splash);
    EXPECT_EQ(splash->size(), QSize(367, 265));
    EXPECT_EQ(splash->windowTitle(), "欢迎使用本软件");
    EXPECT_FALSE(splash->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(splash->Image1->HasPicture());
    size_t boxesAtPause = 0;
    bool splashUpDuringPause = false;
    Host().Pause = [&](int) {
        boxesAtPause = Boxes.Boxes().size();
        splashUpDuringPause = watched && watched->isVisible();
    };
    TMainForm form;
    form.SetWelcomForm(splash);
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
        form->N4Click();
        if (run == 0)
            firstDeal = form->Game.DealtNames;
        else
            EXPECT_EQ(form->Game.DealtNames, firstDeal);
        CloseForm(*form);
    }
    HostRecord.Seed = 999;
    auto form = StartedForm();
    form->N4Click();
    EXPECT_NE(form->Game.DealtNames, firstDeal);
    CloseForm(*form);
}

TEST_F(MainWindowTest, LayoutMatchesTheTable) {
    auto form = StartedForm();
    EXPECT_EQ(form->windowTitle(), "Tesselka　V1.0");
    EXPECT_EQ(form->centralWidget()->height() + form->StatusBar1->height(), 452);
    EXPECT_EQ(form->centralWidget()->width(), 693);
    EXPECT_EQ(form->StatusBar1->height(), 19);
    EXPECT_EQ(form->height(), 452 + form->menuBar()->height());
    EXPECT_EQ(form->T1->size(), QSize(685, 423));
    EXPECT_EQ(form->Image7->geometry(), QRect(0, 0, 685, 423));
    EXPECT_EQ(form->Shape1->geometry(), QRect(280, 16, 121, 121));
    EXPECT_EQ(form->Label1->geometry(), QRect(290, 145, 103, 14));
    EXPECT_EQ(form->Image8->geometry(), QRect(16, 16, 120, 120));
    EXPECT_EQ(form->Img6->geometry(), QRect(160, 16, 120, 145));
    EXPECT_FALSE(form->Img6->isVisible());
    EXPECT_FALSE(form->Animate1->isVisible());
    EXPECT_EQ(form->Animate1->pos(), QPoint(511, 16));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window must not be resizable";
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->font().pixelSize(), 14);
    QStringList bar;
    for (QAction* item : form->menuBar()->actions())
        if (item->isVisible()) bar << item->text();
    EXPECT_EQ(bar, (QStringList{"硬件学习", "游戏选择", "背景设置", "关闭音乐", "使用帮助"}));
    QStringList topics, popup;
    for (QAction* item : form->N3->actions()) topics << item->text();
    for (QAction* item : form->PopupMenu1->actions()) popup << item->text();
    const QStringList expected{"主板", "CPU", "内存条", "硬盘", "显示器及显示卡", "打印机",
                               "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};
    EXPECT_EQ(topics, expected);
    EXPECT_EQ(popup, expected);
    CloseForm(*form);
}

TEST_F(MainWindowTest, TheFrameInvertsItsOutlineAndLeavesItsInsideUnchanged) {
    auto form = StartedForm();
    form->N4Click();  // uncover the table
    const QImage page = form->T1->grab().toImage();
    form->Shape1->hide();
    const QImage bare = form->T1->grab().toImage();
    const QRect frame = QRect(280, 16, 121, 120);
    const auto inverted = [](QRgb pixel) { return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)); };
    for (const QPoint point : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                               QPoint(340, 16), QPoint(280, 70), QPoint(400, 70), QPoint(340, frame.bottom())})
        EXPECT_EQ(page.pixel(point), inverted(bare.pixel(point))) << point.x() << "," << point.y();
    for (const QPoint point : {QPoint(281, 17), QPoint(340, 70), QPoint(399, 134)})
        EXPECT_EQ(page.pixel(point), bare.pixel(point)) << point.x() << "," << point.y();
    CloseForm(*form);
}

TEST_F(MainWindowTest, MissingStartPictureIsReportedAndTheTableStaysUsable) {
    Content.Remove("image/b0.jpg");
    auto form = StartedForm();
    ASSERT_EQ(Boxes.Boxes().size(), 2u);
    EXPECT_EQ(Boxes.Boxes()[1].Kind, BoxKind::Error);
    EXPECT_EQ(Boxes.Boxes()[1].Text, "Cannot open file image\\b0.jpg.");
    EXPECT_EQ(Boxes.Boxes()[1].Title, ApplicationTitle());
    EXPECT_FALSE(form->CoverShown);
    ASSERT_TRUE(form->CoverImage);  // an empty cover over the table
    EXPECT_TRUE(form->isVisible());
    // A topic reuses that cover instead of stacking another over it.
    PictureWidget* cover = form->CoverImage;
    form->ShowTopic(2);
    EXPECT_EQ(form->CoverImage.data(), cover);
    EXPECT_TRUE(form->CoverShown);
    EXPECT_TRUE(Near(CentreColour(cover), ContentDir::ColourOf("image/b2.jpg")));
    // A game command takes away any cover, so the table can be played.
    form->ShowTopic(3);
    form->N4Click();
    EXPECT_FALSE(form->CoverImage);
    EXPECT_EQ(form->T1->ControlAt(QPoint(76, 76)), form->Image8);
    CloseForm(*form);
}

TEST_F(MainWindowTest, StartPictureMissingThenGameCommandRemovesTheEmptyCover) {
    Content.Remove("image/b0.jpg");
    auto form = StartedForm();
    form->N9Click();
    EXPECT_FALSE(form->CoverImage);
    EXPECT_EQ(form->Game.Mode, GameMode::Game2);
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
        for (QAction* item : {form->TopicItems[c.Topic - 1], form->PopupItems[c.Topic - 1]}) {
            form->N4Click();
            ASSERT_TRUE(form->N4->isChecked());
            ASSERT_TRUE(form->N6->menuAction()->isEnabled());
            item->trigger();
            EXPECT_TRUE(form->CoverShown);
            ASSERT_TRUE(form->CoverImage);
            EXPECT_TRUE(Near(CentreColour(form->CoverImage), ContentDir::ColourOf(c.Picture))) << c.Picture;
            EXPECT_FALSE(form->N4->isChecked() || form->N9->isChecked());
            EXPECT_FALSE(form->N6->menuAction()->isEnabled());
            EXPECT_EQ(form->Game.Mode, GameMode::None);
            EXPECT_FALSE(item->isChecked());
        }
    }
    CloseForm(*form);
}

TEST_F(MainWindowTest, ATopicWhileCoveredOnlyReplacesThePicture) {
    auto form = StartedForm();
    PictureWidget* cover = form->CoverImage;
    Content.Remove("image/b0.jpg");  // not read again while a cover exists
    form->ShowTopic(4);
    form->ShowTopic(7);
    EXPECT_EQ(form->CoverImage.data(), cover);
    EXPECT_TRUE(Near(CentreColour(cover), ContentDir::ColourOf("image/b7.jpg")));
    EXPECT_EQ(Boxes.Boxes().size(), 1u);  // only the music message
    CloseForm(*form);
}

TEST_F(MainWindowTest, AMissingTopicPictureKeepsThePageShownBefore) {
    Content.Remove("image/b6.jpg");
    auto form = StartedForm();
    form->TopicItems[5]->trigger();
    ASSERT_EQ(Boxes.Boxes().size(), 2u);
    EXPECT_EQ(Boxes.Boxes()[1].Text, "Cannot open file image\\b6.jpg.");
    EXPECT_TRUE(Near(CentreColour(form->CoverImage), ContentDir::ColourOf("image/b0.jpg")));
    EXPECT_TRUE(form->CoverShown);
    CloseForm(*form);
}

TEST_F(MainWindowTest, BackgroundCommandsFollowTheirMarks) {
    auto form = StartedForm();
    form->N4Click();
    struct Step {
        QAction* Item;
        const char* Shown;
        QAction* CheckedAfter;
    };
    const Step steps[] = {
        {form->N11, "image/bg.jpg", nullptr},   // the checked item again: default picture
        {form->N11, "image/bg3.jpg", form->N11},  // checked again: its own file
        {form->N21, "image/bg2.jpg", form->N21},
        {form->N31, "image/bg1.jpg", form->N31},
        {form->N31, "image/bg.jpg", nullptr},
    };
    for (const Step& step : steps) {
        step.Item->trigger();
        EXPECT_TRUE(Near(CentreColour(form->Image7), ContentDir::ColourOf(step.Shown))) << step.Shown;
        for (QAction* item : {form->N11, form->N21, form->N31})
            EXPECT_EQ(item->isChecked(), item == step.CheckedAfter) << item->text().toStdString();
    }
    // The chosen background survives a topic page.
    form->N21->trigger();
    form->ShowTopic(3);
    form->N9Click();
    EXPECT_TRUE(Near(CentreColour(form->Image7), ContentDir::ColourOf("image/bg2.jpg")));
    CloseForm(*form);
}

TEST_F(MainWindowTest, AMissingBackgroundKeepsThePictureButChangesTheMarks) {
    Content.Remove("image/bg2.jpg");
    auto form = StartedForm();
    form->N4Click();
    const QColor before = CentreColour(form->Image7);
    form->N21->trigger();
    EXPECT_EQ(Boxes.Texts().last(), "Cannot open file image\\bg2.jpg.");
    EXPECT_TRUE(form->N21->isChecked());
    EXPECT_FALSE(form->N11->isChecked());
    EXPECT_EQ(CentreColour(form->Image7), before);
    CloseForm(*form);
}

TEST_F(MainWindowTest, HelpAsksTheDesktopToOpenTheHelpFile) {
    auto form = StartedForm();
    form->N2->trigger();
    form->N2->trigger();
    const QString expected = QDir::current().absoluteFilePath("使用帮助.chm");
    EXPECT_EQ(HostRecord.OpenedDocuments, (std::vector<QString>{expected, expected}));
    EXPECT_EQ(Boxes.Boxes().size(), 1u) << "a missing help file is not reported";
    CloseForm(*form);
}

TEST_F(MainWindowTest, RightClickOpensTheTopicPopupOnTableCoverAndStatusBar) {
    auto form = StartedForm();
    Pointer pointer(*form);
    const QPoint statusBar = form->StatusBar1->mapTo(form.get(), QPoint(30, 9));
    const QPoint onCover = form->T1->mapTo(form.get(), QPoint(300, 300));
    for (const QPoint point : {statusBar, onCover}) {
        pointer.PressAtWindow(point, Qt::RightButton);
        pointer.ReleaseAtWindow(point, Qt::RightButton);
        EXPECT_TRUE(form->PopupMenu1->isVisible()) << point.x() << "," << point.y();
        form->PopupMenu1->hide();
    }
    form->N4Click();
    pointer.PressAtWindow(form->T1->mapTo(form.get(), QPoint(600, 100)), Qt::RightButton);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->hide();
    pointer.ReleaseAtWindow(form->T1->mapTo(form.get(), QPoint(600, 100)), Qt::RightButton);
    CloseForm(*form);
}

TEST_F(MainWindowTest, ClosingWithoutAnswersShowsNoSummary) {
    auto form = StartedForm();
    Boxes.Boxes().clear();
    CloseForm(*form);
    EXPECT_TRUE(Boxes.Boxes().empty());
    EXPECT_FALSE(form->MusicLoopOn());
}

TEST_F(MainWindowTest, ClosingAfterAnswersShowsTheSummaryOfTheWholeRun) {
    auto form = StartedForm();
    form->Game.RightCount = 2;
    form->Game.WrongCount = 3;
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
