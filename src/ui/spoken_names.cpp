#include "ui/spoken_names.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>

#include "game/game_kinds.h"
#include "platform/file_io.h"
#include "platform/spoken_name_player.h"
#include "ui/card_table.h"

SpokenNames::SpokenNames(CardTable* table) : QObject(table), Table_(table) {
    connect(table, &CardTable::RoundDealt, this, &SpokenNames::RoundDealt);
    connect(table, &CardTable::SelectionChanged, this, [this](int slot, const QString&, AnswerWay) {
        SelectionChanged(slot);
    });
    // The target's name lets clicks through to the table, which routes them
    // to its controls: the click is seen on the table, where it lands.
    table->installEventFilter(this);
}

void SpokenNames::SetOn(bool on) {
    Chosen_ = on;
    if (!on) StopSpokenName();
}

bool SpokenNames::IsOn() const { return Chosen_.value_or(!QAccessible::isActive()); }

QString SpokenNames::Toggle() {
    SetOn(!IsOn());
    if (!IsOn()) return QStringLiteral("读名字：关（按 F3 打开）");
    if (!PackHasSpokenNames()) return QStringLiteral("读名字：开，但这个内容包没有读名字的声音");
    return QStringLiteral("读名字：开（按 F3 关闭）");
}

std::string SpokenNames::FileOf(int item) { return "image\\s" + std::to_string(item) + ".wav"; }

// The names of the round dealt last tell whether the pack has any.
bool SpokenNames::PackHasSpokenNames() const {
    for (const int item : Round_.CardItems)
        if (QFileInfo::exists(QString::fromStdString(HostPath(FileOf(item))))) return true;
    return Round_.CardItems.isEmpty();  // no round yet: nothing to tell
}

void SpokenNames::RoundDealt(const DealtRound& round) {
    Round_ = round;
    if (round.Mode == GameMode::Game1) Speak(round.TargetItem);
}

void SpokenNames::SelectionChanged(int slot) {
    if (Round_.Mode != GameMode::Game2 || slot < 1 || slot > Round_.CardItems.size()) return;
    Speak(Round_.CardItems[slot - 1]);
}

void SpokenNames::RepeatTarget() {
    if (Round_.Mode == GameMode::Game1 && Table_->Game().Mode == GameMode::Game1 && !Table_->PageShown())
        Speak(Round_.TargetItem);
}

bool SpokenNames::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QLabel* label = Table_->TargetNameLabel();
        if (press->button() == Qt::LeftButton && label->isVisible() &&
            Table_->PlaceOf(label).contains(Table_->TablePoint(*press)))
            RepeatTarget();
    }
    return QObject::eventFilter(watched, event);
}

void SpokenNames::Speak(int item) {
    if (IsOn() && item > 0) PlaySpokenName(FileOf(item));
}
