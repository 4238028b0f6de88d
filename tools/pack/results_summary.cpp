// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_summary.h"

#include <algorithm>

namespace {

// Adds up a class's answers row by row, so that logs need not be held in memory. The order of
// calls is BeginSession, Add for each row and EndSession for every log, then Finish once. Session_
// holds what is true within one log; the rest lasts for the whole class, with hashes that map
// names to positions in vectors. Pupils, items, confusions and kept rounds are bounded, and what
// does not fit is counted in LeftOut.
const QString Anonymous = QStringLiteral("匿名");

// A log names games by number, at most MaxResultsGame: a game not in this
// build's table is counted all the same.
GameFigures& GameOf(std::vector<GameFigures>& games, int game) {
    // The clamp turns 0 into game 1 and anything too high into MaxResultsGame, so the index never
    // wraps and the list stays small.
    const auto index = static_cast<std::size_t>(std::clamp(game, 1, MaxResultsGame) - 1);
    if (games.size() <= index) games.resize(index + 1);
    return games[index];
}

void AddMachine(PupilSummary& pupil, const QString& machine) {
    if (pupil.Machines.contains(machine)) return;  // at most MaxMachinesPerPupil to look through
    if (pupil.Machines.size() < MaxMachinesPerPupil)
        pupil.Machines << machine;
    else
        ++pupil.MoreMachines;  // the same machine past the bound may be counted twice: it only says "more"
}

void CountAnswer(GameFigures& figures, bool right) {
    ++figures.Answers;
    if (right) ++figures.Right;
}

// Only for the first answer of a round, while CountAnswer takes every one. Wrong and then right in
// one round gives 2 answers, 1 right, 1 round and 0 right first time.
void CountFirstAnswer(GameFigures& figures, bool right) {
    ++figures.Rounds;
    if (right) ++figures.RightFirstTime;
}

// Logs of one pupil may interleave; the streak follows the answers in time.
void CountStreak(PupilSummary& pupil, const ResultRow& row) {
    // An older log read after a newer one therefore leaves the streak alone. Equal times still
    // count.
    if (pupil.LastAnswer.isValid() && row.Time < pupil.LastAnswer) return;
    pupil.LastAnswer = row.Time;
    pupil.WrongInARow = row.Right ? 0 : pupil.WrongInARow + 1;
}

}  // namespace

// The result is also the key pupils are counted under: a name is one pupil on all machines, but 匿名
// is a separate pupil on each.
QString ShownPupil(const QString& pupil, const QString& machine) {
    return pupil == Anonymous ? QStringLiteral("%1（%2）").arg(Anonymous, machine) : pupil;
}

double FirstTimePercent(int rightFirstTime, int rounds) { return rounds ? 100.0 * rightFirstTime / rounds : 0.0; }

// Lowest rate first, compared by cross-multiplying: 2 of 4 against 3 of 5 compares 10 with 12. At
// equal rates the pupil with more rounds comes first, then the name decides.
bool NeedsHelpFirst(const PupilSummary& a, const PupilSummary& b) {
    const std::int64_t left = std::int64_t(a.RightFirstTime) * b.Rounds, right = std::int64_t(b.RightFirstTime) * a.Rounds;
    if (left != right) return left < right;
    if (a.Rounds != b.Rounds) return a.Rounds > b.Rounds;
    return a.Pupil < b.Pupil;
}

// Answers enter the class figures at once in Add, so a log dropped without EndSession loses only
// its playing time and its place in Sessions.
void ClassTally::BeginSession() { Session_ = {}; }

// Gives the position in Pupils_, or -1 for a row to leave out. The bound per log is tested first,
// so one log full of names cannot use up the class's places.
int ClassTally::PupilIndex(const ResultRow& row) {
    const QString shown = ShownPupil(row.Pupil, row.Machine);
    if (!Session_.Pupils.contains(shown)) {
        if (Session_.Pupils.size() >= MaxPupilsPerLog) {
            ++Summary_.LeftOut.RowsOfCrowdedLogs;
            return -1;
        }
        Session_.Pupils.insert(shown);
    }
    const auto found = PupilIndex_.constFind(shown);
    if (found != PupilIndex_.constEnd()) return *found;
    if (int(Pupils_.size()) >= MaxPupils) {
        ++Summary_.LeftOut.RowsOfMorePupils;
        return -1;
    }
    PupilIndex_.insert(shown, int(Pupils_.size()));
    Pupils_.push_back({});
    Pupils_.back().Pupil = shown;
    return int(Pupils_.size()) - 1;
}

