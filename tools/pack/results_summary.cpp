/*
 * Adds up sessions into totals per pupil, per item and per confused pair, then sorts them for the
 * report. AddSession walks a log twice: over its rows for answers, scores and confusions, and over
 * the first answers of its rounds for the first-time figures. The maps are shared by all sessions,
 * so a pupil seen in several logs gets one entry.
 */
#include "results_summary.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// The rounds of one log, each with its first answer: a round number is
// counted from 1 in a session, so a session and a round name a round.
struct RoundStart {
    // Points into the session's rows, which must outlive it unchanged.
    const ResultRow* First = nullptr;
};

std::map<int, RoundStart> FirstAnswers(const LoggedSession& session) {
    std::map<int, RoundStart> rounds;
    // The first row in the log's order wins; later answers to the same round are ignored.
    for (const ResultRow& row : session.Rows)
        if (!rounds[row.Round].First) rounds[row.Round].First = &row;
    return rounds;
}

// From the deal of the first round answered to the last answer.
qint64 SecondsPlayed(const std::vector<const ResultRow*>& rows) {
    if (rows.empty()) return 0;
    // An answer at 10:00:05 after 5000 ms and one at 10:00:20 after 4000 ms span 10:00:00 to
    // 10:00:20, so 20 seconds. Taking the minimum and maximum makes the rows' order irrelevant.
    QDateTime begin = rows.front()->Time.addMSecs(-rows.front()->Milliseconds), end = rows.front()->Time;
    for (const ResultRow* row : rows) {
        begin = std::min(begin, row->Time.addMSecs(-row->Milliseconds));
        end = std::max(end, row->Time);
    }
    return begin.secsTo(end);
}

void AddSession(const LoggedSession& session, std::map<QString, PupilSummary>& pupils,
                std::map<QString, ItemSummary>& items, std::map<std::pair<QString, QString>, int>& confusions) {
    std::map<QString, std::vector<const ResultRow*>> rowsByPupil;
    for (const ResultRow& row : session.Rows) {
        PupilSummary& pupil = pupils[row.Pupil];
        pupil.Pupil = row.Pupil;
        if (!pupil.Machines.contains(row.Machine)) pupil.Machines << row.Machine;
        ++pupil.Answers;
        ++(row.Right ? pupil.Right : pupil.Wrong);
        pupil.Score += row.Right ? 10 : -5;
        // Wrong answers count here even when they are not the first of their round.
        if (!row.Right) ++confusions[{row.Target, row.Chosen}];
        rowsByPupil[row.Pupil].push_back(&row);
    }
    // Time is measured within one log and then added, so the pause between two sessions is not
    // counted as play.
    for (const auto& [name, rows] : rowsByPupil) pupils[name].SecondsPlayed += SecondsPlayed(rows);
    for (const auto& [round, start] : FirstAnswers(session)) {
        // The round is credited to the pupil and item of its first answer, whoever answered later.
        PupilSummary& pupil = pupils[start.First->Pupil];
        ItemSummary& item = items[start.First->Target];
        item.Item = start.First->Target;
        ++pupil.Rounds;
        ++item.Rounds;
        if (start.First->Right) {
            ++pupil.RightFirstTime;
            ++item.RightFirstTime;
        }
    }
}

}  // namespace

double FirstTimePercent(int rightFirstTime, int rounds) { return rounds ? 100.0 * rightFirstTime / rounds : 0.0; }

ClassSummary Summarise(const std::vector<LoggedSession>& sessions) {
    std::map<QString, PupilSummary> pupils;
    std::map<QString, ItemSummary> items;
    std::map<std::pair<QString, QString>, int> confusions;
    ClassSummary summary;
    for (const LoggedSession& session : sessions) {
        AddSession(session, pupils, items, confusions);
        ++summary.Sessions;
        summary.Answers += int(session.Rows.size());
    }
    for (auto& [name, pupil] : pupils) summary.Pupils.push_back(std::move(pupil));
    for (auto& [name, item] : items) summary.Items.push_back(std::move(item));
    std::stable_sort(summary.Items.begin(), summary.Items.end(), [](const ItemSummary& a, const ItemSummary& b) {
        // Compares the shares by cross-multiplying, without rounding: 1 of 3 comes before 2 of 5
        // because 1 × 5 < 2 × 3. The products are 64-bit so that they cannot overflow.
        return a.RightFirstTime * std::int64_t(b.Rounds) < b.RightFirstTime * std::int64_t(a.Rounds);
    });
    for (const auto& [pair, count] : confusions) summary.Confusions.push_back({pair.first, pair.second, count});
    // The map yields pairs by target, then chosen item; the stable sort keeps that order among
    // equal counts.
    std::stable_sort(summary.Confusions.begin(), summary.Confusions.end(),
                     [](const Confusion& a, const Confusion& b) { return a.Count > b.Count; });
    return summary;
}
