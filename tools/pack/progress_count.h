// SPDX-License-Identifier: GPL-3.0-or-later
// "正在处理照片 12/300" on a terminal, rewritten in place, so a long make is
// seen to be working; nothing when the output goes to a pipe or a file.
#pragma once

#include <QString>
#include <ostream>

class ProgressCount {
public:
    ProgressCount(std::ostream& terminal, bool isTerminal, QString what, int total);
    ~ProgressCount();  // ends the line it wrote on
    void Step();

private:
    std::ostream& Terminal_;
    bool Shown_;
    QString What_;
    int Total_;
    int Done_ = 0;
};

// The standard error stream is a terminal.
bool ErrorIsTerminal();
