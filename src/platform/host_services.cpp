// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_services.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <chrono>
#include <thread>

namespace {

// Whether the desktop names a program for the file's kind. Handing a file to
// xdg-open without one "succeeds" and then shows nothing at all.
bool DesktopHasViewerFor(const QString& path) {
    const QString mimeType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// Once the program closes down, the opener's end is nobody's business any
// more: it is let go before the application object goes (a viewer it
// started stays open on the desktop), and no failure is reported then, when
// a box could only be built after Qt is gone.
void LetGoWhenClosingDown(QProcess* opener) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, opener, [opener] {
        QObject::disconnect(opener, &QProcess::finished, nullptr, nullptr);
        opener->kill();
        opener->waitForFinished(1000);
        opener->deleteLater();
    });
}

// Runs the desktop's opener on the file and watches it: xdg-open exits with
// an error when it finds no program for what the file really holds, and
// with the viewer's own status when the viewer fails; while the viewer runs
// it waits. Nothing is read from its output; it goes where ours goes.
bool StartOpener(const QString& absolutePath, std::function<void()> openFailed) {
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, openFailed](int exitCode, QProcess::ExitStatus status) {
                         // The application object kills what is left as it goes.
                         if (QCoreApplication::closingDown()) return;
                         if ((status != QProcess::NormalExit || exitCode != 0) && openFailed) openFailed();
                         opener->deleteLater();
                     });
    LetGoWhenClosingDown(opener);
    opener->start(QStringLiteral("xdg-open"), {absolutePath});
    if (opener->waitForStarted(3000)) return true;
    delete opener;
    return false;
}

HostServices RealServices() {
    HostServices services;
    services.Pause = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    services.ClockSeed = [] { return UtcMillisecondsSinceMidnight(); };
    services.OpenDocument = [](const QString& absolutePath, std::function<void()> openFailed) {
        return DesktopHasViewerFor(absolutePath) && StartOpener(absolutePath, std::move(openFailed));
    };
    return services;
}

}  // namespace

HostServices& Host() {
    static HostServices services = RealServices();
    return services;
}

void ResetHostServices() { Host() = RealServices(); }

std::uint32_t UtcMillisecondsSinceMidnight() {
    const QTime now = QDateTime::currentDateTimeUtc().time();
    return ((static_cast<std::uint32_t>(now.hour()) * 60 + now.minute()) * 60 + now.second()) * 1000 +
           now.msec();
}
