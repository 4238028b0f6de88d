// The card table: the game commands, the deal, lifting and dragging the
// cards, judging a drop and the feedback that follows.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "game/random_source.h"
#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/message_box.h"
#include "platform/picture_widget.h"
#include "platform/sound_player.h"
#include "platform/table_page.h"
#include "ui/sf.h"

namespace {

// The cards are 120 wide and stand 130 apart, which leaves gaps of 10: the first ends at 142 and
// the next begins at 152. The last ends at 662, inside the table's 685.
constexpr int CardLefts[5] = {22, 152, 282, 412, 542};
constexpr int CardTop = 224;
constexpr int CardWidth = 120;

int CardHeight(GameMode mode) { return mode == GameMode::Game2 ? 145 : 120; }

// The equality also refuses the left button held together with another one.
bool OnlyLeftButtonHeld(const PointerInput& input) {
    return input.Buttons == Qt::LeftButton &&
           !(input.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

void TMainForm::N4Click() { StartGameCommand(GameMode::Game1); }
void TMainForm::N9Click() { StartGameCommand(GameMode::Game2); }

// Taking away the cover and enabling the backgrounds happen even when the chosen game is already
// on; that game then simply continues with its round and score. A real change resizes the frame,
// frees the old cards, builds new ones and deals. The deal must come last, because PlaceCard skips
// slots that have no card.
void TMainForm::StartGameCommand(GameMode mode) {
    N6->menuAction()->setEnabled(true);
    if (CoverImage) {  // any cover, also one whose start picture never loaded
        CoverShown = false;
        delete CoverImage.data();
    }
    if (Game.Mode == mode) return;
    if (mode == GameMode::Game1) Img6->hide();
    const int height = CardHeight(mode);
    Shape1->resize(Shape1->width(), height);
    Img6->resize(Img6->width(), height);
    StatusPanel->clear();
    Label1->setVisible(mode == GameMode::Game1);
    StartGame(Game, mode);
    N4->setChecked(mode == GameMode::Game1);
    N9->setChecked(mode == GameMode::Game2);
    Action3Execute();
    if (mode == GameMode::Game1)
        Action1Execute();
    else
        Action2Execute();
    Image8Click();
}

// These heights must agree with CardHeight, which sizes the frame and the target picture.
void TMainForm::Action1Execute() { BuildCards(120); }
void TMainForm::Action2Execute() { BuildCards(145); }
void TMainForm::Action3Execute() { FreeCards(); }

// FreeCards must run first, or the old widgets would stay on the table with nothing pointing to
// them. The drag card is created after the five cards and so lies above them.
void TMainForm::BuildCards(int height) {
    for (int k = 1; k <= 5; ++k) {
        auto* card = new PictureWidget(T1);
        card->setGeometry(CardLefts[k - 1], CardTop, CardWidth, height);
        card->OnMouseMove = [this, k](const PointerInput&) { RunGuarded([this, k] { LiftCard(k); }); };
        card->show();
        CardImage[k] = card;
    }
    DragCard = new PictureWidget(T1);
    DragCard->setGeometry(CardLefts[0], CardTop, CardWidth, height);
    DragCard->OnMouseDown = [this](const PointerInput& input) { RunGuarded([&] { Img6MouseDown(input); }); };
    DragCard->OnMouseMove = [this](const PointerInput& input) { RunGuarded([&] { Img6MouseMove(input); }); };
    DragCard->OnMouseUp = [this](const PointerInput& input) { RunGuarded([&] { Img6MouseUp(input); }); };
    DragCard->show();
    DragCard->hide();
    Animate1->raise();
}

// Deleting a widget clears its QPointer, and deleting null does nothing, so this also works before
// the first game.
void TMainForm::FreeCards() {
    for (int k = 1; k <= 5; ++k) delete CardImage[k].data();
    delete DragCard.data();
}

// Showing all five cards and hiding the drag card undoes whatever the last round left, such as a
// right answer still lying in the frame. DealRound then fills the slots through PlaceCard.
void TMainForm::Image8Click() {
    if (DragCard) DragCard->hide();
    for (int k = 1; k <= 5; ++k)
        if (CardImage[k]) CardImage[k]->show();
    DealRound(Game, [this](int slot, const std::string& path, const std::string& name) { PlaceCard(slot, path, name); });
    Label1->setText(FromGbk(Game.TargetName));
    if (Game.Mode == GameMode::Game2) ShowTargetPicture();
}

void TMainForm::ShowTargetPicture() {
    Img6->move(Shape1->pos());
    try {
        Img6->LoadPictureFile(TargetPicturePath(Game));
        Img6->show();
    } catch (const std::exception& error) {
        // The previous round's target must not stay in the frame.
        ShowErrorBox(error.what());
        Img6->hide();
    }
}

void TMainForm::PlaceCard(int slot, const std::string& picturePath, const std::string& name) {
    PictureWidget* card = CardImage[slot];
    if (!card) return;
    card->LoadPictureFile(picturePath);
    card->Name = name;
}

// Moving the mouse over a card is enough to lift it: the drag card takes its place, picture and
// name, and the card itself is hidden. The next press therefore lands on the drag card. Any card
// lifted earlier is shown again first, and LiftedIndex remembers which one ReturnCard has to bring
// back.
void TMainForm::LiftCard(int index) {
    if (!Game.RoundActive || !DragCard) return;
    PictureWidget* card = CardImage[index];
    DragCard->hide();
    for (int k = 1; k <= 5; ++k) CardImage[k]->show();
    Game.LiftedIndex = index;
    // Top and left change in one move, so the page repaints only the old and
    // the new place of the card.
    DragCard->move(card->x(), card->y());
    DragCard->SetPicture(card->Picture());
    DragCard->SetStretch(true);
    DragCard->Name = card->Name;
    card->hide();
    DragCard->show();
}

void TMainForm::Img6MouseDown(const PointerInput& input) {
    GrabX = input.X;
    GrabY = input.Y;
}

void TMainForm::Img6MouseMove(const PointerInput& input) {
    if (!OnlyLeftButtonHeld(input) || !Game.RoundActive) return;
    // Pointer positions are relative to the card, so the distance from the grab point is the step
    // still to go. Grabbed at (30, 40) with the pointer now at (37, 45), the card moves 7 right
    // and 5 down, which puts the grab point under the pointer again.
    DragCard->move(DragCard->x() + (input.X - GrabX), DragCard->y() + (input.Y - GrabY));
}

Rect TMainForm::FrameRect() const { return {Shape1->x(), Shape1->y(), Shape1->width(), Shape1->height()}; }

Rect TMainForm::DragCardRect() const {
    return {DragCard->x(), DragCard->y(), DragCard->width(), DragCard->height()};
}

void TMainForm::Img6MouseUp(const PointerInput&) {
    if (!Game.RoundActive) return;
    // Both rectangles are in T1's coordinates. No outcome leaves everything as it is, and a miss
    // sends the card back without touching the score.
    const std::optional<DropOutcome> outcome = JudgeDrop(Game, FrameRect(), DragCardRect(), DragCard->Name);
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

// A right card snaps onto the frame and stays there; a wrong one goes back to its slot.
void TMainForm::CompleteDrop(DropOutcome outcome) {
    if (outcome == DropOutcome::Right) {
        DragCard->move(Shape1->pos());
    } else {
        ReturnCard();
    }
    ApplyScore(Game, outcome);
    ShowScore();
}

void TMainForm::ReturnCard() {
    DragCard->hide();
    // The range check keeps out slot 0, which is unused, and any index outside the array.
    if (Game.LiftedIndex >= 1 && Game.LiftedIndex <= 5 && CardImage[Game.LiftedIndex])
        CardImage[Game.LiftedIndex]->show();
}

std::string TMainForm::PlayFeedback(DropOutcome outcome) {
    const bool right = outcome == DropOutcome::Right;
    const auto enableTimer = [this] {
        // A running interval is not restarted: feedback that begins 1500 ms into it is hidden
        // after the remaining 500 ms.
        if (!Timer1.isActive()) Timer1.start();  // enabling an enabled timer changes nothing
    };
    if (!right) enableTimer();
    Animate1->show();
    Animate1->raise();
    std::string clipError;
    try {
        Animate1->SetFileName(right ? "image\\tui.avi" : "image\\chu.avi");
        Animate1->Start();
    } catch (const std::exception& error) {
        clipError = error.what();
    }
    if (right) enableTimer();
    PlayEmbeddedSound(right ? "TUI" : "CHU");
    return clipError;
}

// Stopping the timer here makes it fire once for each start.
void TMainForm::Timer1Timer() {
    Animate1->hide();
    Animate1->SetControlHeight(80);
    Timer1.stop();
}

void TMainForm::ShowScore() { StatusPanel->setText(QString::fromUtf8(ScoreText(Game))); }