void ClassTally::AddFirstAnswer(PupilSummary& pupil, const ResultRow& row) {
    CountFirstAnswer(GameOf(pupil.Games, row.Game), row.Right);
    CountFirstAnswer(GameOf(Summary_.Games, row.Game), row.Right);
    ++pupil.Rounds;
    if (row.Right) ++pupil.RightFirstTime;
    auto found = ItemIndex_.constFind(row.Target);
    if (found == ItemIndex_.constEnd()) {
        // The pupil and the game have this round already; only the item's own figures go without
        // it.
        if (int(Items_.size()) >= MaxItems) {
            ++Summary_.LeftOut.RowsOfMoreItems;
            return;
        }
        found = ItemIndex_.insert(row.Target, int(Items_.size()));
        Items_.push_back(ItemSummary{row.Target, 0, 0, {}, {}});
    }
    ItemSummary& item = Items_[*found];
    ++item.Rounds;
    if (row.Right) ++item.RightFirstTime;
    KeepDealtRound(row);
}

int ClassTally::NameIndex(const QString& name) {
    const auto found = NameIndex_.constFind(name);
    if (found != NameIndex_.constEnd()) return *found;
    if (NameIndex_.size() >= MaxItems) return -1;
    // Numbers are stored as int16_t, so MaxItems must not exceed 32768.
    return *NameIndex_.insert(name, int(NameIndex_.size()));
}

void ClassTally::KeepDealtRound(const ResultRow& row) {
    if (row.Dealt.isEmpty()) return;  // an older log: what lay on the table is not known
    if (int(DealtRounds_.size()) >= MaxDealtRounds) {
        ++Summary_.LeftOut.MoreDealtRounds;
        return;
    }
    const int target = NameIndex(row.Target);
    if (target < 0) return;
    DealtRound round{std::int16_t(target), row.Right, {}};
    // -1 marks an empty place and also a name that got no number; CountLookAlikes passes over
    // both.
    round.Others.fill(-1);
    std::size_t kept = 0;
    for (const QString& name : row.Dealt)
        if (name != row.Target && kept < round.Others.size()) round.Others[kept++] = std::int16_t(NameIndex(name));
    DealtRounds_.push_back(round);
}

// Look-alikes are known only once every confusion has been read: the rounds
// kept are counted then.
void ClassTally::CountLookAlikes(std::vector<ItemSummary>& items) const {
    // Holds each pair both ways round: choosing B for A once also makes A a look-alike when B is
    // the target.
    QSet<std::pair<int, int>> lookAlike;
    for (auto c = Confusions_.cbegin(); c != Confusions_.cend(); ++c) {
        const auto a = NameIndex_.constFind(c.key().first), b = NameIndex_.constFind(c.key().second);
        if (a == NameIndex_.constEnd() || b == NameIndex_.constEnd()) continue;
        lookAlike.insert({*a, *b});
        lookAlike.insert({*b, *a});
    }
    QHash<int, ItemSummary*> byName;
    for (ItemSummary& item : items)
        if (const auto index = NameIndex_.constFind(item.Item); index != NameIndex_.constEnd()) byName.insert(*index, &item);
    for (const DealtRound& round : DealtRounds_) {
        ItemSummary* item = byName.value(round.Target);
        if (!item) continue;
        bool beside = false;
        for (const std::int16_t other : round.Others) beside = beside || (other >= 0 && lookAlike.contains({round.Target, other}));
        CountFirstAnswer(beside ? item->WithLookAlike : item->WithoutLookAlike, round.Right);
    }
}

void ClassTally::AddConfusion(const ResultRow& row) {
    const std::pair<QString, QString> pair(row.Target, row.Chosen);
    // A pair already listed goes on being counted when the table is full; only new pairs are
    // turned away.
    auto found = Confusions_.find(pair);
    if (found != Confusions_.end()) {
        ++*found;
    } else if (Confusions_.size() < MaxConfusions) {
        Confusions_.insert(pair, 1);
    } else {
        ++Summary_.LeftOut.MoreConfusions;
    }
}

