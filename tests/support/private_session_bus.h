// SPDX-License-Identifier: GPL-3.0-or-later
// A D-Bus session bus of the test's own (dbus-daemon), and on it, when asked
// for, the desktop's real accessibility bus launcher (at-spi-bus-launcher,
// package at-spi2-core), which owns org.a11y.Bus and keeps its status
// properties, as on a pupil's desktop. The launcher gets a runtime folder of
// its own and no display, so that it touches neither the desktop's
// accessibility bus nor its X server. Everything started here is stopped
// with the object.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <stdexcept>

class PrivateSessionBus {
public:
    static constexpr const char* LauncherProgram = "/usr/libexec/at-spi-bus-launcher";

    PrivateSessionBus() {
        Daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!Daemon_.waitForStarted(10000)) throw std::runtime_error("dbus-daemon did not start");
        while (!Daemon_.canReadLine())
            if (!Daemon_.waitForReadyRead(10000)) throw std::runtime_error("dbus-daemon gave no address");
        Address_ = QString::fromUtf8(Daemon_.readLine()).trimmed();
        Look_.emplace(Connect("look"));
        ScreenReader_.emplace(Connect("screen-reader"));
    }

    ~PrivateSessionBus() {
        StopAccessibilityBus();
        Look_.reset();
        ScreenReader_.reset();
        for (const QString& name : Connections_) QDBusConnection::disconnectFromBus(name);
        Daemon_.terminate();
        Daemon_.waitForFinished(10000);
    }

    QString Address() const { return Address_; }

    // A client connection of its own to the bus, as each program has one.
    QDBusConnection Connect(const QString& client) {
        const QString name = QStringLiteral("tesselka-test-%1-%2").arg(client).arg(Connections_.size());
        Connections_ << name;
        return QDBusConnection::connectToBus(Address_, name);
    }

    bool HasAccessibilityBus() const {
        return Look_->interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
    }

    // The launcher, started as a desktop session starts it; returns once it
    // owns its name on the bus.
    void StartAccessibilityBus() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"}) environment.remove(name);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", Address_);
        environment.insert("XDG_RUNTIME_DIR", Runtime_.path());
        environment.insert("HOME", Runtime_.path());
        environment.insert("GSETTINGS_BACKEND", "memory");
        Launcher_.setProcessEnvironment(environment);
        Launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Launcher_.start(LauncherProgram, {});
        if (!Launcher_.waitForStarted(10000)) throw std::runtime_error("at-spi-bus-launcher did not start");
        if (!QTest::qWaitFor([this] { return HasAccessibilityBus(); }, 10000))
            throw std::runtime_error("at-spi-bus-launcher did not take org.a11y.Bus");
    }

    // The launcher ends, as when the desktop session does; returns once its
    // name is gone from the bus.
    void StopAccessibilityBus() {
        if (Launcher_.state() == QProcess::NotRunning) return;
        Launcher_.terminate();
        Launcher_.waitForFinished(10000);
        if (!QTest::qWaitFor([this] { return !HasAccessibilityBus(); }, 10000))
            throw std::runtime_error("org.a11y.Bus outlived its launcher");
    }

    // What a screen reader does as it starts (true) and as it ends (false).
    // Returns the bus's error, or empty.
    QString SetScreenReaderEnabled(bool enabled) {
        QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                          "org.freedesktop.DBus.Properties", "Set");
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(enabled));
        const QDBusMessage reply = ScreenReader_->call(set, QDBus::Block, 10000);
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + ": " + reply.errorMessage()
                                                          : QString();
    }

private:
    QProcess Daemon_;
    QProcess Launcher_;
    QTemporaryDir Runtime_;
    QString Address_;
    QStringList Connections_;
    std::optional<QDBusConnection> Look_;
    // A screen reader is a client of the bus of its own.
    std::optional<QDBusConnection> ScreenReader_;
};
