// SPDX-License-Identifier: GPL-3.0-or-later
// The results log's writes, on a thread of their own: a shared folder that
// hangs (a network gone, a server asleep) holds up the log, never the game.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "formats/results_csv.h"

class ResultsLogFile;

class ResultsWriter : public QObject {
    Q_OBJECT
public:
    ResultsWriter();
    ~ResultsWriter() override;

    // Both run on the writer's thread, in the order they were asked for.
    void Open(const QString& folder, const QString& pupil, const QString& machine, const QDateTime& start);
    void Append(const ResultRow& row);

signals:
    void Opened(const QString& path);
    // The log is closed: the text says why, for the pupil's box.
    void Failed(const QString& message);

private:
    std::unique_ptr<ResultsLogFile> Log_;
};
