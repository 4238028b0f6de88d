// SPDX-License-Identifier: GPL-3.0-or-later
// What a class's logs say: per pupil, per item, per game and the
// confusions, the figures of the teacher's report. The rows are tallied as
// they are read, in hashed maps whose size is bounded whatever the logs
// hold: a row beyond a bound is counted, never kept.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "formats/results_csv.h"

// A class is tens of pupils and a pack tens of items; these leave room for
// a term's worth of classes and stop a planted log's million names.
constexpr int MaxPupils = 2000;
constexpr int MaxItems = 2000;
constexpr int MaxConfusions = 10000;
constexpr int MaxMachinesPerPupil = 16;
// The rounds whose dealt cards are kept until the end, for the look-alike
// figures: a few bytes each.
constexpr int MaxDealtRounds = 1000000;
// The program writes one pupil's answers into a log; a log naming many
// pupils was not written by it, and may not crowd the class out.
constexpr int MaxPupilsPerLog = 4;
// "Hardest" is only said of an item asked for in this many rounds.
constexpr int RankedItemRounds = 3;
// A pupil whose last answers were this many wrong ones is marked.
constexpr int WrongInARowMark = 3;

// A round's first answer tells whether the pupil knew the item; the answers
// after a wrong one may be guesses among the cards left.
struct GameFigures {
    int Answers = 0;
    int Right = 0;
    int Rounds = 0;  // rounds answered at least once
    int RightFirstTime = 0;
};

struct PupilSummary {
    QString Pupil;  // as shown: an anonymous pupil with the machine, 匿名（pc-1）
    QStringList Machines;
    int MoreMachines = 0;  // machines past MaxMachinesPerPupil, not named
    int Answers = 0;
    int Right = 0;
    int Wrong = 0;
    int Score = 0;  // +10 a right answer, -5 a wrong one, as the games count
    qint64 SecondsPlayed = 0;
    int Rounds = 0;
    int RightFirstTime = 0;
    std::vector<GameFigures> Games;  // by the game's number, from 1
    QDateTime LastAnswer;
    int WrongInARow = 0;  // the wrong answers since the last right one
};

struct ItemSummary {
    QString Item;
    int Rounds = 0;  // rounds that asked for it and were answered
    int RightFirstTime = 0;
    // Of the rounds whose log names the cards dealt: those with a look-alike
    // on the table (an item confused with this one at least once in the
    // class, either way round), and those without one.
    GameFigures WithLookAlike;
    GameFigures WithoutLookAlike;
    bool Ranked() const { return Rounds >= RankedItemRounds; }
};

struct Confusion {
    QString Target;
    QString Chosen;  // what was put into the frame instead
    int Count = 0;
};

// What the bounds kept out of the figures.
struct TallyLeftOut {
    qint64 RowsOfMorePupils = 0;  // rows of pupils past MaxPupils
    qint64 RowsOfCrowdedLogs = 0;  // rows of pupils past MaxPupilsPerLog in one log
    qint64 RowsOfMoreItems = 0;   // rounds of items past MaxItems (the pupil's figures still count them)
    qint64 MoreConfusions = 0;    // wrong answers of pairs past MaxConfusions
    qint64 MoreDealtRounds = 0;   // rounds past MaxDealtRounds, not in the look-alike figures
};

struct ClassSummary {
    int Sessions = 0;  // logs with at least one answer counted
    qint64 Answers = 0;
    QDateTime First, Last;  // the first deal and the last answer counted
    std::vector<PupilSummary> Pupils;   // by need: lowest share right first time first
    std::vector<ItemSummary> Items;     // ranked ones hardest first, then the rest by name
    std::vector<Confusion> Confusions;  // most frequent first
    std::vector<GameFigures> Games;  // by the game's number: the table of games', and any other a log names
    TallyLeftOut LeftOut;
};

class ClassTally {
public:
    // One log's rows come between these two: rounds are counted per log.
    void BeginSession();
    void Add(const ResultRow& row);
    void EndSession();
    ClassSummary Finish();

private:
    struct SessionState {
        QSet<int> Rounds;  // the rounds whose first answer has been seen
        QSet<QString> Pupils;
        QHash<int, std::pair<QDateTime, QDateTime>> Played;  // per pupil: first deal, last answer
        bool Counted = false;
    };
    int PupilIndex(const ResultRow& row);
    void AddFirstAnswer(PupilSummary& pupil, const ResultRow& row);
    void AddConfusion(const ResultRow& row);
    void KeepDealtRound(const ResultRow& row);
    int NameIndex(const QString& name);
    void CountLookAlikes(std::vector<ItemSummary>& items) const;

    // A round's first answer with the cards that lay beside its target, by
    // name index; -1 where there were fewer or a name past the bound.
    struct DealtRound {
        std::int16_t Target;
        bool Right;
        std::array<std::int16_t, MaxResultsDealtNames - 1> Others;
    };

    QHash<QString, int> PupilIndex_;
    std::vector<PupilSummary> Pupils_;
    QHash<QString, int> ItemIndex_;
    std::vector<ItemSummary> Items_;
    QHash<std::pair<QString, QString>, int> Confusions_;
    // Every name a round asked for or dealt, to an index (bounded by MaxItems).
    QHash<QString, int> NameIndex_;
    std::vector<DealtRound> DealtRounds_;
    SessionState Session_;
    ClassSummary Summary_;
};

// The name a pupil is shown by: anonymous pupils on different machines are
// different pupils.
QString ShownPupil(const QString& pupil, const QString& machine);

// The share right first time in percent, 0 with no rounds.
double FirstTimePercent(int rightFirstTime, int rounds);
// a needs help before b: the lower share right first time, then more
// rounds, then the name.
bool NeedsHelpFirst(const PupilSummary& a, const PupilSummary& b);

// Logs already in memory tallied at once, one log after the other.
ClassSummary Summarise(const std::vector<std::vector<ResultRow>>& sessions);
