// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spoken_names_wiring.h"

#include "ui/card_table.h"
#include "ui/spoken_names.h"

// Connects a table's signals to the name speaker: deals, selections and target clicks may lead to
// speech, while the four signals that end or replace a round all go to ForgetRound. The speaker is
// the selection lambda's context object, so that connection ends with it.
void FollowTable(SpokenNames& names, const CardTable& table) {
    SpokenNames* listener = &names;
    QObject::connect(&table, &CardTable::RoundDealt, listener, &SpokenNames::RoundDealt);
    QObject::connect(&table, &CardTable::SelectionChanged, listener,
                     [listener](int slot, const QString&, AnswerWay) { listener->SelectionChanged(slot); });
    QObject::connect(&table, &CardTable::PageOpened, listener, &SpokenNames::ForgetRound);
    QObject::connect(&table, &CardTable::GameLeft, listener, &SpokenNames::ForgetRound);
    QObject::connect(&table, &CardTable::GameStarted, listener, &SpokenNames::ForgetRound);
    QObject::connect(&table, &CardTable::RoundWithdrawn, listener, &SpokenNames::ForgetRound);
    QObject::connect(&table, &CardTable::TargetNameClicked, listener, &SpokenNames::RepeatTarget);
}
