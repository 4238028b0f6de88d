// The teacher's report made from a class's logs: one page for a browser
// (tables and bar charts drawn in inline SVG, no script, nothing fetched)
// and two files for a spreadsheet.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "results_folder.h"
#include "results_summary.h"

QByteArray ReportPage(const ClassSummary& summary, const std::vector<SkippedEntry>& skipped);
QByteArray PupilsSheet(const ClassSummary& summary);
QByteArray ConfusionsSheet(const ClassSummary& summary);

// Writes REPORT.html, REPORT-pupils.csv and REPORT-confusions.csv, each
// replaced whole or left as it was; returns their paths. Raises a
// ProgramError (Chinese text) when one cannot be written.
QStringList WriteResultsReport(const QString& reportBase, const ClassSummary& summary,
                               const std::vector<SkippedEntry>& skipped);