void ClassTally::Add(const ResultRow& row) {
    const int index = PupilIndex(row);
    // Leaves before anything is counted, so class totals cover listed pupils only.
    if (index < 0) return;
    PupilSummary& pupil = Pupils_[index];
    AddMachine(pupil, row.Machine);
    ++pupil.Answers;
    ++(row.Right ? pupil.Right : pupil.Wrong);
    pupil.Score += row.Right ? 10 : -5;
    CountAnswer(GameOf(pupil.Games, row.Game), row.Right);
    CountAnswer(GameOf(Summary_.Games, row.Game), row.Right);
    CountStreak(pupil, row);
    if (!row.Right) AddConfusion(row);
    // A round number is counted from 1 in a log, so a log and a round name a round.
    if (!Session_.Rounds.contains(row.Round)) {
        // The set belongs to the log, so later tries at a round are answers but not rounds.
        Session_.Rounds.insert(row.Round);
        AddFirstAnswer(pupil, row);
    }
    // An answer at 10:00:12 after 4000 milliseconds was dealt at 10:00:08.
    const QDateTime dealt = row.Time.addMSecs(-row.Milliseconds);
    auto played = Session_.Played.find(index);
    if (played == Session_.Played.end())
        Session_.Played.insert(index, {dealt, row.Time});
    else
        *played = {std::min(played->first, dealt), std::max(played->second, row.Time)};
    if (!Summary_.First.isValid() || dealt < Summary_.First) Summary_.First = dealt;
    if (!Summary_.Last.isValid() || row.Time > Summary_.Last) Summary_.Last = row.Time;
    ++Summary_.Answers;
    Session_.Counted = true;
}

// Time between logs is not counted: 10:00 to 10:10 and 10:30 to 10:35 give 900 seconds.
void ClassTally::EndSession() {
    // From the deal of the first round answered to the last answer, per log.
    for (auto played = Session_.Played.cbegin(); played != Session_.Played.cend(); ++played)
        Pupils_[played.key()].SecondsPlayed += played->first.secsTo(played->second);
    if (Session_.Counted) ++Summary_.Sessions;
    Session_ = {};
}

ClassSummary ClassTally::Finish() {
    ClassSummary summary = std::move(Summary_);
    summary.Pupils = std::move(Pupils_);
    for (PupilSummary& pupil : summary.Pupils) pupil.Machines.sort();
    std::sort(summary.Pupils.begin(), summary.Pupils.end(), NeedsHelpFirst);
    summary.Items = std::move(Items_);
    // Needs the items moved into the summary, and the confusions and kept rounds still in place.
    CountLookAlikes(summary.Items);
    std::sort(summary.Items.begin(), summary.Items.end(), [](const ItemSummary& a, const ItemSummary& b) {
        // Ranked items come first, hardest on top; the others are ordered by name alone.
        if (a.Ranked() != b.Ranked()) return a.Ranked();
        const std::int64_t left = std::int64_t(a.RightFirstTime) * b.Rounds, right = std::int64_t(b.RightFirstTime) * a.Rounds;
        if (a.Ranked() && left != right) return left < right;
        return a.Item < b.Item;
    });
    for (auto c = Confusions_.cbegin(); c != Confusions_.cend(); ++c)
        summary.Confusions.push_back({c.key().first, c.key().second, *c});
    std::sort(summary.Confusions.begin(), summary.Confusions.end(), [](const Confusion& a, const Confusion& b) {
        return a.Count != b.Count ? a.Count > b.Count : std::tie(a.Target, a.Chosen) < std::tie(b.Target, b.Chosen);
    });
    *this = {};
    return summary;
}

// Each inner list must be one log: joined together, round 1 of the second would pass for a later
// try at the first.
ClassSummary Summarise(const std::vector<std::vector<ResultRow>>& sessions) {
    ClassTally tally;
    for (const std::vector<ResultRow>& rows : sessions) {
        tally.BeginSession();
        for (const ResultRow& row : rows) tally.Add(row);
        tally.EndSession();
    }
    return tally.Finish();
}
