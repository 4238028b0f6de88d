// tesselka-pack results DIR [--out REPORT]: the teacher's report from the
// logs in a results folder.
#pragma once

#include <QString>
#include <ostream>

// The report's default name, in the current folder.
extern const char* const DefaultReportName;

// Reads the logs, names every line it skipped, writes the report and a
// one-line summary. Returns 0, 1 when lines were skipped, 2 when the folder
// cannot be read or the report cannot be written.
int RunResultsCommand(const QString& folder, const QString& report, std::ostream& out, std::ostream& err);
