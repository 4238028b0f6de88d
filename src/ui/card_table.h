// SPDX-License-Identifier: GPL-3.0-or-later
// The card table: the page the two card games are played on, with its
// background, deal button, target frame, cards and drag card, and the pages
// (the start page, a topic) that lie over it while no game is played.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/table_layout.h"
#include "table/deal_pictures.h"
#include "table/picture_widget.h"
#include "table/table_page.h"
#include "ui/card_picking.h"
#include "ui/table_face.h"
#include "ui/table_events.h"

class AnswerFeedback;
class ClipPlayer;
class FrameShape;
class QLabel;
class QTimer;
class SwitchScan;
class SelectionOutline;

// The table deals from the catalogue, lifts the card under the pointer, lets
// it be dragged, clicked or keyed into the frame and judges it. It knows
// nothing of menus, sounds or logs: it says what happened with signals, and
// whoever cares listens.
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
    // Something else takes the keys or the pointer (a menu, a box, another
    // window): a card being dragged goes back to its place and the table is
    // free again. The press still held drops nothing when it ends.
    void CancelDrag();

    // The answer totals of the whole run: zeroed at start-up, summed up at
    // the close.
    void ResetTotals();
    std::optional<std::string> SummaryText() const;

    // Loads a picture file (named the way the program names it) as the
    // background, stretched over the table.
    void ShowBackground(std::string_view programPath);
    // The table drawn at a zoom (F11, --zoom): it keeps its size and every
    // rule in table pixels (685 x 423), and is drawn that many times larger.
    // A drag under way is cancelled.
    void SetZoom(const TableZoom& zoom) override;
    // After the zoom changed: the background and the page shown are decoded
    // again where their files have more pixels to give.
    void RefitPicturesToZoom();

    // The target frame and the pick's outline drawn for the back of a class.
    void SetHighContrast(bool on);
    // Review dealing, for the rest of the run: the cards are drawn by what
    // this pupil knows of each item (game/review_dealing.h).
    void SetReviewDealing(bool on);
    // This pupil's answers of earlier starts, taken into the review state
    // as if given before this start's first round; nothing while review
    // dealing is off.
    void CarryOverToReview(const std::vector<EarlierAnswer>& answers);
    // Game 1's target name with its pinyin above it, from the pack's
    // image\py.txt read at each game start; screen readers still read the
    // name alone. Off, the label is exactly as it always was.
    void SetPinyinShown(bool on);

    // A page lies over the whole table and takes every click. Showing one
    // where one lies already changes its picture. A page whose picture cannot
    // be read and that has none yet is removed at once, and the error passes
    // on: an invisible page would leave the table looking live but dead.
    // `name` is what a screen reader calls the page; the cards, the frame and
    // the deal button beneath it are hidden from screen readers meanwhile.
    void ShowPage(std::string_view picturePath, const QString& name);
    void RemovePage();
    bool PageShown() const { return Page_ != nullptr; }
    PictureWidget* Page() const { return Page_; }

    const GameState& Game() const { return Game_; }

    // The table's controls as the pupil sees them. Cards are numbered 1 to 5
    // from the left and exist only while a game is played.
    PictureWidget* Card(int slot) const;
    PictureWidget* DragCard() const { return DragCard_; }
    PictureWidget* Background() const { return Background_; }
    PictureWidget* DealButton() const { return DealButton_; }
    PictureWidget* TargetPicture() const { return TargetPicture_; }
    // The face the target's name is drawn in (see TableFace).
    const TableFace& NameFace() const { return NameFace_; }
    FrameShape* TargetFrame() const { return TargetFrame_; }
    QLabel* TargetNameLabel() const { return TargetNameLabel_; }
    ClipPlayer* AnswerClip() const;
    const QTimer& AnswerClipTimer() const;
    // The card picked with a click or a key to be put into the frame: its
    // slot, or 0. Its outline lies over the drag card.
    int PickedSlot() const { return Pick_.Slot(); }
    SelectionOutline* PickOutline() const { return Pick_.Outline(); }
    // Scanning for one switch (ui/switch_scan.h), a stop every `stepMs`, or
    // none. It runs while a game is shown with no page over it and the
    // table has the keys: then any key but the teacher's, or any click,
    // takes the stop highlighted.
    void SetScanStep(std::optional<std::int64_t> stepMs);
    bool Scanning() const;
    const QTimer* ScanTimer() const { return ScanTimer_; }
    // The deal button's outline while it is the scan's stop.
    SelectionOutline* DealButtonOutline() const { return DealOutline_; }
    // Shows while the table has the keys, a game is shown, no card is picked
    // and the keys, not the pointer, were used last.
    KeysMark* KeysFocusMark() const { return KeysMark_; }

signals:
    // The game's catalogue has been read and its cards are about to be dealt.
    void GameStarted(GameMode mode);
    // The status text of the score: empty at a game start, "得分：…" after
    // an answer.
    void ScoreTextChanged(const QString& text);
    // A round was dealt and can be answered.
    void RoundDealt(const DealtRound& round);
    // A card was picked (a click or a key) or lifted under the pointer.
    void SelectionChanged(int slot, const QString& name, AnswerWay how);
    // A card was put into the frame and judged; the score is already applied.
    void AnswerJudged(const JudgedAnswer& answer);
    // A page (the start page, a topic) now lies over the table, under the
    // name a screen reader calls it.
    void PageOpened(const QString& name);
    // No game is played any more (a page takes over the window).
    void GameLeft();
    // A deal could not be shown whole: no round is asked for until the next.
    void RoundWithdrawn();
    // The target's name was clicked.
    void TargetNameClicked();

