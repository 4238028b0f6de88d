// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_reader_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString StatusService = QStringLiteral("org.a11y.Bus");
const QString StatusPath = QStringLiteral("/org/a11y/bus");
const QString StatusInterface = QStringLiteral("org.a11y.Status");
const QString ScreenReaderProperty = QStringLiteral("ScreenReaderEnabled");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The first read holds up the start of the program: a service that does not
// answer at once is taken for no screen reader, and its change signal still
// counts when it comes.
constexpr int FirstReadMilliseconds = 500;

// Anything but a plain true, from whatever owns the name, is no screen reader.
bool IsTrue(const QVariant& value) {
    const QVariant plain = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    return plain.typeId() == QMetaType::Bool && plain.toBool();
}

}  // namespace

ScreenReaderWatch::ScreenReaderWatch(const QDBusConnection& bus, QObject* parent) : QObject(parent), Bus_(bus) {
    if (!Bus_.isConnected()) return;
    // Followed before the first read, so that no change falls between the two.
    Bus_.connect(StatusService, StatusPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    auto* service = new QDBusServiceWatcher(StatusService, Bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty())
                    Set(false);  // the accessibility bus is gone, and the screen reader with it
                else
                    ReadStatusLater();
            });
    ReadStatusNow();
}

QDBusMessage ScreenReaderWatch::AskForStatus() const {
    QDBusMessage ask = QDBusMessage::createMethodCall(StatusService, StatusPath, PropertiesInterface,
                                                      QStringLiteral("Get"));
    ask << StatusInterface << ScreenReaderProperty;
    ask.setAutoStartService(false);
    return ask;
}

void ScreenReaderWatch::ReadStatusNow() { TakeReply(Bus_.call(AskForStatus(), QDBus::Block, FirstReadMilliseconds)); }

void ScreenReaderWatch::ReadStatusLater() {
    delete PendingRead_;
    PendingRead_ = new QDBusPendingCallWatcher(Bus_.asyncCall(AskForStatus()), this);
    connect(PendingRead_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* read) {
        read->deleteLater();
        PendingRead_ = nullptr;
        TakeReply(read->reply());
    });
}

void ScreenReaderWatch::TakeReply(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Set(false);
        return;
    }
    Set(!reply.arguments().isEmpty() && IsTrue(reply.arguments().constFirst()));
}

void ScreenReaderWatch::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
    if (interface != StatusInterface) return;
    if (const auto found = changed.constFind(ScreenReaderProperty); found != changed.constEnd())
        Set(IsTrue(*found));
    else if (invalidated.contains(ScreenReaderProperty))
        ReadStatusLater();
}

void ScreenReaderWatch::Set(bool runs) {
    if (runs == Runs_) return;
    Runs_ = runs;
    emit ScreenReaderRunsChanged(runs);
}
