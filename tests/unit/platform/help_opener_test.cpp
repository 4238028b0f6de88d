// SPDX-License-Identifier: GPL-3.0-or-later
// The real document opener learns whether the desktop's opener could open
// the file. The desktop's programs are found on PATH: the real xdg-mime,
// told by a private XDG folder that ".chm" files have a viewer, and in place
// of xdg-open a script ending as xdg-open does: with 3 when it finds no
// program for what the file really holds (a ".chm" that is a script), with 0
// once the viewer has been closed, or still running while the viewer is
// open. Each test file names the status its opening ends with ("open": none).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "platform/host_services.h"

namespace {

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class HelpOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir_.isValid());
        ResetHostServices();
        QDir root(Dir_.path());
        ASSERT_TRUE(root.mkpath("bin") && root.mkpath("data/applications") && root.mkpath("config"));
        ASSERT_TRUE(WriteText(Dir_.filePath("bin/xdg-open"), "#!/bin/sh\nread status < \"$1\"\n"
                              "[ \"$status\" = open ] && exec sleep 60\nexit \"$status\"\n"));
        ASSERT_TRUE(QFile::setPermissions(Dir_.filePath("bin/xdg-open"), QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(WriteText(Dir_.filePath("data/applications/help-viewer.desktop"),
                              "[Desktop Entry]\nType=Application\nName=Help viewer\nExec=true %f\n"
                              "MimeType=application/vnd.ms-htmlhelp;\n"));
        ASSERT_TRUE(WriteText(Dir_.filePath("config/mimeapps.list"),
                              "[Default Applications]\napplication/vnd.ms-htmlhelp=help-viewer.desktop\n"));
        SetVariable("PATH", Dir_.filePath("bin") + ":" + qEnvironmentVariable("PATH"));
        SetVariable("XDG_DATA_HOME", Dir_.filePath("data"));
        SetVariable("XDG_CONFIG_HOME", Dir_.filePath("config"));
    }
    void TearDown() override {
        for (const auto& [name, value] : Saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    void SetVariable(const char* name, const QString& value) {
        Saved_.emplace_back(name, qgetenv(name));
        qputenv(name, value.toUtf8());
    }

    // Opens a file whose opening ends with this status; returns whether the
    // opener started and how often it reported a failure once it had ended.
    std::pair<bool, int> Open(const QString& name, const QByteArray& endsWith) {
        const QString path = Dir_.filePath(name);
        EXPECT_TRUE(WriteText(path, endsWith + "\n"));
        int failures = 0;
        const bool started = Host().OpenDocument(path, [&failures] { ++failures; });
        // The opener's process is gone once its end has been handled.
        EXPECT_TRUE(QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); },
                                    10000));
        return {started, failures};
    }

    QTemporaryDir Dir_;
    std::vector<std::pair<QByteArray, QByteArray>> Saved_;
};

TEST_F(HelpOpenerTest, AFailureTheOpenerReportsLaterIsReported) {
    EXPECT_EQ(Open("使用帮助.chm", "3"), std::make_pair(true, 1));
}

TEST_F(HelpOpenerTest, AnOpeningThatEndsWellReportsNothing) {
    EXPECT_EQ(Open("使用帮助.chm", "0"), std::make_pair(true, 0));
}

TEST_F(HelpOpenerTest, AFileWithoutAViewerIsNotHandedToTheOpener) {
    EXPECT_EQ(Open("help.unknownkind", "0"), std::make_pair(false, 0));
}

// The program quits while the help is still open: the opener is let go
// before the application object goes, and nothing is reported, since a box
// could then only come after Qt is gone.
TEST_F(HelpOpenerTest, AnOpenerStillRunningWhenTheProgramQuitsIsLetGoWithoutAReport) {
    const QString path = Dir_.filePath("使用帮助.chm");
    ASSERT_TRUE(WriteText(path, "open\n"));
    int failures = 0;
    ASSERT_TRUE(Host().OpenDocument(path, [&failures] { ++failures; }));
    const auto openers = QCoreApplication::instance()->findChildren<QProcess*>();
    ASSERT_EQ(openers.size(), 1);
    const qint64 pid = openers[0]->processId();
    ASSERT_GT(pid, 0);
    QTimer::singleShot(300, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty()) << "the opener was not let go";
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the opener still runs";
}

}  // namespace
