// SPDX-License-Identifier: GPL-3.0-or-later
// Running the real tesselka-pack program from a test, and reading what it
// left on the disk.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

struct ToolRun {
    int Status = -1;  // the exit status; -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// Runs the tool to its end with the build tree's sample pack; extra
// variables are set in its environment (an empty value removes one).
ToolRun RunTool(const QStringList& arguments, const QString& workingDirectory = QString(),
                const QMap<QString, QString>& environment = {});
// The environment the tool runs in: the test's own, without a chosen sample pack.
QProcessEnvironment ToolEnvironment();

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);
bool Contains(const std::string& text, const std::string& part);

// Every file, folder and link under root, by relative path: a file's bytes,
// "<folder>" or "-> " and a link's target. Two equal trees are byte-identical.
QMap<QString, QByteArray> TreeOf(const QString& root);
