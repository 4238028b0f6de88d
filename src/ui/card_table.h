// The card table: the page the two card games are played on, with its
// background, deal button, target frame, cards, drag card and answer clip.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/judging.h"
#include "platform/picture_widget.h"
#include "ui/card_picking.h"
#include "platform/table_page.h"

class ClipPlayer;
class FrameShape;
class QLabel;

// The table deals from the catalogue, lifts the card under the pointer, lets
// it be dragged into the frame, judges the drop and plays the answer's clip
// and sound. It knows nothing of menus: it reports a started game and every
// new score text with signals, and the window decides what they change.
class CardTable : public TablePage {
    Q_OBJECT
public:
    explicit CardTable(QWidget* parent = nullptr);
    ~CardTable() override;

    // Starts the game afresh (score 0, catalogue read again, new cards, a
    // deal). Choosing the game already played changes nothing.
    void PlayGame(GameMode mode);
    // Deals a new round, as a click on the deal button does.
    void Deal();
    // A page takes over the window: no game is played any more. The cards
    // and the round stay as they are under the page.
    void LeaveGame();

    // The answer totals of the whole run: zeroed at start-up, summed up at
    // the close.
    void ResetTotals();
    std::optional<std::string> SummaryText() const;

    // Loads a picture file (named the way the program names it) as the
    // background, stretched over the table.
    void ShowBackground(std::string_view programPath);
    // A control just put on the table lies above everything else; the answer
    // clip must stay above it.
    void KeepAnswerClipOnTop();

    const GameState& Game() const { return Game_; }

    // The table's controls as the pupil sees them. Cards are numbered 1 to 5
    // from the left and exist only while a game is played.
    PictureWidget* Card(int slot) const;
    PictureWidget* DragCard() const { return DragCard_; }
    PictureWidget* Background() const { return Background_; }
    PictureWidget* DealButton() const { return DealButton_; }
    PictureWidget* TargetPicture() const { return TargetPicture_; }
    FrameShape* TargetFrame() const { return TargetFrame_; }
    QLabel* TargetNameLabel() const { return TargetNameLabel_; }
    ClipPlayer* AnswerClip() const { return AnswerClip_; }
    const QTimer& AnswerClipTimer() const { return AnswerClipTimer_; }
    // The card picked with a click or a key to be put into the frame: its
    // slot, or 0. Its outline lies over the drag card.
    int PickedSlot() const { return Pick_.Slot(); }
    SelectionOutline* PickOutline() const { return Pick_.Outline(); }

signals:
    // The game's catalogue has been read and its cards are about to be dealt.
    void GameStarted(GameMode mode);
    // The status text of the score: empty at a game start, "得分：…" after
    // an answer.
    void ScoreTextChanged(const QString& text);

protected:
    // Clicks and keys answer without dragging (card_table_picking.cpp); the
    // pointer still reaches the controls through the table page's routing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab reaches it too: the table is the window's only place for keys
    // besides the menu bar, so there is no other widget to move the focus to.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void PrepareTableFor(GameMode mode);
    void BuildCards(int height);
    void FreeCards();
    void PlaceCard(int slot, const std::string& picturePath, const std::string& name);
    void ShowTargetPicture();
    void LiftCard(int slot);
    void GrabDragCard(const PointerInput& input);
    void DragTo(const PointerInput& input);
    void Drop(const PointerInput& input);
    void CompleteDrop(DropOutcome outcome);
    void ReturnCard();
    // Shows the answer's clip, starts the timer and plays the sound. A clip
    // that cannot be opened does not stop the rest; its error is returned
    // (empty when the clip is shown) for the caller to report.
    std::string PlayFeedback(DropOutcome outcome);
    void HideAnswerClip();
    void ReportScore();
    Rect FrameRect() const;
    Rect DragCardRect() const;
    void LiftPressedCard(const QMouseEvent& event);
    void ClickOnTable(const ClickTracker::Click& click);
    void ClickDragCard();
    void PickCard(int slot);
    void MoveSelection(int step);
    void PutPickedCardIntoFrame();
    void PressTableKey(const TableKey& key);
    void DealByKey();
    bool OwnsControl(const QWidget* control) const;
    bool CardsTakeKeys() const;
    void NameControls();
    void NameTarget();
    void AnnounceAnswer(DropOutcome outcome);

    GameState Game_;
    PictureWidget* Background_ = nullptr;
    PictureWidget* DealButton_ = nullptr;
    // What the round asks for: the frame to drop into, with the target's name
    // above the row (first game) or its picture in the frame (second game).
    FrameShape* TargetFrame_ = nullptr;
    QLabel* TargetNameLabel_ = nullptr;
    PictureWidget* TargetPicture_ = nullptr;
    // The answer's clip, hidden again by its timer.
    ClipPlayer* AnswerClip_ = nullptr;
    QTimer AnswerClipTimer_;
    std::array<QPointer<PictureWidget>, 5> Cards_{};
    QPointer<PictureWidget> DragCard_;
    // Where the drag card was grabbed, relative to its top-left corner.
    QPoint Grab_;
    CardPick Pick_;
    ClickTracker Clicks_;
    // The release being routed ends a still press: it drops nothing.
    bool StillRelease_ = false;
};
