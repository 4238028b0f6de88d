// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a content pack before a class: every file the program opens is
// read with the program's own readers (the catalogue reader, the picture
// loader, the AVI reader, the MIDI check), and every problem a game would
// run into becomes one finding. Needs a QGuiApplication (names are measured
// in the window's font).
#pragma once

#include <QString>
#include <string>
#include <vector>

enum class Severity {
    Error,    // the program shows a box, or an item cannot be played as meant
    Warning,  // plays, but looks wrong (cut off, padded) or may surprise
    Confirm,  // likely right, but only the teacher can tell (the pinyin of a character of several readings)
};

struct Finding {
    Severity Level = Severity::Error;
    std::string File;  // inside the pack, with '/': "image/7.jpg"
    int Line = 0;      // catalogue line from 1; 0 for none
    std::string Text;  // UTF-8, for the teacher
};

struct PackReport {
    bool FolderReadable = false;
    int ItemCount = 0;  // catalogue entries as a game start reads them
    std::vector<Finding> Findings;

    int Count(Severity level) const;
};

// Checks the pack in folder. The program names its files relative to its
// working directory, so the check changes into the folder while it reads
// and changes back before it returns.
PackReport CheckPack(const QString& folder);

// "错误：image/0.txt 第 3 行：…" — one line, no line break.
std::string FindingLine(const Finding& finding);
// "检查结果：12 项，0 个错误，2 个警告。"
std::string SummaryLine(const PackReport& report);
// 0: nothing would go wrong in class; 1: some error; 2: the folder cannot be read.
int ExitStatus(const PackReport& report);
