// SPDX-License-Identifier: GPL-3.0-or-later
// A whole results folder as the teacher's report reads it: several logs,
// files that are no log, links, names with control characters. The input
// is the folder's files one after the other, each after a line
//     ==> NAME <==        a file NAME holding the lines up to the next such line
//     ==> NAME -> TO <==  a symbolic link NAME to TO
// The report made from it must count every row of the plain logs exactly
// once, read nothing through a link, and give a page with no markup and no
// control character from the files.
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_check.h"
#include "formats/results_csv.h"
#include "results_folder.h"
#include "results_report.h"
#include "results_summary.h"

namespace {

namespace fs = std::filesystem;

// Up to the number of logs whose bad lines the report names, so each is counted here.
constexpr int MaxFiles = MaxFilesNamed;

fs::path Folder;

// A name the file system takes: no slash, no NUL, not empty, not . or ..
std::string FileName(QByteArray name) {
    name.replace('/', '_').replace('\0', '_');
    if (name.isEmpty() || name == "." || name == "..") name = "_";
    return name.left(200).toStdString();
}

struct Planted {
    qint64 Rows = 0;  // the rows of the plain *.csv logs, read as one whole file each
    qint64 BadLines = 0;
    int Logs = 0;
};

void Plant(const QByteArray& header, const QByteArray& content, Planted& planted) {
    const qsizetype arrow = header.indexOf(" -> ");
    if (arrow >= 0) {
        const fs::path link = Folder / FileName(header.left(arrow));
        std::error_code ignored;
        fs::create_symlink(FileName(header.mid(arrow + 4)), link, ignored);
        return;
    }
    const std::string name = FileName(header);
    if (fs::exists(fs::symlink_status(Folder / name))) return;  // a name planted twice keeps its first file
    std::ofstream(Folder / name, std::ios::binary).write(content.constData(), content.size());
    if (!name.ends_with(".csv") || content.isEmpty()) return;
    const ParsedResults parsed = ParseResults(content);
    if (!parsed.IsResultsLog) return;
    planted.Rows += qint64(parsed.Rows.size());
    planted.BadLines += qint64(parsed.Skipped.size());
    ++planted.Logs;
}

Planted PlantFolder(QByteArrayView input) {
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
    fs::create_directories(Folder);
    Planted planted;
    const QList<QByteArray> parts = QByteArray(input.data(), input.size()).split('\n');
    QByteArray header, content;
    bool inFile = false;
    int files = 0;
    for (const QByteArray& line : parts) {
        if (line.startsWith("==> ") && line.endsWith(" <==")) {
            if (inFile && files++ < MaxFiles) Plant(header, content, planted);
            header = line.mid(4, line.size() - 8);
            content.clear();
            inFile = true;
        } else if (inFile) {
            content += line + '\n';
        }
    }
    if (inFile && files < MaxFiles) Plant(header, content, planted);
    return planted;
}

void CheckSummary(const ClassSummary& summary) {
    qint64 answers = 0;
    for (std::size_t i = 0; i < summary.Pupils.size(); ++i) {
        const PupilSummary& p = summary.Pupils[i];
        FUZZ_EXPECT(p.Right + p.Wrong == p.Answers && p.RightFirstTime <= p.Rounds && p.Rounds <= p.Answers);
        FUZZ_EXPECT(i == 0 || !NeedsHelpFirst(p, summary.Pupils[i - 1]));
        answers += p.Answers;
    }
    FUZZ_EXPECT(answers == summary.Answers);
    for (std::size_t i = 1; i < summary.Items.size(); ++i)
        FUZZ_EXPECT(summary.Items[i - 1].Ranked() || !summary.Items[i].Ranked());
    for (std::size_t i = 1; i < summary.Confusions.size(); ++i)
        FUZZ_EXPECT(summary.Confusions[i - 1].Count >= summary.Confusions[i].Count);
}

// Nothing from the files becomes markup, and no control character of
// theirs reaches the page: only the page's own line breaks.
void CheckPage(const QByteArray& page) {
    FUZZ_EXPECT(!page.contains("<script") && !page.contains("<img") && page.count("<svg") == 3);
    for (const char c : page) FUZZ_EXPECT(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    FUZZ_EXPECT(page.endsWith("</body></html>\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char place[] = "/tmp/tesselka-results-fuzz-XXXXXX";
    if (!::mkdtemp(place)) std::abort();
    Folder = fs::path(place) / "results";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder.parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Planted planted = PlantFolder(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    ClassTally tally;
    const ResultsFolder read = ReadResultsFolder(QFile::decodeName(Folder.c_str()), {}, tally);
    FUZZ_EXPECT(read.Readable);
    const ClassSummary summary = tally.Finish();
    // Every row of every plain log counted once, or counted as left out;
    // links add nothing.
    FUZZ_EXPECT(summary.Answers + summary.LeftOut.RowsOfCrowdedLogs + summary.LeftOut.RowsOfMorePupils == planted.Rows);
    qint64 badLines = 0;
    for (const FileLines& file : read.BadLines) badLines += file.Count;
    FUZZ_EXPECT(badLines == planted.BadLines);
    FUZZ_EXPECT(read.LogsRead <= planted.Logs);
    CheckSummary(summary);
    const QStringList leftOut = LeftOutLines(read, summary.LeftOut);
    FUZZ_EXPECT(leftOut.size() <= MaxFilesNamed + 10);
    CheckPage(ReportPage(summary, read, {QDateTime::currentDateTime(), QFile::decodeName(Folder.c_str()), {}, 5}));
    return 0;
}
