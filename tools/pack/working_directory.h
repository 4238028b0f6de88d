// SPDX-License-Identifier: GPL-3.0-or-later
// The program names its files relative to its working directory, so the
// pack tool reads a pack from inside it.
#pragma once

#include <QDir>
#include <QString>

// Changes into a folder for its lifetime and back again.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& folder) : Previous_(QDir::currentPath()) {
        Entered_ = QDir::setCurrent(folder);
    }
    ~WorkingDirectory() {
        if (Entered_) QDir::setCurrent(Previous_);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    bool Entered() const { return Entered_; }

private:
    QString Previous_;
    bool Entered_ = false;
};
