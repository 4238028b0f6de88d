// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command-line options. Without any it starts as it always
// has; --results switches the results log on; the classroom's options
// (--game, --no-music, --kiosk, --zoom, ...) are the settings of the
// settings file given for one start, and win over the file's.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/start_settings.h"

class QCommandLineParser;

struct StartOptions {
    // Only what the command line gives; the settings files fill in the rest.
    // Its results folder is made absolute from where the program started.
    StartSettings Settings;
    // What could not be taken, one line each, in Chinese, for the terminal.
    QStringList Ignored;
};

// Declares the options on the parser and reads them from the arguments
// (the program's own name first). An argument it does not know, or options
// that make no sense together, are named in Ignored and left out: the
// program then starts as it always has, as it did before it took options.
StartOptions ReadStartOptions(QCommandLineParser& parser, const QStringList& arguments);

// The arguments less the window system's own options, which Qt takes for
// itself once it starts its windows (-display :1, -platform offscreen,
// -style fusion, ...): read before that, they are not the program's to
// refuse.
QStringList WithoutQtsOwnOptions(const QStringList& arguments);
