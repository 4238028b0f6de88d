// SPDX-License-Identifier: GPL-3.0-or-later
// make-content: draws, writes and composes the sample content pack
// (content/) and the pictures and sounds built into the program
// (resources/). Usage: make-content <repository root> [--preview <folder>]
// make-content --guide-page <guide.md> <page.html> writes the teacher's
// guide as a page of the help.
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "content_pack.h"
#include "guide_page.h"
#include "output.h"

namespace {

int WriteGuidePage(const QString& markdownPath, const QString& pagePath) {
    QFile markdown(markdownPath);
    if (!markdown.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make-content: cannot read %s\n", qPrintable(markdownPath));
        return 1;
    }
    QSaveFile page(pagePath);
    const QByteArray html = GuidePageHtml(QString::fromUtf8(markdown.readAll())).toUtf8();
    if (!page.open(QIODevice::WriteOnly) || page.write(html) != html.size() || !page.commit()) {
        std::fprintf(stderr, "make-content: cannot write %s\n", qPrintable(pagePath));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-content <repository root> [--preview <folder>]\n"
                             "       make-content --guide-page <guide.md> <page.html>\n");
        return 2;
    }
    try {
        if (args.size() == 4 && args[1] == "--guide-page") return WriteGuidePage(args[2], args[3]);
        const OutputTree root(args[1]);
        WriteResources(OutputTree(root.Path("resources")));
        WriteContent(OutputTree(root.Path("content")));
        const qsizetype preview = args.indexOf("--preview");
        if (preview > 0 && preview + 1 < args.size()) WritePreviews(OutputTree(args[preview + 1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
