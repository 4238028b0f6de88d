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
};

// Declares the options on the parser and reads them from the arguments
// (the program's own name first). Raises a ProgramError with the reason,
// in Chinese, for options it does not know or that make no sense together.
StartOptions ReadStartOptions(QCommandLineParser& parser, const QStringList& arguments);
