// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMap>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "visible_text.h"

namespace {

// Reads the result logs of one folder into a tally and records what was left out and why.
// ReadResultsFolder holds the folder open, and names are looked up relative to that descriptor, so
// listing and opening work on the same directory. List gives the plain .csv files newest first;
// for the last lesson, ChooseLastLesson looks at the logs' first rows to set the time bounds.
// ReadAll then feeds rows to the tally until a cap is met, and WriteNotes comes last, because it
// words the counts gathered before.
struct Entry {
    std::string Name;
    timespec Modified{};
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : Fd_(fd) {}
    ~Descriptor() {
        if (Fd_ >= 0) ::close(Fd_);
    }
    // Two owners would close the same number twice, the second time perhaps a file opened since.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return Fd_; }

private:
    int Fd_;
};

// What a name that is no plain file is, for the one line that counts them.
QString KindOf(mode_t mode, nlink_t links) {
    if (S_ISLNK(mode)) return QStringLiteral("符号链接");
    if (S_ISFIFO(mode)) return QStringLiteral("管道");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("设备");
    if (S_ISDIR(mode)) return QStringLiteral("文件夹");
    if (S_ISSOCK(mode)) return QStringLiteral("套接字");
    if (!S_ISREG(mode)) return QStringLiteral("特殊文件");
    // The count must be exactly one. An empty result means a plain file that may be read.
    if (links != 1) return QStringLiteral("另有名字的文件（硬链接）");
    return {};
}

// Holds the folder's descriptor and two references without owning them, so all three must outlive
// it. The private counters grow during List and ReadAll and become notes in WriteNotes.
class FolderReader {
public:
    FolderReader(int folder, ClassTally& tally, ResultsFolder& read) : Folder_(folder), Tally_(tally), Read_(read) {}

    std::vector<Entry> List();
    std::optional<QDateTime> LogStart(const Entry& entry);
    void ReadAll(const std::vector<Entry>& logs, const ResultsChoice& choice);
    void WriteNotes();

private:
    // With counted false a failure is not added to Refused_, so a log looked at twice is counted
    // once. A descriptor returned belongs to the caller.
    int Open(const Entry& entry, struct stat& status, bool counted = true);
    void ReadOne(const Entry& entry, int fd, const ResultsChoice& choice);
    void Refuse(const QString& kind) { ++Refused_[kind]; }

