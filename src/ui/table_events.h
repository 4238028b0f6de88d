// SPDX-License-Identifier: GPL-3.0-or-later
// What the card table tells the rest of the program, in the games' own terms:
// a round dealt, a card selected, an answer judged. Speech, feedback and the
// results log listen to these; none of them looks inside the table.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "game/game_kinds.h"

// How the pupil put a card into the frame, or selected it; the log's words
// for them are in this order (platform/results_csv.h).
enum class AnswerWay { Drag, Click, Key };

struct DealtRound {
    GameMode Mode = GameMode::None;
    // The round's number since the program started, from 1.
    int Round = 0;
    QString TargetName;
    // The target's catalogue line, from 1.
    int TargetItem = 0;
    // The five cards, left to right, and their catalogue lines.
    QStringList CardNames;
    QList<int> CardItems;
};

// A card put into the frame and judged. A drop beside the frame is no answer.
struct JudgedAnswer {
    GameMode Mode = GameMode::None;
    // The number of the round answered, as its DealtRound gave it.
    int Round = 0;
    QString TargetName;
    QString ChosenName;
    bool Right = false;
    AnswerWay How = AnswerWay::Drag;
    qint64 MillisecondsSinceDeal = 0;
    // The game's score after this answer.
    int ScoreAfter = 0;
};

Q_DECLARE_METATYPE(AnswerWay)
Q_DECLARE_METATYPE(DealtRound)
Q_DECLARE_METATYPE(JudgedAnswer)