protected:
    // Clicks and keys answer without dragging (card_table_input.cpp); the
    // pointer still reaches the controls through the table page's routing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab reaches it too: the table is the window's only place for keys
    // besides the menu bar, so there is no other widget to move the focus to.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void CaptureLost(QWidget* control) override;

private:
    void BuildControls();
    // A picture control on the table, drawn at the table's zoom.
    PictureWidget* NewPicture();
    void ShowOwnBackground();
    void PrepareTableFor(GameMode mode);
    void BuildCards(int height);
    void FreeCards();
    // The next deal's card pictures, decoded side by side before any is placed.
    DealPictures DecodeNextDealsCards();
    void ReadNextDealAhead();
    void PlaceCard(int slot, const std::string& picturePath, const std::string& name, DealPictures& pictures);
    void ShowTargetPicture();
    void AskForANewDeal();
    // The target label's text: the name, with the pinyin row when shown.
    void ShowTargetName(const QString& name, const std::string& pinyin);
    void UseNameFaceFor(const CatalogueNames& names);
    void AnnounceRound();
    void LiftCard(int slot);
    void LiftCardUnderPointer(int slot);
    void GrabDragCard(const PointerInput& input);
    void DragTo(const PointerInput& input);
    // The one way an answer is given: the lifted card is put down, into the
    // frame or, when dropped, at the drag card's place.
    void PutDownLiftedCard(std::optional<Rect> droppedAt, AnswerWay how);
    void ReturnCard();
    // The picked card back in the row, where a screen reader's focus goes
    // next is the caller's to say.
    void LayPickedCardBack();
    void ReportScore();
    Rect FrameRect() const;
    Rect DragCardRect() const;
    void LiftPressedCard(const QMouseEvent& event);
    void ClickOnTable(const ClickTracker::Click& click);
    void ClickDragCard();
    void PickCard(int slot, AnswerWay how);
    void MoveSelection(int step);
    void PressTableKey(const TableKey& key);
    void DealByKey();
    bool CardsTakeKeys() const;
    void UpdateKeysMark();
    void NameControls();
    void NameTarget();
    // Scanning (card_table_scan.cpp).
    void UpdateScan();
    void RestartScanAfterDeal();
    void ScanStep();
    void ShowScanStop();
    void ShowDealOutline(bool shown);
    void ArmScanTimer();
    bool ScanTakes(const QKeyEvent& event) const;
    // `stamp`: the input event's own time, in milliseconds of the window
    // system's clock.
    void PressSwitch(quint64 stamp);
    void ReleaseSwitch(quint64 stamp);
    void TakeScanStop(int stop, bool deal);

    GameState Game_;
    PictureWidget* Background_ = nullptr;
    // The program's own background shows until one of the pack's is chosen.
    bool OwnBackgroundShown_ = false;
    KeysMark* KeysMark_ = nullptr;
    // The last press was a key's, not the pointer's: the keys' mark may show.
    bool KeysInUse_ = false;
    PictureWidget* DealButton_ = nullptr;
    // What the round asks for: the frame to drop into, with the target's name
    // above the row (first game) or its picture in the frame (second game).
    FrameShape* TargetFrame_ = nullptr;
    QLabel* TargetNameLabel_ = nullptr;
    // The target's name drawn in the table's face cut down to the game's
    // catalogue, made again at each game start.
    TableFace NameFace_;
    // The next deal's cards, decoded once a round is answered.
    PicturesAhead CardsAhead_;
    bool PinyinShown_ = false;
    std::vector<std::string> PinyinLines_;
    PictureWidget* TargetPicture_ = nullptr;
    AnswerFeedback* Feedback_ = nullptr;
    std::array<QPointer<PictureWidget>, 5> Cards_{};
    QPointer<PictureWidget> DragCard_;
    QPointer<PictureWidget> Page_;
    // Where the drag card was grabbed, relative to its top-left corner, in
    // table pixels.
    QPoint Grab_;
    CardPick Pick_;
    ClickTracker Clicks_;
    // The release being routed ends a still press: it drops nothing.
    bool StillRelease_ = false;
    // The drag of the press still held was cancelled: it moves and drops nothing.
    bool DragCancelled_ = false;
    // The card last said to be selected this round, so that the pointer
    // resting on it does not say it again.
    int SelectedSlot_ = 0;
    QElapsedTimer SinceDeal_;
    bool HighContrast_ = false;
    std::unique_ptr<SwitchScan> Scan_;
    QTimer* ScanTimer_ = nullptr;
    QElapsedTimer ScanClock_;
    QPointer<SelectionOutline> DealOutline_;
    // The press being held went to the scan, not to the table's controls.
    bool SwitchHeld_ = false;
    quint64 SwitchDownStamp_ = 0;  // the press's own time, as its event gives it
    // A deal the scan itself made: it waits, rather than starting over.
    bool ScanDealing_ = false;
};