    int Folder_;
    ClassTally& Tally_;
    ResultsFolder& Read_;
    QMap<QString, int> Refused_;
    QStringList NotLogs_;
    // NotLogCount_ counts every such file, while NotLogs_ keeps only the first few names.
    qint64 NotLogCount_ = 0, BytesRead_ = 0, RowsRead_ = 0, MoreEntries_ = 0, OutOfTime_ = 0;
    qint64 LeftByCap_ = 0, MoreBadLineFiles_ = 0, MoreBadLines_ = 0;
    // Counts the tries made by ReadAll, failed ones included, but not the looks taken by LogStart.
    int Opened_ = 0;
    QString CutBy_;  // the cap that ended the reading
};

// The *.csv names directly in the folder, newest first. A name that is no
// plain file is counted here, from its own entry, and never opened.
std::vector<Entry> FolderReader::List() {
    std::vector<Entry> logs;
    // closedir also closes the descriptor the stream was made from, so it gets a duplicate and
    // Folder_ stays usable for fstatat and openat.
    const int listed = ::dup(Folder_);
    std::unique_ptr<DIR, int (*)(DIR*)> folder(listed >= 0 ? ::fdopendir(listed) : nullptr, ::closedir);
    if (!folder) return logs;
    int seen = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        // At least one character must stand before ".csv", and the case must match: "a.csv" is
        // taken, ".csv" and "a.CSV" are not.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".csv") != 0) continue;
        // Names of refused kinds use up the cap as well; past it the loop goes on only to count
        // the rest.
        if (++seen > MaxFolderEntries) {
            ++MoreEntries_;
            continue;
        }
        struct stat status {};
        if (::fstatat(Folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        if (const QString kind = KindOf(status.st_mode, status.st_nlink); !kind.isEmpty()) {
            Refuse(kind);
            continue;
        }
        logs.push_back({name, status.st_mtim});
    }
    // Equal times fall back to the name, so the order, and with it what a cap leaves unread, does
    // not depend on how the directory lists its entries.
    std::sort(logs.begin(), logs.end(), [](const Entry& a, const Entry& b) {
        if (a.Modified.tv_sec != b.Modified.tv_sec) return a.Modified.tv_sec > b.Modified.tv_sec;
        if (a.Modified.tv_nsec != b.Modified.tv_nsec) return a.Modified.tv_nsec > b.Modified.tv_nsec;
        return a.Name < b.Name;
    });
    return logs;
}

// The name may have become a link or a pipe since it was listed: the open
// follows no link and never waits, and the file opened is what is checked.
int FolderReader::Open(const Entry& entry, struct stat& status, bool counted) {
    const int fd = ::openat(Folder_, entry.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes the open of a link fail with ELOOP, which tells a name that became a
        // link from a file that cannot be opened.
        if (counted) Refuse(errno == ELOOP ? QStringLiteral("符号链接") : QStringLiteral("打不开的文件"));
        return -1;
    }
    QString kind = ::fstat(fd, &status) == 0 ? KindOf(status.st_mode, status.st_nlink) : QStringLiteral("打不开的文件");
    // This is the size at opening; a log may still grow, so ReadOne counts the bytes it reads too.
    if (kind.isEmpty() && status.st_size > MaxLogFileBytes)
        kind = QStringLiteral("超过 %1 MB 的文件").arg(MaxLogFileBytes / (1024 * 1024));
    if (!kind.isEmpty()) {
        ::close(fd);
        if (counted) Refuse(kind);
        return -1;
    }
    return fd;
}

}  // namespace

namespace {

// The caps in ReadOne are checked between pieces, so a total can pass its cap by up to one piece.
constexpr qsizetype PieceBytes = 64 * 1024;

// A bound that is not valid is open. Both ends are included, so the newest log of a lesson, whose
// start is Until itself, is kept.
bool InChoice(const QDateTime& start, const ResultsChoice& choice) {
    return (!choice.From.isValid() || start >= choice.From) && (!choice.Until.isValid() || start <= choice.Until);
}

// Reads are plain ones once the file is known to be a plain file.
void ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// One piece of the file into the buffer: its size, 0 at the end, -1 on an error.
qsizetype ReadPiece(int fd, QByteArray& buffer) {
    for (;;) {
        // A read broken off by a signal before it got any bytes is simply tried again.
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Takes the time of the first row as the log's start, without touching the tally. The result is
// empty when the file cannot be opened or no row turns up in the part read.
std::optional<QDateTime> FolderReader::LogStart(const Entry& entry) {
    struct stat status {};
    const Descriptor fd(Open(entry, status, false));  // counted when the log itself is read
    if (fd.Get() < 0) return std::nullopt;
    ClearNonBlocking(fd.Get());
    std::optional<QDateTime> start;
    // One piece can hold many rows; value_or keeps the first row's time when the later ones
    // arrive.
    ResultsStream stream([&](ResultRow&& row) { start = start.value_or(row.Time); }, [](const SkippedLine&) {});
    QByteArray buffer(PieceBytes, Qt::Uninitialized);
    // The first row is near the top: a megabyte without one says enough.
    for (qint64 read = 0; !start && read < 1024 * 1024;) {
        const qsizetype got = ReadPiece(fd.Get(), buffer);
        if (got <= 0) {
            stream.Finish();
            break;
        }
        read += got;
        if (!stream.Feed(QByteArrayView(buffer.constData(), got))) break;
    }
    return start;
}

// A log's rows go to the tally as they are read; a log started outside the
// time chosen is left at its first row.
void FolderReader::ReadOne(const Entry& entry, int fd, const ResultsChoice& choice) {
    FileLines lines{VisibleFileName(entry.Name), 0, {}};
    bool begun = false, outOfTime = false;
    qint64 rows = 0, fileBytes = 0;
    ResultsStream stream(
        [&](ResultRow&& row) {
            // The first row alone decides: with Until at 09:00, a log begun at 08:55 keeps its row
            // of 09:10. Once outOfTime is set, the remaining rows of the piece still arrive here
            // but are not added.
            if (!begun && !outOfTime && !(outOfTime = !InChoice(row.Time, choice))) Tally_.BeginSession(), begun = true;
            if (begun) Tally_.Add(row), ++rows;
        },
        [&](const SkippedLine& line) {
            // Every skipped line is counted, but only the first MaxLinesNamed are kept to be
            // shown.
            if (++lines.Count <= MaxLinesNamed) lines.First.push_back(line);
        });
    QByteArray buffer(PieceBytes, Qt::Uninitialized);
    for (;;) {
        // Checked before each piece. Skipped lines count as rows, so a file full of bad lines also
        // meets the cap. Setting CutBy_ makes ReadAll stop before the next file as well.
        if (BytesRead_ >= MaxFolderBytes || RowsRead_ + rows + lines.Count >= MaxRowsRead || fileBytes >= MaxLogFileBytes) {
            CutBy_ = BytesRead_ >= MaxFolderBytes ? QStringLiteral("一共读了 %1 MB").arg(MaxFolderBytes >> 20)
                     : fileBytes >= MaxLogFileBytes ? QStringLiteral("一个文件读了 %1 MB").arg(MaxLogFileBytes >> 20)
                                                    : QStringLiteral("一共读了 %1 行").arg(MaxRowsRead);
            break;
        }
        const qsizetype got = ReadPiece(fd, buffer);
        // A read error is recorded as one more skipped line, with 0 for its line number; the rows
        // read before it stay in the tally.
        if (got < 0) ++lines.Count, lines.First.push_back({0, QStringLiteral("读的时候出错，后面的没有读")});
        if (got <= 0) {
            if (got == 0) stream.Finish();
            break;
        }
        fileBytes += got;
        BytesRead_ += got;
        if (!stream.Feed(QByteArrayView(buffer.constData(), got)) || outOfTime) break;
    }
    RowsRead_ += rows + lines.Count;
    // A session is ended only if a row began it, so LogsRead counts the logs that gave the tally
    // at least one row.
    if (begun) Tally_.EndSession(), ++Read_.LogsRead;
    if (outOfTime) ++OutOfTime_;
    // A file without the expected header is named as no log, and the return keeps its lines out of
    // the bad lines.
    if (stream.HeaderRead() && !stream.IsResultsLog() && fileBytes > 0) {
        if (++NotLogCount_ <= MaxLinesNamed) NotLogs_ << lines.File;
        return;
    }
    // Bad lines in a log outside the chosen time do not concern this report and are dropped.
    if (outOfTime || lines.Count == 0) return;
    Read_.Problems += lines.Count;
    if (int(Read_.BadLines.size()) < MaxFilesNamed)
        Read_.BadLines.push_back(std::move(lines));
    else
        ++MoreBadLineFiles_, MoreBadLines_ += lines.Count;
}

void FolderReader::ReadAll(const std::vector<Entry>& logs, const ResultsChoice& choice) {
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // The two caps differ: LogsRead grows only with logs that gave rows, Opened_ with each
        // file tried. The second bounds the work in a folder full of files that give none.
        if (Read_.LogsRead >= MaxLogFiles) CutBy_ = QStringLiteral("读了 %1 个有回答的记录文件").arg(MaxLogFiles);
        if (Opened_ >= MaxFilesOpened) CutBy_ = QStringLiteral("打开了 %1 个文件").arg(MaxFilesOpened);
        if (!CutBy_.isEmpty()) {
            // The file at i has not been tried: with 500 names and a stop at i = 200, 300 are
            // left. A file cut off midway is not among them.
            LeftByCap_ = qint64(logs.size() - i);
            return;
        }
        ++Opened_;
        struct stat status {};
        // Closed at the end of each turn, so only one log is open at a time.
        const Descriptor fd(Open(logs[i], status));
        if (fd.Get() < 0) continue;
        ClearNonBlocking(fd.Get());
        ReadOne(logs[i], fd.Get(), choice);
    }
}

void FolderReader::WriteNotes() {
    QStringList& notes = Read_.Notes;
    if (!Refused_.isEmpty()) {
        QStringList kinds;
        int count = 0;
        for (auto kind = Refused_.cbegin(); kind != Refused_.cend(); ++kind)
            kinds << QStringLiteral("%1 个%2").arg(*kind).arg(kind.key()), count += *kind;
        notes << QStringLiteral("跳过了 %1 个不是普通文件的名字（没有打开，也不跟随链接）：%2").arg(count).arg(kinds.join("、"));
        Read_.Problems += count;
    }
    // The list of names stops early, so "等" follows it when more files were counted than named.
    if (NotLogCount_)
        notes << QStringLiteral("%1 个 .csv 文件不是成绩记录（第一行不是标题行），没有读：%2%3")
                     .arg(NotLogCount_)
                     .arg(NotLogs_.join("、"), NotLogCount_ > NotLogs_.size() ? QStringLiteral(" 等") : QString());
    if (MoreBadLineFiles_)
        notes << QStringLiteral("另有 %1 个记录文件里共 %2 行没有读（只列出了前 %3 个文件）")
                     .arg(MoreBadLineFiles_).arg(MoreBadLines_).arg(MaxFilesNamed);
    if (!CutBy_.isEmpty())
        notes << QStringLiteral("%1，到了上限，就停了：更早的 %2 个文件没有读（先读的是最新的）").arg(CutBy_).arg(LeftByCap_);
    if (MoreEntries_)
        notes << QStringLiteral("文件夹里的 .csv 名字超过 %1 个：另外 %2 个没有看").arg(MaxFolderEntries).arg(MoreEntries_);
    // These were left out by the user's choice, so they get a note but do not count as problems.
    if (OutOfTime_) notes << QStringLiteral("%1 个记录文件不在所选的时间里，没有计入").arg(OutOfTime_);
    Read_.Problems += NotLogCount_ + MoreBadLines_ + LeftByCap_ + MoreEntries_ + (CutBy_.isEmpty() ? 0 : 1);
}

QString FolderProblem(int error) {
    switch (error) {
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOTDIR: return QStringLiteral("那不是文件夹");
    case EACCES:
    case EPERM: return QStringLiteral("没有读它的权限");
    default: return QStringLiteral("系统拒绝了（错误号 %1）").arg(error);
    }
}

// The newest lesson: the starts chained back from the newest one while no
// two are further apart than a break between lessons.
void ChooseLastLesson(FolderReader& reader, const std::vector<Entry>& logs, ResultsChoice& choice) {
    std::vector<QDateTime> starts;
    // ReadAll tries no more than this many files, so looking at the starts of further ones would
    // not help.
    for (std::size_t i = 0; i < logs.size() && i < std::size_t(MaxFilesOpened); ++i)
        if (const auto start = reader.LogStart(logs[i])) starts.push_back(*start);
    // The list is in order of last change, which need not be the order of the starts.
    std::sort(starts.begin(), starts.end(), std::greater<>());
    // Without any start the bounds stay as they were passed in.
    if (starts.empty()) return;
    choice.Until = starts.front();
    choice.From = starts.front();
    // Each start is compared with the one before it, not with the newest, so a lesson may span
    // more than one gap. If the gap were 30 minutes, starts at 10:40, 10:20, 10:00 and 9:00 would
    // give From 10:00: two steps of 20 minutes pass, the hour ends the chain.
    for (const QDateTime& start : starts) {
        if (start.secsTo(choice.From) > LessonGapSeconds) break;
        choice.From = start;
    }
}

}  // namespace

ResultsFolder ReadResultsFolder(const QString& folder, ResultsChoice choice, ClassTally& tally) {
    ResultsFolder read;
    // O_DIRECTORY makes a plain file fail with ENOTDIR, which FolderProblem puts into words. The
    // folder itself may be a link, unlike the names in it.
    const Descriptor place(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (place.Get() < 0) {
        read.Problem = FolderProblem(errno);
        return read;
    }
    read.Readable = true;
    FolderReader reader(place.Get(), tally, read);
    const std::vector<Entry> logs = reader.List();
    // Must come before ReadAll, which filters by these bounds. The choice is a copy, so the caller
    // learns them only through From and Until of the result.
    if (choice.LastLesson) ChooseLastLesson(reader, logs, choice);
    read.From = choice.From;
    read.Until = choice.Until;
    reader.ReadAll(logs, choice);
    reader.WriteNotes();
    return read;
}
