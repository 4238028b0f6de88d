// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_writer.h"

#include "formats/results_log_file.h"

// Keeps the results log behind two calls: Open creates it, Append adds rows, and a standard
// exception from either leaves as the Failed signal.
ResultsWriter::ResultsWriter() = default;

ResultsWriter::~ResultsWriter() = default;

void ResultsWriter::Open(const QString& folder, const QString& pupil, const QString& machine, const QDateTime& start) {
    try {
        Log_ = std::make_unique<ResultsLogFile>(folder, pupil, machine, start);
        emit Opened(Log_->Path());
    } catch (const std::exception& error) {
        emit Failed(QString::fromUtf8(error.what()));
    }
}

void ResultsWriter::Append(const ResultRow& row) {
    // Without a log rows are dropped silently, so one failed write is reported once, not per row.
    if (!Log_) return;
    try {
        Log_->Append(row);
    } catch (const std::exception& error) {
        Log_.reset();  // no more writes after the first that failed
        emit Failed(QString::fromUtf8(error.what()));
    }
}
