// SPDX-License-Identifier: GPL-3.0-or-later
// The help's pages inside the window: F1 in a kiosk shows them over the
// table and starts nothing outside the program, links between them are
// followed with the keys, Esc gives the table its keys back, and nothing
// outside the help folder is ever read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTextDocument>

#include "ui/card_table.h"
#include "ui/help_view.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + path.toStdString());
}

QByteArray Page(const QString& title, const QString& body) {
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "<title>%1</title></head><body><h1>%1</h1>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}

QByteArray Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The help folder beside files it must never read: a page, a style sheet
// and a picture just outside it, and a symbolic link inside it to the page.
struct HelpTest : TableTest {
    void SetUp() override {
        QDir().mkpath("使用帮助/sub");
        Write("使用帮助/index.html",
              Page("第一页", "<p><a href=\"second.html#end\">第二页</a> <a href=\"../outside.html\">外面</a></p>"));
        Write("使用帮助/second.html", Page("第二页", "<p>第二页的内容</p><p><a name=\"end\">末尾</a></p>"));
        Write("使用帮助/small.png", Png(16, 16));
        Write("使用帮助/huge.png", Png(3000, 8));
        Write("使用帮助/big.html", QByteArray(HelpPageBrowser::MaximumPageBytes + 1, 'x'));
        Write("outside.html", Page("SECRET", "SECRET"));
        Write("outside.css", "body { color: #ff0000; } /* SECRET */");
        Write("outside.png", Png(16, 16));
        ASSERT_TRUE(QFile::link(QDir::current().absoluteFilePath("outside.html"), "使用帮助/escape.html"));
    }
    HelpView* Help() const { return Window->Help(); }
    QString Shown() const { return Help()->Browser()->toPlainText(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Window->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

StartSettings Kiosk() {
    StartSettings settings;
    settings.Kiosk = true;
    return settings;
}

TEST_F(HelpTest, InAKioskF1ShowsTheHelpInTheWindowAndEscGivesTheTableBack) {
    Start(1, Kiosk());
    Key(Qt::Key_F1);
    EXPECT_TRUE(HostRecord.OpenedDocuments.empty()) << "F1 in a kiosk handed the help to the desktop";
    ASSERT_TRUE(Help()->isVisible());
    EXPECT_EQ(Help()->geometry(), Window->centralWidget()->rect()) << "the help covers the table";
    EXPECT_TRUE(Shown().contains("第一页"));
    EXPECT_EQ(QApplication::focusWidget(), Help()->Browser());
    Key(Qt::Key_1);
    EXPECT_EQ(Table()->PickedSlot(), 0) << "a key for the help reached the table beneath";
    // The first link, chosen with the keys, leads to the second page.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Shown().contains("第二页的内容")) << Shown().toStdString();
    EXPECT_EQ(Help()->Browser()->source().fileName(), "second.html");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Help()->isVisible());
    Key(Qt::Key_1);
    EXPECT_EQ(Table()->PickedSlot(), 1) << "the keys did not come back to the table";
    // Shown again, any other command makes way for the table.
    Key(Qt::Key_F1);
    ASSERT_TRUE(Help()->isVisible());
    GameItem(*Window, 2)->trigger();
    EXPECT_FALSE(Help()->isVisible());
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join('|').toStdString();
}

// A link out of the help is not followed: the page stays, and the line
// above it says why.
TEST_F(HelpTest, ALinkOutOfTheHelpFolderIsNotFollowed) {
    Start(0, Kiosk());
    Key(Qt::Key_F1);
    ASSERT_TRUE(Help()->isVisible());
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);  // the second link: ../outside.html
    Key(Qt::Key_Return);
    EXPECT_TRUE(Shown().contains("第一页"));
    EXPECT_FALSE(Shown().contains("SECRET"));
    EXPECT_EQ(Help()->Browser()->source().fileName(), "index.html");
    const auto captions = Help()->findChildren<QLabel*>();
    ASSERT_EQ(captions.size(), 1);
    EXPECT_TRUE(captions[0]->text().contains("帮助以外")) << captions[0]->text().toStdString();
}

// What a page can ask its document for, as <a>, <link> and <img> do, with
// addresses relative to the first page: only files inside the folder, each
// within its bound, are read.
TEST_F(HelpTest, NothingOutsideTheHelpFolderNorPastItsBoundIsRead) {
    Start(0, Kiosk());
    Key(Qt::Key_F1);
    ASSERT_TRUE(Help()->isVisible());
    QTextDocument* document = Help()->Browser()->document();
    const QString outside = QUrl::fromLocalFile(QDir::current().absoluteFilePath("outside.html")).toString();
    struct Case {
        int Type;
        QString Address;
        bool Read;
    };
    const Case cases[] = {
        {QTextDocument::HtmlResource, "second.html", true},
        {QTextDocument::HtmlResource, "sub/../second.html", true},
        {QTextDocument::HtmlResource, "../outside.html", false},
        {QTextDocument::HtmlResource, "sub/../../outside.html", false},
        {QTextDocument::HtmlResource, outside, false},
        {QTextDocument::HtmlResource, "escape.html", false},  // a symbolic link out of the folder
        {QTextDocument::HtmlResource, "big.html", false},     // past the bound
        {QTextDocument::HtmlResource, "http://127.0.0.1:9/page.html", false},
        {QTextDocument::HtmlResource, "data:text/html,SECRET", false},
        {QTextDocument::StyleSheetResource, "../outside.css", false},
        {QTextDocument::ImageResource, "small.png", true},
        {QTextDocument::ImageResource, "huge.png", false},  // wider than a picture may be
        {QTextDocument::ImageResource, "../outside.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address.toStdString());
        const QVariant loaded = document->resource(c.Type, QUrl(c.Address));
        if (c.Type == QTextDocument::ImageResource) {
            EXPECT_EQ(!qvariant_cast<QImage>(loaded).isNull(), c.Read);
            continue;
        }
        const QString text = loaded.toString();
        EXPECT_FALSE(text.contains("SECRET"));
        EXPECT_EQ(!text.isEmpty(), c.Read);
    }
}

// Outside a kiosk the desktop's viewer opens the help file when it has one;
// without one the pages are shown in the window, not handed to a browser.
// In a kiosk the pages are always shown in the window. With neither a viewer
// nor the pages the boxes say what they always said.
TEST_F(HelpTest, TheHelpGoesToTheViewerOrIntoTheWindowOrABoxSaysWhy) {
    const QString chm = QDir::current().absoluteFilePath("使用帮助.chm");
    const QString pages = QDir::current().absoluteFilePath("使用帮助/index.html");
    enum Outcome { Viewer, InWindow, Box };
    struct Case {
        bool Kiosk, HasChm, HasPages, ChmViewer;
        Outcome Expected;
        QString Box;
    };
    const QString missing = "Cannot open file 使用帮助.chm.";
    const QString noViewer = "没有能打开帮助文件的程序：使用帮助.chm.";
    const Case cases[] = {
        {false, true, true, true, Viewer, {}},    {false, true, true, false, InWindow, {}},
        {false, false, true, true, InWindow, {}}, {false, true, false, false, Box, noViewer},
        {false, false, false, true, Box, missing}, {true, true, true, true, InWindow, {}},
        {true, true, false, true, Box, noViewer},   {true, false, false, true, Box, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kiosk " << c.Kiosk << ", help file " << c.HasChm << ", pages "
                                        << c.HasPages << ", viewer " << c.ChmViewer);
        QFile::remove(chm);
        QFile::remove(pages);
        if (c.HasChm) Write(chm, "ITSF");
        if (c.HasPages) Write(pages, Page("第一页", ""));
        HostRecord.RefusedDocuments = c.ChmViewer ? QStringList{} : QStringList{"使用帮助.chm"};
        HostRecord.OpenedDocuments.clear();
        Start(0, c.Kiosk ? Kiosk() : StartSettings{});
        Boxes.Boxes().clear();
        BarItem(*Window, "使用帮助")->trigger();
        const bool offeredToViewer = !HostRecord.OpenedDocuments.empty();
        EXPECT_EQ(offeredToViewer, !c.Kiosk && c.HasChm) << "the desktop was asked when it should not be";
        EXPECT_EQ(Help()->isVisible(), c.Expected == InWindow);
        if (c.Expected == InWindow) {
            EXPECT_TRUE(Shown().contains("第一页"));
        }
        EXPECT_EQ(Boxes.Texts(), c.Expected == Box ? QStringList{c.Box} : QStringList{});
        CloseWindow(*Window);
        Window.reset();
    }
}

// The viewer took the help file and then found it could not open it: the
// pages are shown in the window after all; an unreadable first page is
// named in the box.
TEST_F(HelpTest, AViewerThatFailsLaterLeavesTheHelpToTheWindow) {
    Start(0);
    BarItem(*Window, "使用帮助")->trigger();
    ASSERT_EQ(HostRecord.LaterFailures.size(), 1u);
    EXPECT_FALSE(Help()->isVisible());
    HostRecord.LaterFailures[0]();
    EXPECT_TRUE(Help()->isVisible());
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join('|').toStdString();
    Key(Qt::Key_Escape);
    Write("使用帮助/index.html", QByteArray(HelpPageBrowser::MaximumPageBytes + 1, 'x'));
    HostRecord.LaterFailures[0]();
    EXPECT_FALSE(Help()->isVisible());
    EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot open file 使用帮助/index.html."});
}

}  // namespace
