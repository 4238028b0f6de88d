// The program's command-line options. Without any it starts as it always
// has; --results switches the results log on.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;

struct StartOptions {
    QString ResultsFolder;  // absolute; empty: no results log, nothing written
    std::optional<QString> Pupil;
    // What could not be taken, one line each, in Chinese, for the terminal.
    QStringList Ignored;
};

// Declares the options on the parser and reads them from the arguments
// (the program's own name first). An argument it does not know, or options
// that make no sense together, are named in Ignored and left out: the
// program then starts as it always has, as it did before it took options.
StartOptions ReadStartOptions(QCommandLineParser& parser, const QStringList& arguments);
