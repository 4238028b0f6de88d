// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/review_carry_over.h"

#include <QHash>
#include <chrono>
#include <thread>

#include "platform/gbk_text.h"
#include "ui/card_table.h"

namespace {

// The logged names as item numbers of the catalogue being played; an
// answer naming an item the catalogue no longer has is left out.
std::vector<EarlierAnswer> ByItemNumbers(const std::vector<LoggedAnswer>& logged, const CatalogueNames& catalogue) {
    QHash<QString, std::int32_t> items;
    for (std::size_t index = 0; index < catalogue.size(); ++index)
        if (const QString name = FromGbk(catalogue[index]); !items.contains(name))
            items.insert(name, static_cast<std::int32_t>(index) + 1);
    std::vector<EarlierAnswer> answers;
    for (const LoggedAnswer& answer : logged) {
        const std::int32_t target = items.value(answer.Target), chosen = items.value(answer.Chosen);
        if (target > 0 && chosen > 0) answers.push_back({target, chosen, answer.Right, answer.FirstTry});
    }
    return answers;
}

}  // namespace

ReviewCarryOver::ReviewCarryOver(CardTable* table, const QString& folder, const QString& pupil)
    : QObject(table), Table_(table) {
    std::promise<std::vector<LoggedAnswer>> promise;
    Answers_ = promise.get_future().share();
    // Detached: a share that hangs keeps the thread, never the program.
    std::thread([promise = std::move(promise), folder, pupil]() mutable {
        promise.set_value(ReadEarlierAnswers(folder, pupil));
    }).detach();
    connect(table, &CardTable::GameStarted, this, [this] { TakeOver(true); });
    connect(table, &CardTable::RoundDealt, this, [this] { TakeOver(false); });
}

void ReviewCarryOver::TakeOver(bool mayWait) {
    if (Done_) return;
    // Only the first game start waits; a later one goes on at once.
    const auto wait = std::chrono::milliseconds(mayWait && !Waited_ ? StartWaitMilliseconds : 0);
    Waited_ = Waited_ || mayWait;
    if (Answers_.wait_for(wait) != std::future_status::ready) return;
    Done_ = true;
    Table_->CarryOverToReview(ByItemNumbers(Answers_.get(), Table_->Game().Catalogue));
}
