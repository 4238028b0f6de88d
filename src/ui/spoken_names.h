// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken names: a pupil who cannot read the names yet hears them. In the
// first game (picture cards, written target) the target's name is said at
// each deal, and again on R or a click on the target's name; in the second
// (name cards, picture target) a card's name is said when it is selected or
// lifted, never the target's, so the game still asks to link a word and a
// picture. The names are the pack's image\sN.wav for catalogue line N; a
// pack without them stays silent. A name stops when what it was about is
// gone: a page comes over the table, the game changes or ends, the window
// closes.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

#include "ui/table_events.h"

class ScreenReaderWatch;

// What a table says is told to it by FollowTable (spoken_names_wiring.h).
class SpokenNames : public QObject {
    Q_OBJECT
public:
    // Asks the desktop's bus whether a screen reader runs.
    explicit SpokenNames(QObject* parent, const QDBusConnection& desktopBus = QDBusConnection::sessionBus());

    // Switches the names on or off for the rest of the run (the start
    // option --no-speech, F3).
    void SetOn(bool on);
    // Without a choice the names are on, unless a screen reader is running
    // (only a screen reader: an on-screen keyboard, or the accessibility bus
    // merely on, leaves them on): it reads the names itself, and two voices
    // at once would hide the answer it announces.
    bool IsOn() const;
    // F3: switches and returns the short note for the status bar.
    QString Toggle();
    // The name speaking now stops (the window closes).
    void Stop();

    // What the table tells.
    // A round was dealt: in the first game its target's name is said.
    void RoundDealt(const DealtRound& round);
    // A card was selected: in the second game its name is said.
    void SelectionChanged(int slot);
    // No round lies on the table any more (a page, another game, a deal
    // that failed): the name speaking stops, and R says nothing.
    void ForgetRound();
    // R, or a click on the target's name: in the first game, the target's
    // name once more.
    void RepeatTarget();

    // The pack's file of catalogue line `item`: "image\s3.wav".
    static std::string FileOf(int item);

private:
    void Speak(int item);
    bool PackHasSpokenNames() const;

    ScreenReaderWatch* ScreenReader_;
    DealtRound Round_;
    // The last round dealt is still the one the table asks.
    bool RoundOnTable_ = false;
    std::optional<bool> Chosen_;
};
