// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/results_history.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <tuple>

#include "formats/results_csv.h"

namespace {

struct LogEntry {
    std::string Name;
    timespec Modified{};
};

// A log's name is "<machine>-<pupil>-<date>-<time>…csv", each part in its
// safe form: only the logs of this pupil's name are opened at all.
bool NamedForPupil(const std::string& name, const std::string& pupilPart) {
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".csv") != 0) return false;
    const std::size_t first = name.find('-');
    return first != std::string::npos && name.compare(first + 1, pupilPart.size() + 1, pupilPart + "-") == 0;
}

// This pupil's plain files, newest first, at most MaxHistoryLogs.
std::vector<LogEntry> PupilLogs(int folder, const std::string& pupilPart) {
    std::vector<LogEntry> logs;
    const int listed = ::dup(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(listed >= 0 ? ::fdopendir(listed) : nullptr, ::closedir);
    if (!dir) {
        if (listed >= 0) ::close(listed);
        return logs;
    }
    int seen = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (++seen > MaxHistoryEntries) break;
        const std::string name = entry->d_name;
        struct stat status {};
        if (!NamedForPupil(name, pupilPart) || ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) && status.st_nlink == 1) logs.push_back({name, status.st_mtim});
    }
    std::sort(logs.begin(), logs.end(), [](const LogEntry& a, const LogEntry& b) {
        return std::tie(a.Modified.tv_sec, a.Modified.tv_nsec) > std::tie(b.Modified.tv_sec, b.Modified.tv_nsec);
    });
    if (logs.size() > MaxHistoryLogs) logs.resize(MaxHistoryLogs);
    return logs;
}

// The name may have become a link, a pipe or a huge file since it was
// listed: the open follows no link and never waits, and the file opened is
// what is checked.
int OpenLog(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_size > MaxHistoryLogBytes) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// One log's answers of this pupil, read piece by piece up to the caps.
void ReadLog(int fd, const QString& pupil, qint64& budget, std::vector<LoggedAnswer>& answers) {
    int lastRound = 0;
    ResultsStream stream(
        [&](ResultRow&& row) {
            if (row.Pupil != pupil) return;
            answers.push_back({row.Time, row.Target, row.Chosen, row.Right, row.Round != lastRound});
            lastRound = row.Round;
        },
        [](const SkippedLine&) {});
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (qint64 fileBytes = 0; budget > 0 && fileBytes < MaxHistoryLogBytes;) {
        const ssize_t got = ::read(fd, buffer.data(), size_t(std::min<qint64>(buffer.size(), budget)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) stream.Finish();
            return;
        }
        fileBytes += got;
        budget -= got;
        if (!stream.Feed(QByteArrayView(buffer.constData(), got))) return;
    }
}

}  // namespace

std::vector<LoggedAnswer> ReadEarlierAnswers(const QString& folder, const QString& pupil) {
    std::vector<LoggedAnswer> answers;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return answers;
    qint64 budget = MaxHistoryBytes;
    for (const LogEntry& log : PupilLogs(dir, QFile::encodeName(SafeFileNamePart(pupil)).toStdString())) {
        if (budget <= 0) break;
        const int fd = OpenLog(dir, log.Name);
        if (fd < 0) continue;
        ReadLog(fd, pupil, budget, answers);
        ::close(fd);
    }
    ::close(dir);
    std::stable_sort(answers.begin(), answers.end(),
                     [](const LoggedAnswer& a, const LoggedAnswer& b) { return a.Time < b.Time; });
    return answers;
}
