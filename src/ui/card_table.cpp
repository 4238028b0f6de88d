#include "ui/card_table.h"

#include <QLabel>

#include "game/catalogue.h"
#include "platform/accessible_controls.h"
#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/picture_widget.h"
#include "platform/sound_player.h"

namespace {

constexpr int CardLefts[5] = {22, 152, 282, 412, 542};
constexpr int CardTop = 224;
constexpr int CardWidth = 120;
constexpr int AnswerClipMilliseconds = 2000;

int CardHeight(GameMode mode) { return mode == GameMode::Game2 ? 145 : 120; }

bool OnlyLeftButtonHeld(const PointerInput& input) {
    return input.Buttons == Qt::LeftButton &&
           !(input.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

CardTable::CardTable(QWidget* parent) : TablePage(parent) {
    setGeometry(4, 6, 685, 423);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // the keys can play the game
    InstallAccessibleControls();
    BuildControls();
    NameControls();
    AnswerClipTimer_.setInterval(AnswerClipMilliseconds);
    connect(&AnswerClipTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { HideAnswerClip(); }); });
}

CardTable::~CardTable() = default;

void CardTable::BuildControls() {
    // Created in stacking order: each control lies above the ones before it.
    Background_ = new PictureWidget(this);
    Background_->setGeometry(rect());
    Background_->SetStretch(true);
    // Decoded when the table is first seen: a page covers it at start-up.
    Background_->SetPictureLater([place = size()] { return LoadEmbeddedPicture(":/pictures/table.jpg", place); });
    TargetFrame_ = new FrameShape(this);
    TargetFrame_->setGeometry(280, 16, 121, 121);
    TargetNameLabel_ = new QLabel(this);
    TargetNameLabel_->setGeometry(290, 145, 103, 14);
    TargetNameLabel_->setAlignment(Qt::AlignCenter);
    TargetNameLabel_->setAutoFillBackground(true);
    TargetNameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    DealButton_ = new PictureWidget(this);
    DealButton_->setGeometry(16, 16, 120, 120);
    DealButton_->SetPicture(LoadEmbeddedPicture(":/pictures/deal.jpg", QSize()));
    DealButton_->OnClick = [this] { RunGuarded([this] { Deal(); }); };
    TargetPicture_ = new PictureWidget(this);
    TargetPicture_->setGeometry(160, 16, 120, 145);
    TargetPicture_->hide();
    AnswerClip_ = new ClipPlayer(this);
    AnswerClip_->setGeometry(511, 16, 68, 73);
    AnswerClip_->hide();
}

PictureWidget* CardTable::Card(int slot) const {
    return slot >= 1 && slot <= 5 ? Cards_[slot - 1].data() : nullptr;
}

void CardTable::KeepAnswerClipOnTop() { AnswerClip_->raise(); }

void CardTable::ShowBackground(std::string_view programPath) { Background_->LoadPictureFile(programPath); }

void CardTable::ResetTotals() { ::ResetTotals(Game_); }

std::optional<std::string> CardTable::SummaryText() const { return ::SummaryText(Game_); }

void CardTable::LeaveGame() { ::LeaveGame(Game_); }

void CardTable::PlayGame(GameMode mode) {
    if (Game_.Mode == mode) return;
    // A catalogue that cannot be read leaves the game being played, its
    // score and its table exactly as they were.
    GameState started = Game_;
    StartGame(started, mode);
    PrepareTableFor(mode);
    Game_ = std::move(started);
    emit GameStarted(mode);
    FreeCards();
    BuildCards(CardHeight(mode));
    Deal();
}

void CardTable::PrepareTableFor(GameMode mode) {
    if (mode == GameMode::Game1) TargetPicture_->hide();
    const int height = CardHeight(mode);
    TargetFrame_->resize(TargetFrame_->width(), height);
    TargetPicture_->resize(TargetPicture_->width(), height);
    emit ScoreTextChanged(QString());
    TargetNameLabel_->setVisible(mode == GameMode::Game1);
}

void CardTable::BuildCards(int height) {
    for (int slot = 1; slot <= 5; ++slot) {
        auto* card = new PictureWidget(this);
        card->setGeometry(CardLefts[slot - 1], CardTop, CardWidth, height);
        card->OnMouseMove = [this, slot](const PointerInput&) { RunGuarded([this, slot] { LiftCard(slot); }); };
        card->show();
        Cards_[slot - 1] = card;
    }
    DragCard_ = new PictureWidget(this);
    DragCard_->setGeometry(CardLefts[0], CardTop, CardWidth, height);
    DragCard_->OnMouseDown = [this](const PointerInput& input) { RunGuarded([&] { GrabDragCard(input); }); };
    DragCard_->OnMouseMove = [this](const PointerInput& input) { RunGuarded([&] { DragTo(input); }); };
    DragCard_->OnMouseUp = [this](const PointerInput& input) {
        RunGuarded([&] {
            if (!StillRelease_) Drop(input);
        });
    };
    DragCard_->show();
    DragCard_->hide();
    KeepAnswerClipOnTop();
}

void CardTable::FreeCards() {
    for (QPointer<PictureWidget>& card : Cards_) delete card.data();
    delete DragCard_.data();
}

void CardTable::Deal() {
    Pick_.Forget();
    if (DragCard_) DragCard_->hide();
    for (const QPointer<PictureWidget>& card : Cards_)
        if (card) card->show();
    try {
        DealRound(Game_,
                  [this](int slot, const std::string& path, const std::string& name) { PlaceCard(slot, path, name); });
    } catch (...) {
        // Some cards kept the last round's pictures and the target may be on
        // none of them: no answer is taken until a deal succeeds.
        CloseRound(Game_);
        throw;
    }
    TargetNameLabel_->setText(FromGbk(Game_.TargetName));
    NameTarget();
    if (Game_.Mode == GameMode::Game2) ShowTargetPicture();
}

void CardTable::ShowTargetPicture() {
    TargetPicture_->move(TargetFrame_->pos());
    try {
        TargetPicture_->LoadPictureFile(TargetPicturePath(Game_));
        TargetPicture_->show();
    } catch (const std::exception& error) {
        // The previous round's target must not stay in the frame, and without
        // its picture the round cannot be answered.
        ShowErrorBox(error.what());
        TargetPicture_->hide();
        CloseRound(Game_);
    }
}

void CardTable::PlaceCard(int slot, const std::string& picturePath, const std::string& name) {
    PictureWidget* card = Card(slot);
    if (!card) return;
    card->LoadPictureFile(picturePath);
    card->Name = name;
    card->setAccessibleName(FromGbk(name));
}

void CardTable::LiftCard(int slot) {
    if (!Game_.RoundActive || !DragCard_) return;
    if (Pick_.Slot()) return;  // a picked card stays lifted until it is put down
    PictureWidget* card = Card(slot);
    DragCard_->hide();
    for (const QPointer<PictureWidget>& each : Cards_) each->show();
    Game_.LiftedIndex = slot;
    // Top and left change in one move, so the page repaints only the old and
    // the new place of the card.
    DragCard_->move(card->x(), card->y());
    DragCard_->SetPicture(card->Picture());
    DragCard_->SetStretch(true);
    DragCard_->Name = card->Name;
    DragCard_->setAccessibleName(card->accessibleName());
    card->hide();
    DragCard_->show();
}

void CardTable::GrabDragCard(const PointerInput& input) { Grab_ = QPoint(input.X, input.Y); }

void CardTable::DragTo(const PointerInput& input) {
    if (!OnlyLeftButtonHeld(input) || !Game_.RoundActive) return;
    if (Clicks_.HoldingStill()) return;  // a click, unless the pointer moves past the drag distance
    DragCard_->move(DragCard_->pos() + QPoint(input.X, input.Y) - Grab_);
}

Rect CardTable::FrameRect() const {
    return {TargetFrame_->x(), TargetFrame_->y(), TargetFrame_->width(), TargetFrame_->height()};
}

Rect CardTable::DragCardRect() const {
    return {DragCard_->x(), DragCard_->y(), DragCard_->width(), DragCard_->height()};
}

void CardTable::Drop(const PointerInput&) {
    // A card already put back by the release of another button is no longer
    // held: the left button's release must not judge it a second time.
    if (!Game_.RoundActive || DragCard_->isHidden()) return;
    Pick_.Clear();
    const std::optional<DropOutcome> outcome = JudgeDrop(Game_, FrameRect(), DragCardRect(), DragCard_->Name);
    if (!outcome) return;
    if (*outcome == DropOutcome::Miss) {
        ReturnCard();
        return;
    }
    // A clip that cannot be shown must not leave the answer half done: the
    // card is still placed, the score applied, and the error reported after.
    const std::string clipError = PlayFeedback(*outcome);
    CompleteDrop(*outcome);
    if (!clipError.empty()) ShowErrorBox(clipError);
}

void CardTable::CompleteDrop(DropOutcome outcome) {
    if (outcome == DropOutcome::Right) {
        DragCard_->move(TargetFrame_->pos());
    } else {
        ReturnCard();
    }
    ApplyScore(Game_, outcome);
    ReportScore();
}

void CardTable::ReturnCard() {
    Pick_.Clear();
    DragCard_->hide();
    if (PictureWidget* card = Card(Game_.LiftedIndex)) card->show();
}

std::string CardTable::PlayFeedback(DropOutcome outcome) {
    const bool right = outcome == DropOutcome::Right;
    const auto enableTimer = [this] {
        if (!AnswerClipTimer_.isActive()) AnswerClipTimer_.start();  // enabling an enabled timer changes nothing
    };
    if (!right) enableTimer();
    AnnounceAnswer(outcome);
    AnswerClip_->show();
    AnswerClip_->raise();
    std::string clipError;
    try {
        AnswerClip_->SetFileName(right ? "image\\tui.avi" : "image\\chu.avi");
        AnswerClip_->Start();
    } catch (const std::exception& error) {
        clipError = error.what();
    }
    if (right) enableTimer();
    PlayEmbeddedSound(right ? "TUI" : "CHU");
    return clipError;
}

void CardTable::HideAnswerClip() {
    AnswerClip_->hide();
    AnswerClip_->SetControlHeight(80);
    AnswerClipTimer_.stop();
}

void CardTable::ReportScore() { emit ScoreTextChanged(QString::fromUtf8(ScoreText(Game_))); }
