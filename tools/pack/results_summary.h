// What a class's logs say: per pupil, per item and the confusions, the
// figures of the teacher's report.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "results_folder.h"

// A round's first answer tells whether the pupil knew the item; the answers
// after a wrong one may be guesses among the cards left.
struct PupilSummary {
    QString Pupil;
    QStringList Machines;
    int Answers = 0;
    int Right = 0;
    int Wrong = 0;
    int Score = 0;  // +10 a right answer, -5 a wrong one, as the games count
    qint64 SecondsPlayed = 0;
    int Rounds = 0;  // rounds answered at least once
    int RightFirstTime = 0;
};

struct ItemSummary {
    QString Item;
    int Rounds = 0;  // rounds that asked for it and were answered
    int RightFirstTime = 0;
};

struct Confusion {
    QString Target;
    QString Chosen;  // what was put into the frame instead
    int Count = 0;
};

struct ClassSummary {
    int Sessions = 0;
    int Answers = 0;
    std::vector<PupilSummary> Pupils;      // by name
    std::vector<ItemSummary> Items;        // hardest first: lowest share right first time
    std::vector<Confusion> Confusions;     // most frequent first
};

ClassSummary Summarise(const std::vector<LoggedSession>& sessions);

// The share right first time in percent, 0 with no rounds.
double FirstTimePercent(int rightFirstTime, int rounds);
