// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's report made from a class's logs: one page for a browser
// (tables and bar charts drawn in inline SVG, no script, nothing fetched,
// an A4 print style) and two files for a spreadsheet.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "results_folder.h"
#include "results_summary.h"

// Where and when a report was made, which the page says so a report kept
// for weeks can be told from another.
struct ReportContext {
    QDateTime Made;
    QString Folder;  // as the teacher named it, shown escaped
    QString Choice;  // which logs were chosen, empty for all
    int RefreshSeconds = 0;  // the page reloads itself this often (0: never)
};

QByteArray ReportPage(const ClassSummary& summary, const ResultsFolder& read, const ReportContext& context);
QByteArray PupilsSheet(const ClassSummary& summary);
QByteArray ConfusionsSheet(const ClassSummary& summary);

// What the report left out, for the terminal and the page alike: the lines
// of logs not read and every other note, a few lines in all.
QStringList LeftOutLines(const ResultsFolder& read, const TallyLeftOut& tally);

// Writes REPORT.html, REPORT-pupils.csv and REPORT-confusions.csv, each
// replaced whole (written beside, then renamed) or left as it was; returns
// their paths. Raises a ProgramError (Chinese text) when one cannot be written.
QStringList WriteResultsReport(const QString& reportBase, const ClassSummary& summary, const ResultsFolder& read,
                               const ReportContext& context);
