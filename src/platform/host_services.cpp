#include "platform/host_services.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>
#include <chrono>
#include <thread>

namespace {

HostServices RealServices() {
    HostServices services;
    services.Pause = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    services.ClockSeed = [] { return UtcMillisecondsSinceMidnight(); };
    services.OpenDocument = [](const QString& absolutePath) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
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
