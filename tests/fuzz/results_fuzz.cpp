// SPDX-License-Identifier: GPL-3.0-or-later
// A results log as the teacher's tool reads it from a shared folder, and the
// report made from what it read.
#include <QByteArrayView>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "formats/results_csv.h"
#include "results_report.h"
#include "results_summary.h"

namespace {

// A row read back from the form it is written in is the same row: nothing
// the reader accepts is lost or changed by the writer.
void CheckWrittenAgain(const ResultRow& row) {
    const ParsedResults again = ParseResults(ResultsFileStart() + EncodeResultRow(row));
    FUZZ_EXPECT(again.Skipped.empty() && again.Rows.size() == 1);
    const ResultRow& copy = again.Rows.front();
    // Written to the second: the milliseconds of a time read are dropped.
    FUZZ_EXPECT(copy.Time == row.Time.addMSecs(-row.Time.time().msec()));
    FUZZ_EXPECT(copy.Pupil == row.Pupil && copy.Machine == row.Machine && copy.Target == row.Target &&
                copy.Chosen == row.Chosen);
    FUZZ_EXPECT(copy.Game == row.Game && copy.Round == row.Round && copy.Right == row.Right &&
                copy.How == row.How && copy.Milliseconds == row.Milliseconds && copy.Score == row.Score &&
                copy.Dealt == row.Dealt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedResults parsed = ParseResults(bytes);
    FUZZ_EXPECT(parsed.IsResultsLog || (parsed.Rows.empty() && parsed.Skipped.empty()));
    int lastLine = 1;
    for (const SkippedLine& skipped : parsed.Skipped) {
        FUZZ_EXPECT(skipped.Line > lastLine && !skipped.Reason.isEmpty());
        lastLine = skipped.Line;
    }
    for (const ResultRow& row : parsed.Rows) {
        FUZZ_EXPECT(row.Game >= 1 && row.Game <= MaxResultsGame);
        FUZZ_EXPECT(row.Round >= 1 && row.Milliseconds >= 0);
        FUZZ_EXPECT(row.Pupil.size() <= MaxResultsFieldBytes && row.Target.size() <= MaxResultsFieldBytes);
        FUZZ_EXPECT(row.Dealt.size() <= MaxResultsDealtNames);
        CheckWrittenAgain(row);
    }
    const ClassSummary summary = Summarise({parsed.Rows});
    // Every row counted, or counted as left out: a log naming more pupils
    // than the program ever writes into one keeps only the first few.
    FUZZ_EXPECT(summary.Answers + summary.LeftOut.RowsOfCrowdedLogs == qint64(parsed.Rows.size()));
    const QByteArray page = ReportPage(summary, {}, {});
    // Whatever the names hold, the page gets no markup from them.
    FUZZ_EXPECT(!page.contains("<script") && !page.contains("<img") && page.count("<svg") == 3);
    return 0;
}
