// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack results DIR [--out REPORT] [--since DATE | --lesson]
// [--watch [SECONDS]]: the teacher's report from the logs in a results
// folder, once or, during the lesson, rewritten every few seconds.
#pragma once

#include <QString>
#include <functional>
#include <ostream>

// The report's default name, in the current folder.
extern const char* const DefaultReportName;

struct ResultsOptions {
    QString Folder;
    QString Report;  // empty: DefaultReportName
    QString Since;   // a day (2026-12-16) or a moment (2026-12-16T09:00), local time; empty: no bound
    bool Lesson = false;  // only the newest lesson's logs
    int WatchSeconds = 0;  // rewrite the report this often until stopped; 0: once
};

constexpr int DefaultWatchSeconds = 5;
constexpr int MaxWatchSeconds = 3600;

// Reads the logs, says in a few lines what it left out, writes the report
// and a one-line summary. Returns 0, 1 when something was left out, 2 when
// the folder cannot be read, an option is wrong or the report cannot be
// written. With WatchSeconds it goes on until stopAsked() is true, then
// returns 0 (or 2 if a rewrite failed).
int RunResultsCommand(const ResultsOptions& options, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& stopAsked);
