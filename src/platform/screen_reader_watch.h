// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a screen reader runs on this desktop, as the desktop's
// accessibility bus tells it: the session bus's org.a11y.Bus service keeps,
// on /org/a11y/bus, the org.a11y.Status property ScreenReaderEnabled, which
// a screen reader (Orca) sets while it runs. It is read when the watch is
// made and followed as it changes, and as the service comes and goes.
//
// Not Qt's own accessibility switch: that is on as soon as anything uses
// the accessibility bus (an on-screen keyboard, a desktop setting), with no
// screen reader reading anything.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusMessage;
class QDBusPendingCallWatcher;

class ScreenReaderWatch : public QObject {
    Q_OBJECT
public:
    // Without a bus, or without the service on it, no screen reader runs.
    // The service is never started for the asking: without it no screen
    // reader can run.
    explicit ScreenReaderWatch(const QDBusConnection& bus, QObject* parent = nullptr);

    bool ScreenReaderRuns() const { return Runs_; }

signals:
    void ScreenReaderRunsChanged(bool runs);

private slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusMessage AskForStatus() const;
    void ReadStatusNow();
    void ReadStatusLater();
    void TakeReply(const QDBusMessage& reply);
    void Set(bool runs);

    QDBusConnection Bus_;
    bool Runs_ = false;
    // Replies to reads older than the newest one are dropped.
    QDBusPendingCallWatcher* PendingRead_ = nullptr;
};
