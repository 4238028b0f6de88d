// The program's command line: nothing given starts it as ever; --results
// and --pupil switch the log on; anything else is refused with the reason.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QDir>

#include "platform/file_io.h"
#include "ui/start_options.h"

namespace {

struct OptionsCase {
    QStringList Arguments;
    QString Folder;  // as the program will use it
    std::optional<QString> Pupil;
};

TEST(StartOptions, ResultsAndPupilAreReadAsGiven) {
    const QString here = QDir::currentPath();
    const OptionsCase cases[] = {
        {{"tesselka"}, "", std::nullopt},
        {{"tesselka", "--results", "/srv/results"}, "/srv/results", std::nullopt},
        {{"tesselka", "--results=shared"}, here + "/shared", std::nullopt},
        {{"tesselka", "--results", "/srv/results", "--pupil", "小明"}, "/srv/results", "小明"},
        {{"tesselka", "--pupil", "  Anna Lena  ", "--results", "/r"}, "/r", "Anna Lena"},
        {{"tesselka", "--results", "/r", "--pupil", ""}, "/r", "匿名"},
        {{"tesselka", "--results", "/r", "--pupil", QString(50, u'字')}, "/r", QString(40, u'字')},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QCommandLineParser parser;
        const StartOptions options = ReadStartOptions(parser, c.Arguments);
        EXPECT_EQ(options.ResultsFolder, c.Folder);
        EXPECT_EQ(options.Pupil, c.Pupil);
    }
}

// What cannot be meant is named and left out: the program starts without a
// log, as it did before it took any options.
TEST(StartOptions, WhatCannotBeMeantIsNamedAndLeftOut) {
    const struct {
        QStringList Arguments;
        QString Named;
    } cases[] = {
        {{"tesselka", "--result", "/r"}, "result"},  // a typing error is not silent
        {{"tesselka", "--results"}, "--results"},
        {{"tesselka", "--results", ""}, "--results"},
        {{"tesselka", "--pupil", "小明"}, "--pupil"},  // a name without a log to put it in
        {{"tesselka", "/r"}, "/r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QCommandLineParser parser;
        const StartOptions options = ReadStartOptions(parser, c.Arguments);
        EXPECT_TRUE(options.ResultsFolder.isEmpty());
        EXPECT_FALSE(options.Pupil);
        EXPECT_TRUE(options.Ignored.join('|').contains(c.Named)) << options.Ignored.join('|').toStdString();
    }
}

}  // namespace
