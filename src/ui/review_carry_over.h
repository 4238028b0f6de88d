// SPDX-License-Identifier: GPL-3.0-or-later
// Review dealing across lessons: the answers of this pupil's earlier starts,
// read from the results folder on a thread of their own, fill the table's
// review state before its first deal, so the items confused last week come
// back in the first rounds of this one.
#pragma once

#include <QObject>
#include <QString>
#include <future>
#include <vector>

#include "formats/results_history.h"

class CardTable;

class ReviewCarryOver : public QObject {
    Q_OBJECT
public:
    // Starts reading at once; the table is filled at its first game start.
    ReviewCarryOver(CardTable* table, const QString& folder, const QString& pupil);

    // How long a game start waits for the reading: a share that answers
    // slowly must not hold up the first deal; what comes later is used for
    // the deals after it.
    static constexpr int StartWaitMilliseconds = 1500;

private:
    void TakeOver(bool mayWait);

    CardTable* Table_;
    std::shared_future<std::vector<LoggedAnswer>> Answers_;
    bool Done_ = false;
    bool Waited_ = false;
};
