// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_check.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "catalogue_check.h"
#include "file_checks.h"
#include "pinyin_check.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "working_directory.h"

namespace {

bool FolderCanBeRead(const QString& folder) {
    const QFileInfo info(folder);
    // Execute permission on a folder is what allows entering it and opening files inside; read
    // permission alone gives just the list of names.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

}  // namespace

void FindingList::Error(std::string file, std::string text, int line) {
    Findings_.push_back({Severity::Error, std::move(file), line, std::move(text)});
}

void FindingList::Warning(std::string file, std::string text, int line) {
    Findings_.push_back({Severity::Warning, std::move(file), line, std::move(text)});
}

void FindingList::Confirm(std::string file, std::string text, int line) {
    Findings_.push_back({Severity::Confirm, std::move(file), line, std::move(text)});
}

std::string PackFileName(std::string_view programPath) {
    return SlashPath(programPath);
}

// Compares the name HostPath gives with the program's own spelling. If it gives image/1.JPG for
// image/1.jpg, the teacher gets a warning that names both; equal names add nothing.
void WarnAboutCase(FindingList& findings, std::string_view programPath) {
    const std::string found = HostPath(programPath);
    if (found == SlashPath(programPath)) return;
    findings.Warning(PackFileName(programPath), "这里只有 " + found + "，名字的大小写不同：程序仍会找到它，但最好改名为 " +
                                                    PackFileName(programPath));
}

std::string QuotedErrorBox(std::string_view message) {
    return "“" + ErrorBoxText(message) + "”";
}

bool PackFileExists(std::string_view programPath) {
    // A link that leads nowhere is there all the same: the file cannot be read.
    std::error_code failure;
    // symlink_status looks at the link, not its target. Just a definite "not found" counts as
    // missing: when the look fails for another reason, such as a folder that may not be entered,
    // the type differs and the file counts as there.
    return std::filesystem::symlink_status(HostPath(programPath), failure).type() !=
           std::filesystem::file_type::not_found;
}

int PackReport::Count(Severity level) const {
    return static_cast<int>(
        std::count_if(Findings.begin(), Findings.end(), [level](const Finding& f) { return f.Level == level; }));
}

// The two early returns hand back the report as it was initialised: not readable, no items, no
// findings. Callers must look at FolderReadable, or ask ExitStatus, before reading an empty list
// of findings as a good result.
PackReport CheckPack(const QString& folder) {
    PackReport report;
    if (!FolderCanBeRead(folder)) return report;
    // Must live until the last check is done, as the checks name files relative to the working
    // directory. A relative folder also has to be tested before this line, while it still means
    // what the caller meant.
    const WorkingDirectory inside(folder);
    if (!inside.Entered()) return report;
    report.FolderReadable = true;
    FindingList findings;
    // Runs first because later checks need its result: the number of entries goes to the picture
    // and spoken-name checks, the entries themselves to the pinyin check.
    const std::vector<std::string> entries = CheckCatalogue(findings);
    report.ItemCount = static_cast<int>(entries.size());
    CheckItemPictures(findings, report.ItemCount);
    CheckPagesAndBackgrounds(findings);
    CheckClips(findings);
    CheckMusic(findings);
    CheckHelpFile(findings);
    CheckSpokenNames(findings, report.ItemCount);
    CheckPinyin(findings, entries);
    report.Findings = findings.Take();
    return report;
}

std::string FindingLine(const Finding& finding) {
    std::string line = finding.Level == Severity::Error     ? "错误："
                       : finding.Level == Severity::Warning ? "警告："
                                                            : "请确认：";
    line += finding.File;
    if (finding.Line > 0) line += " 第 " + std::to_string(finding.Line) + " 行";
    return line + "：" + finding.Text;
}

namespace {

// Empty when there is nothing to confirm, so the summary then ends after the warnings.
std::string ConfirmCountText(const PackReport& report) {
    const int count = report.Count(Severity::Confirm);
    return count == 0 ? std::string() : std::to_string(count) + " 个名称的拼音请确认。";
}

}  // namespace

std::string SummaryLine(const PackReport& report) {
    return "检查结果：" + std::to_string(report.ItemCount) + " 项，" + std::to_string(report.Count(Severity::Error)) +
           " 个错误，" + std::to_string(report.Count(Severity::Warning)) + " 个警告。" + ConfirmCountText(report);
}

int ExitStatus(const PackReport& report) {
    // Tested first: the report of an unreadable folder holds no errors and would otherwise come
    // out as 0. Warnings and names to confirm don't affect the status.
    if (!report.FolderReadable) return 2;
    return report.Count(Severity::Error) > 0 ? 1 : 0;
}
