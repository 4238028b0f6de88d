// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spoken_names.h"

#include <QFileInfo>

#include "game/game_kinds.h"
#include "game/pack_layout.h"
#include "platform/file_io.h"
#include "platform/screen_reader_watch.h"
#include "platform/spoken_name_player.h"

// Decides which name is spoken and when. The table's events store the dealt round or ask for a
// name, the game's kind picks target or selected card, and Speak lets it through only while IsOn
// holds. A choice made through SetOn outranks the screen reader, so a reader starting up silences
// the names only where nothing was chosen.
SpokenNames::SpokenNames(QObject* parent, const QDBusConnection& desktopBus)
    : QObject(parent), ScreenReader_(new ScreenReaderWatch(desktopBus, this)) {
    // A screen reader starting takes over from the name speaking.
    connect(ScreenReader_, &ScreenReaderWatch::ScreenReaderRunsChanged, this, [this] {
        if (!IsOn()) Stop();
    });
}

void SpokenNames::SetOn(bool on) {
    Chosen_ = on;
    if (!on) Stop();
}

bool SpokenNames::IsOn() const { return Chosen_.value_or(!ScreenReader_->ScreenReaderRuns()); }

void SpokenNames::Stop() { StopSpokenName(); }

QString SpokenNames::Toggle() {
    // Flips the state in effect, not the stored choice: with a screen reader running and nothing
    // chosen, the first press turns the names on.
    SetOn(!IsOn());
    if (!IsOn()) return QStringLiteral("读名字：关（按 F3 打开）");
    if (!PackHasSpokenNames()) return QStringLiteral("读名字：开，但这个内容包没有读名字的声音");
    return QStringLiteral("读名字：开（按 F3 关闭）");
}

std::string SpokenNames::FileOf(int item) { return PackLayout::SpokenName(item); }

// The names of the round dealt last tell whether the pack has any.
bool SpokenNames::PackHasSpokenNames() const {
    for (const int item : Round_.CardItems)
        if (QFileInfo::exists(QString::fromStdString(HostPath(FileOf(item))))) return true;
    return Round_.CardItems.isEmpty();  // no round yet: nothing to tell
}

void SpokenNames::RoundDealt(const DealtRound& round) {
    Round_ = round;
    RoundOnTable_ = true;
    if (KindOf(round.Mode).Spoken == SpokenName::Target) Speak(round.TargetItem);
}

void SpokenNames::SelectionChanged(int slot) {
    // Slots count from 1 and CardItems from 0, so slot 3 reads CardItems[2]; a slot outside the
    // round says nothing.
    if (KindOf(Round_.Mode).Spoken != SpokenName::SelectedCard || slot < 1 || slot > Round_.CardItems.size()) return;
    Speak(Round_.CardItems[slot - 1]);
}

void SpokenNames::ForgetRound() {
    RoundOnTable_ = false;
    Stop();
}

void SpokenNames::RepeatTarget() {
    if (RoundOnTable_ && KindOf(Round_.Mode).Spoken == SpokenName::Target) Speak(Round_.TargetItem);
}

void SpokenNames::Speak(int item) {
    if (IsOn() && item > 0) PlaySpokenName(FileOf(item));
}
