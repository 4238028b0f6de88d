// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack/tool_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// Runs the pack program as a separate process, then reads back what it printed and what lies on
// the disk. A run starts from the test's own environment less one variable, lays the caller's
// changes over that, and collects status and output after the wait. Failures are reported to the
// running test through gtest, also from the file helpers.
QProcessEnvironment ToolEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("TESSELKA_SAMPLE_PACK");  // the build tree's own sample pack is found
    return environment;
}

ToolRun RunTool(const QStringList& arguments, const QString& workingDirectory,
                const QMap<QString, QString>& extra) {
    QProcess tool;
    tool.setProgram(TESSELKA_PACK);
    tool.setArguments(arguments);
    if (!workingDirectory.isEmpty()) tool.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = ToolEnvironment();
    for (auto variable = extra.begin(); variable != extra.end(); ++variable) {
        // An empty value unsets the variable, even an inherited one, so a caller cannot pass one
        // that is set but empty.
        if (variable.value().isEmpty()) environment.remove(variable.key());
        else environment.insert(variable.key(), variable.value());
    }
    tool.setProcessEnvironment(environment);
    tool.start();
    // The wait is two minutes at most; QProcess buffers both streams meanwhile, so long output
    // does not block the tool.
    EXPECT_TRUE(tool.waitForFinished(120000)) << "tesselka-pack did not finish";
    ToolRun run;
    run.Status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Out = tool.readAllStandardOutput().toStdString();
    run.Err = tool.readAllStandardError().toStdString();
    return run;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

QMap<QString, QByteArray> TreeOf(const QString& root) {
    QMap<QString, QByteArray> tree;
    // System is needed for links whose target is gone, which Qt otherwise leaves out.
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = QDir(root).relativeFilePath(entry.filePath());
        // Links are tested first, because isDir follows a link and would record one to a directory
        // as a folder.
        if (entry.isSymLink()) tree[relative] = "-> " + QFile::encodeName(entry.symLinkTarget());
        else if (entry.isDir()) tree[relative] = "<folder>";
        else tree[relative] = ReadFile(entry.filePath());
    }
    return tree;
}
