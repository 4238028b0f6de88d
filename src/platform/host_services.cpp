#include "platform/host_services.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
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

HostServices RealServices() {
    HostServices services;
    services.Pause = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    services.ClockSeed = [] { return UtcMillisecondsSinceMidnight(); };
    services.OpenDocument = [](const QString& absolutePath) {
        return DesktopHasViewerFor(absolutePath) && QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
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
