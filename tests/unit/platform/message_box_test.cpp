// SPDX-License-Identifier: GPL-3.0-or-later
// The plain message box, the error report and the application title. A
// recording presenter reads what would be shown; the real box is built and
// shown on the offscreen platform without entering its modal loop.
#include <gtest/gtest.h>

#include <optional>

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <vector>

#include "support/recording_presenter.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/qt_translations.h"

namespace {

class Boxes : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePresenter(std::make_unique<RecordingPresenter>(shown)); }
    void TearDown() override { SetMessagePresenter(nullptr); }

    std::vector<ShownBox> shown;
};

// This program's executable is message_box_test; its first letter stays small.
const QString OwnTitle = QStringLiteral("message_box_test");

// Every way the program reports something shows exactly one box of its kind
// under the application title; a guarded handler ends at what escaped it.
TEST_F(Boxes, EveryWayOfReportingShowsOneBoxOfItsKind) {
    int stepsDone = 0;
    const auto guarded = [&](std::function<void()> raise) {
        return [&stepsDone, raise] {
            RunGuarded([&] {
                ++stepsDone;
                raise();
                ++stepsDone;
            });
        };
    };
    const struct {
        const char* Label;
        std::function<void()> Report;
        std::optional<BoxKind> Kind;  // none: no box at all
        QString Text;
        int StepsDone;
    } cases[] = {
        {"plain message", [] { ShowPlainMessage("音乐设备启用出错！"); }, BoxKind::Plain, "音乐设备启用出错！", 0},
        {"plain summary", [] { ShowPlainMessage("你做对了2题，做错了3题  得分：5"); }, BoxKind::Plain,
         "你做对了2题，做错了3题  得分：5", 0},
        {"error box adds the full stop", [] { ShowErrorBox("Cannot open file image\\b0.jpg"); }, BoxKind::Error,
         "Cannot open file image\\b0.jpg.", 0},
        {"guarded program error", guarded([] { throw ProgramError("Cannot open file image\\b3.jpg"); }),
         BoxKind::Error, "Cannot open file image\\b3.jpg.", 1},
        {"guarded runtime error", guarded([] { throw std::runtime_error("Out of memory!"); }), BoxKind::Error,
         "Out of memory!", 1},
        {"guarded, not an exception class", guarded([] { throw 42; }), BoxKind::Error, "Unknown error.", 1},
        {"guarded, nothing escapes", guarded([] {}), std::nullopt, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        shown.clear();
        stepsDone = 0;
        c.Report();
        EXPECT_EQ(stepsDone, c.StepsDone);
        if (!c.Kind) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Kind, *c.Kind);
        EXPECT_EQ(shown[0].Title, OwnTitle);
        EXPECT_EQ(shown[0].Text, c.Text);
    }
}

TEST(ErrorBoxText, FullStopOnlyAfterACharacterSortingAboveIt) {
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {
        {"Cannot open file image\\b0.jpg", "Cannot open file image\\b0.jpg."},
        {"Error 53", "Error 53."},
        {"Z", "Z."},
        {"文件不存在", "文件不存在."},  // last byte of a Chinese character is above 0x80
        {"Stop.", "Stop."},
        {"Stop!", "Stop!"},
        {"(text)", "(text)"},
        {"a,", "a,"},  // "," sorts below "."
        {"a/", "a/."},  // "/" is the first character above "."
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.expected) << c.message;
}

TEST(ApplicationTitleFor, FileNameCutAtItsFirstDotWithLaterLettersLowered) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/x/y/MyGame.EXE", "Mygame"},
        {"/usr/bin/Tesselka", "Tesselka"},
        {"tesselka", "tesselka"},  // the first letter is never raised
        {"/opt/TESSELKA", "Tesselka"},
        {"/opt/myGame.bin.old", "mygame"},  // the first letter stays as it is
        {"/opt/ÉCOLE.exe", "École"},
        {"/opt/ПРОГРАММА", "Программа"},
        {"/opt/游戏AB.exe", "游戏ab"},
        {"/opt/dir.d/Name", "Name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitleFor(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(ApplicationTitle, ComesFromThisExecutable) { EXPECT_EQ(ApplicationTitle(), OwnTitle); }

TEST(MessageBoxWidget, OneOkButtonAnsweringEnterAndEscIconByKind) {
    for (const auto& [kind, icon] : {std::pair{BoxKind::Plain, QMessageBox::NoIcon},
                                     std::pair{BoxKind::Error, QMessageBox::Critical}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto box = MakeMessageBox(kind, "Tesselka", "<b>not markup</b>");
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tesselka"));
        EXPECT_EQ(box->text(), QStringLiteral("<b>not markup</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().front();
        EXPECT_EQ(box->standardButton(ok), QMessageBox::Ok);
        EXPECT_EQ(box->defaultButton(), ok);
        EXPECT_EQ(box->escapeButton(), ok);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    }
}

// The box's button speaks the program's language: simplified Chinese, or
// traditional under a Taiwanese locale. Needs Qt's translations installed.
TEST(MessageBoxWidget, TheOkButtonReadsInChineseWithQtsOwnTranslations) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "确定"}, {"zh_TW", "確定"}, {"en_US", "确定"}, {"de_DE", "确定"}};
    for (const auto& [locale, ok] : cases) {
        SCOPED_TRACE(locale);
        QTranslator* translator = LoadQtTranslations(QLocale(QString::fromUtf8(locale)));
        ASSERT_NE(translator, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
        const auto box = MakeMessageBox(BoxKind::Plain, "Tesselka", "text");
        box->show();  // the button's text is set as the box is shown
        EXPECT_EQ(box->buttons().front()->text(), QString::fromUtf8(ok));
        box->hide();
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Shows the box without its modal loop, lets the platform settle, then
// closes it the given way.
struct CloseWay {
    const char* name;
    std::function<void(QMessageBox&)> close;
};

TEST(MessageBoxWidget, EnterEscAndTheCloseBoxAllAnswerWithOk) {
    const CloseWay ways[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"close box", [](QMessageBox& box) { box.close(); }},
        {"button", [](QMessageBox& box) { box.buttons().front()->click(); }},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.name);
        const auto box = MakeMessageBox(BoxKind::Plain, "Tesselka", "text");
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        way.close(*box);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->clickedButton(), box->buttons().front());
    }
}

TEST(MessageBoxWidget, LongTextWrapsWithinHalfTheScreenAndTheBoxIsCentred) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A window in a corner must not draw the box to itself.
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 200, 150);
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    const QString longText = QString::fromUtf8("你做对了很多题，做错了很多题。").repeated(20);
    const auto box = MakeMessageBox(BoxKind::Error, "Tesselka", longText);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(label->width(), screen.width() / 2);
    EXPECT_GT(label->height(), label->fontMetrics().height() * 2) << "the text did not wrap";
    EXPECT_NEAR(box->geometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(box->geometry().center().y(), screen.center().y(), 2);
    box->close();
}

}  // namespace
