// make-content: draws, writes and composes the sample content pack
// (content/) and the pictures and sounds built into the program
// (resources/). Usage: make-content <repository root> [--preview <folder>]
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "content_pack.h"
#include "output.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-content <repository root> [--preview <folder>]\n");
        return 2;
    }
    try {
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
