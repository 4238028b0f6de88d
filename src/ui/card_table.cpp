// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/card_table.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

#include "game/dealing.h"
#include "game/judging.h"
#include "game/pinyin_lines.h"
#include "table/accessible_controls.h"
#include "table/clip_player.h"
#include "table/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/message_box.h"
#include "formats/picture.h"
#include "table/picture_widget.h"
#include "ui/answer_feedback.h"
#include "ui/switch_scan.h"

namespace {

QRect ToQRect(const Rect& rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }
Rect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// The first of the pinyin's faces this machine has.
QString PinyinFamily() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : TableLayout::PinyinFontFamilies)
        if (installed.contains(QString::fromUtf8(family))) return QString::fromUtf8(family);
    return QString::fromUtf8(TableLayout::FontFamilies[0]);
}

bool OnlyLeftButtonHeld(const PointerInput& input) {
    return input.Buttons == Qt::LeftButton &&
           !(input.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

CardTable::CardTable(QWidget* parent) : TablePage(parent) {
    setGeometry(ToQRect(TableLayout::InBorder));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // the keys can play the game
    InstallAccessibleControls();
    BuildControls();
    NameControls();
    connect(this, &CardTable::AnswerJudged, Feedback_, &AnswerFeedback::ShowAnswer);
    qApp->installEventFilter(this);  // tells keys from the pointer for the keys' mark
}

CardTable::~CardTable() = default;

void CardTable::BuildControls() {
    // Created in stacking order: each control lies above the ones before it.
    Background_ = NewPicture();
    Background_->setGeometry(rect());
    Background_->SetStretch(true);
    ShowOwnBackground();
    KeysMark_ = new KeysMark(this);
    TargetFrame_ = new FrameShape(this);
    Place(TargetFrame_, ToQRect(TableLayout::TargetFrame));
    TargetNameLabel_ = new QLabel(this);
    Place(TargetNameLabel_, ToQRect(TableLayout::TargetNameLabel));
    TargetNameLabel_->setAlignment(Qt::AlignCenter);
    TargetNameLabel_->setAutoFillBackground(true);
    TargetNameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    DealButton_ = NewPicture();
    Place(DealButton_, ToQRect(TableLayout::DealButton));
    DealButton_->SetPicture(LoadEmbeddedPicture(":/pictures/deal.jpg", QSize()));
    DealButton_->OnClick = [this] { RunGuarded([this] { Deal(); }); };
    TargetPicture_ = NewPicture();
    Place(TargetPicture_, ToQRect(TableLayout::TargetPicture));
    TargetPicture_->hide();
    Feedback_ = new AnswerFeedback(this);
}

PictureWidget* CardTable::NewPicture() {
    auto* picture = new PictureWidget(this);
    picture->SetZoom(Zoom().Factor());
    return picture;
}

// The controls keep their places in table pixels; the lines, the outlines
// and the clip are drawn as wide as the zoom makes a table pixel, and the
// pictures that can be sharper are decoded again.
void CardTable::SetZoom(const TableZoom& zoom) {
    if (zoom == Zoom()) return;
    CancelDrag();
    setGeometry(zoom.ToWidget(ToQRect(TableLayout::InBorder)));
    TablePage::SetZoom(zoom);
    TargetFrame_->SetZoom(zoom.Factor());
    KeysMark_->SetZoom(zoom.Factor());
    Pick_.SetZoom(zoom.Factor());
    if (DealOutline_) DealOutline_->SetZoom(zoom.Factor());
    Feedback_->Clip()->SetZoom(zoom.Factor());
    RefitPicturesToZoom();
    if (PinyinShown_ && Game_.RoundActive)
        ShowTargetName(FromGbk(Game_.TargetName), PinyinOf(PinyinLines_, Game_.TargetItem));
}

PictureWidget* CardTable::Card(int slot) const {
    return slot >= 1 && slot <= 5 ? Cards_[slot - 1].data() : nullptr;
}

ClipPlayer* CardTable::AnswerClip() const { return Feedback_->Clip(); }

const QTimer& CardTable::AnswerClipTimer() const { return Feedback_->HideTimer(); }

// Decoded when the table is first seen (a page covers it at start-up), for
// the device pixels it covers then.
void CardTable::ShowOwnBackground() {
    OwnBackgroundShown_ = true;
    Background_->SetPictureLater([background = Background_] {
        return LoadEmbeddedPicture(":/pictures/table.jpg", DevicePlace(*background, background->size()));
    });
}

void CardTable::ShowBackground(std::string_view programPath) {
    Background_->LoadPictureFile(programPath);
    OwnBackgroundShown_ = false;
}

void CardTable::RefitPicturesToZoom() {
    if (OwnBackgroundShown_)
        ShowOwnBackground();
    else
        Background_->RefitToZoom();
    if (Page_) Page_->RefitToZoom();
}

void CardTable::SetHighContrast(bool on) {
    TargetFrame_->SetHighContrast(on);
    Pick_.SetHighContrast(on);
    KeysMark_->SetHighContrast(on);
    HighContrast_ = on;
    const bool dealOutlined = DealOutline_ && !DealOutline_->isHidden();
    delete DealOutline_.data();  // made anew, as the pick's is
    if (dealOutlined) ShowDealOutline(true);
}

void CardTable::SetReviewDealing(bool on) {
    if (!on)
        Game_.Review.reset();
    else if (!Game_.Review)
        Game_.Review.emplace();
}

void CardTable::CarryOverToReview(const std::vector<EarlierAnswer>& answers) {
    if (Game_.Review) CarryOver(*Game_.Review, answers);
}

void CardTable::SetPinyinShown(bool on) {
    PinyinShown_ = on;
    Place(TargetNameLabel_, ToQRect(on ? TableLayout::TargetNameWithPinyin : TableLayout::TargetNameLabel));
    if (on && Game_.Mode != GameMode::None) PinyinLines_ = ReadPinyinLines();
    if (Game_.RoundActive) ShowTargetName(FromGbk(Game_.TargetName), PinyinOf(PinyinLines_, Game_.TargetItem));
}

// The pinyin row is drawn at the zoom, the name in the table's font; what
// the label says to a screen reader is the name alone.
void CardTable::ShowTargetName(const QString& name, const std::string& pinyin) {
    if (!PinyinShown_) {
        TargetNameLabel_->setTextFormat(Qt::AutoText);
        TargetNameLabel_->setAccessibleName(QString());
        TargetNameLabel_->setText(name);
        return;
    }
    const int pixels = qRound(TableLayout::PinyinPixelSize * Zoom().Factor());
    const QString row = pinyin.empty() ? QStringLiteral("&nbsp;") : QString::fromStdString(pinyin).toHtmlEscaped();
    TargetNameLabel_->setTextFormat(Qt::RichText);
    TargetNameLabel_->setText(QStringLiteral("<p align=center style=\"margin:0; font-family:'%1'; font-size:%2px\">%3</p>"
                                             "<p align=center style=\"margin:0\">%4</p>")
                                  .arg(PinyinFamily())
                                  .arg(pixels)
                                  .arg(row, name.toHtmlEscaped()));
    TargetNameLabel_->setAccessibleName(name);
}

// Only the families are set: the size is the window's, at its zoom.
void CardTable::UseNameFaceFor(const CatalogueNames& names) {
    QFont font;
    font.setFamilies(NameFace_.FamiliesFor(names));
    TargetNameLabel_->setFont(font);
}

void CardTable::ResetTotals() { ::ResetTotals(Game_); }

std::optional<std::string> CardTable::SummaryText() const { return ::SummaryText(Game_); }

void CardTable::LeaveGame() {
    ::LeaveGame(Game_);
    UpdateScan();
    emit GameLeft();
}

void CardTable::ShowPage(std::string_view picturePath, const QString& name) {
    if (!Page_) {
        Page_ = NewPicture();
        Page_->SetStretch(true);
        Page_->setGeometry(rect());
        MarkAsCoveringPage(Page_);
        Page_->show();
        Feedback_->KeepClipOnTop();
    }
    try {
        Page_->LoadPictureFile(picturePath);
    } catch (...) {
        if (!Page_->HasPicture()) RemovePage();
        throw;
    }
    UpdateScan();
    Page_->setAccessibleName(name);
    ScreenReaderFocus::MoveTo(Page_);
    emit PageOpened(name);
}

void CardTable::RemovePage() {
    delete Page_.data();
    UpdateScan();
}

void CardTable::PlayGame(GameMode mode) {
    if (Game_.Mode == mode) return;
    // A catalogue that cannot be read leaves the game being played, its
    // score and its table exactly as they were.
    GameState started = Game_;
    StartGame(started, mode);
    if (PinyinShown_) PinyinLines_ = ReadPinyinLines();
    UseNameFaceFor(started.Catalogue);
    PrepareTableFor(mode);
    Game_ = std::move(started);
    emit GameStarted(mode);
    FreeCards();
    BuildCards(KindOf(mode).CardHeight);
    UpdateScan();
    Deal();
}

void CardTable::PrepareTableFor(GameMode mode) {
    const GameKind& kind = KindOf(mode);
    if (!kind.TargetShownAsPicture) TargetPicture_->hide();
    Place(TargetFrame_, QRect(PlaceOf(TargetFrame_).topLeft(), QSize(TableLayout::TargetFrame.Width, kind.FrameHeight)));
    Place(TargetPicture_,
          QRect(PlaceOf(TargetPicture_).topLeft(), QSize(TableLayout::TargetPicture.Width, kind.CardHeight)));
    emit ScoreTextChanged(QString());
    TargetNameLabel_->setVisible(!kind.TargetShownAsPicture);
}

void CardTable::BuildCards(int height) {
    for (int slot = 1; slot <= 5; ++slot) {
        auto* card = NewPicture();
        Place(card, QRect(TableLayout::CardLefts[slot - 1], TableLayout::CardTop, TableLayout::CardWidth, height));
        card->OnMouseMove = [this, slot](const PointerInput&) { RunGuarded([this, slot] { LiftCardUnderPointer(slot); }); };
        card->setAccessibleDescription(QStringLiteral("第%1张，共5张").arg(slot));
        card->show();
        Cards_[slot - 1] = card;
    }
    DragCard_ = NewPicture();
    Place(DragCard_, QRect(TableLayout::CardLefts[0], TableLayout::CardTop, TableLayout::CardWidth, height));
    DragCard_->OnMouseDown = [this](const PointerInput& input) { RunGuarded([&] { GrabDragCard(input); }); };
    DragCard_->OnMouseMove = [this](const PointerInput& input) { RunGuarded([&] { DragTo(input); }); };
    // Any button's release drops the card; a release that ends a click drops nothing.
    DragCard_->OnMouseUp = [this](const PointerInput&) {
        RunGuarded([&] {
            if (!StillRelease_ && !DragCancelled_) PutDownLiftedCard(DragCardRect(), AnswerWay::Drag);
        });
    };
    DragCard_->show();
    DragCard_->hide();
    Feedback_->KeepClipOnTop();
}

void CardTable::FreeCards() {
    for (QPointer<PictureWidget>& card : Cards_) delete card.data();
    delete DragCard_.data();
}

void CardTable::Deal() {
    Pick_.Forget();
    SelectedSlot_ = 0;
    if (DragCard_) DragCard_->hide();
    for (const QPointer<PictureWidget>& card : Cards_)
        if (card) card->show();
    try {
        DealPictures pictures = DecodeNextDealsCards();
        DealRound(Game_, [this, &pictures](int slot, const std::string& path, const std::string& name) {
            PlaceCard(slot, path, name, pictures);
        });
    } catch (...) {
        // Some cards kept the last round's pictures and the target may be on
        // none of them: no answer is taken until a deal succeeds.
        AskForANewDeal();
        throw;
    }
    if (Game_.Mode != GameMode::None) TargetNameLabel_->setVisible(!KindOf(Game_.Mode).TargetShownAsPicture);
    ShowTargetName(FromGbk(Game_.TargetName), PinyinOf(PinyinLines_, Game_.TargetItem));
    NameTarget();
    if (KindOf(Game_.Mode).TargetShownAsPicture) ShowTargetPicture();
    if (Game_.RoundActive && Game_.Mode != GameMode::None) {
        AnnounceRound();
        ScreenReaderFocus::MoveTo(TargetFrame_);  // a screen reader says what the round asks for
    }
    RestartScanAfterDeal();
}

void CardTable::ShowTargetPicture() {
    MoveTo(TargetPicture_, PlaceOf(TargetFrame_).topLeft());
    try {
        TargetPicture_->LoadPictureFile(TargetPicturePath(Game_));
        TargetPicture_->show();
    } catch (const std::exception& error) {
        // The previous round's target must not stay in the frame, and without
        // its picture the round cannot be answered.
        ShowErrorBox(error.what());
        AskForANewDeal();
    }
}

// A round that cannot be answered asks for nothing: neither the last
// round's target nor a half-dealt one stays in the frame, and the frame
// says, to the eye and to a screen reader, how to go on.
void CardTable::AskForANewDeal() {
    CloseRound(Game_);
    TargetPicture_->hide();
    ShowTargetName(QStringLiteral("请按%1重新发牌").arg(DealKeyName()), {});
    TargetNameLabel_->show();
    TargetFrame_->setAccessibleName(QStringLiteral("目标框：这一轮没有发好，请按%1重新发牌").arg(DealKeyName()));
    TargetPicture_->setAccessibleName(QString());
    ScreenReaderFocus::MoveTo(TargetFrame_);
    if (Scanning()) Scan_->SetCardsOpen(false);
    emit RoundWithdrawn();
}

void CardTable::AnnounceRound() {
    SinceDeal_.start();
    DealtRound round{Game_.Mode, Game_.RoundsDealt, FromGbk(Game_.TargetName), Game_.TargetItem, {}, {}};
    for (const std::string& name : Game_.DealtNames) round.CardNames.append(FromGbk(name));
    for (const std::int32_t item : Game_.DealtItems) round.CardItems.append(item);
    emit RoundDealt(round);
}

// The deal draws its cards as it places them and stops at a card that
// cannot be shown; the cards it will draw are learnt ahead from a look at
// its draws, so it places each from what was decoded, in the same order,
// raising a broken card's error at that card.
DealPictures CardTable::DecodeNextDealsCards() {
    const std::vector<std::string> paths = NextDealCardPictures(Game_);
    std::vector<PictureWidget*> cards;
    for (std::size_t slot = 1; slot <= paths.size(); ++slot) cards.push_back(Card(static_cast<int>(slot)));
    return DealPictures(cards, paths, CardsAhead_);
}

// Once a round is answered the next deal's cards are known (only a deal
// draws, and the answer has been counted), and the pupil looks at the clip
// for a while: they are decoded meanwhile, so a deal of big photos shows at
// once. The deal takes only what still matches its own draw, its cards'
// sizes and the files as they are then.
void CardTable::ReadNextDealAhead() {
    if (Game_.Mode == GameMode::None || Game_.RoundActive) return;
    std::vector<std::string> paths;
    try {
        paths = NextDealCardPictures(Game_);
    } catch (const ProgramError&) {
        return;  // the deal itself will say what is wrong
    }
    std::vector<PicturesAhead::Asked> asked;
    for (std::size_t slot = 1; slot <= paths.size(); ++slot)
        if (const PictureWidget* card = Card(static_cast<int>(slot))) {
            const PictureRequest request = card->RequestFor(paths[slot - 1]);
            asked.push_back({request.Path, request.Place, request.Fit});
        }
    CardsAhead_.Start(std::move(asked));
}

void CardTable::PlaceCard(int slot, const std::string& picturePath, const std::string& name, DealPictures& pictures) {
    PictureWidget* card = Card(slot);
    if (!card) return;
    pictures.LoadInto(*card, picturePath);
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
    MoveTo(DragCard_, PlaceOf(card).topLeft());
    DragCard_->SetPicture(card->Picture());
    DragCard_->SetStretch(true);
    DragCard_->Name = card->Name;
    DragCard_->setAccessibleName(card->accessibleName());
    card->hide();
    DragCard_->show();
}

void CardTable::LiftCardUnderPointer(int slot) {
    LiftCard(slot);
    if (Game_.LiftedIndex != slot || SelectedSlot_ == slot || Pick_.Slot() || !Game_.RoundActive) return;
    SelectedSlot_ = slot;
    emit SelectionChanged(slot, FromGbk(LiftedCardName(Game_)), AnswerWay::Drag);
}

void CardTable::GrabDragCard(const PointerInput& input) { Grab_ = QPoint(input.X, input.Y); }

void CardTable::DragTo(const PointerInput& input) {
    if (!OnlyLeftButtonHeld(input) || !Game_.RoundActive || DragCancelled_) return;
    if (Clicks_.HoldingStill()) return;  // a click, unless the pointer moves past the drag distance
    MoveTo(DragCard_, PlaceOf(DragCard_).topLeft() + QPoint(input.X, input.Y) - Grab_);
}

Rect CardTable::FrameRect() const { return ToRect(PlaceOf(TargetFrame_)); }

Rect CardTable::DragCardRect() const { return ToRect(PlaceOf(DragCard_)); }

void CardTable::PutDownLiftedCard(std::optional<Rect> droppedAt, AnswerWay how) {
    // A card already put back by the release of another button is no longer
    // held: the left button's release must not judge it a second time.
    if (!Game_.RoundActive || !DragCard_ || DragCard_->isHidden()) return;
    Pick_.Clear();
    const bool intoFrame = !droppedAt || CardHitsFrame(FrameRect(), *droppedAt);
    const std::string chosen = LiftedCardName(Game_);
    const std::optional<DropOutcome> outcome = JudgeCardPutDown(Game_, intoFrame, chosen);
    if (!outcome) return;
    if (*outcome == DropOutcome::Right)
        MoveTo(DragCard_, PlaceOf(TargetFrame_).topLeft());
    else
        ReturnCard();
    if (*outcome == DropOutcome::Miss) return;
    ApplyScore(Game_, *outcome);
    ReportScore();
    emit AnswerJudged({Game_.Mode, Game_.RoundsDealt, FromGbk(Game_.TargetName), FromGbk(chosen), *outcome == DropOutcome::Right, how,
                       SinceDeal_.isValid() ? SinceDeal_.elapsed() : 0, Game_.RunningScore});
    ReadNextDealAhead();
}

void CardTable::ReturnCard() {
    const bool wasPicked = Pick_.Slot() != 0;
    Pick_.Clear();
    DragCard_->hide();
    if (PictureWidget* card = Card(Game_.LiftedIndex)) card->show();
    // Nothing picked any more: a screen reader says again what is asked for.
    if (wasPicked) ScreenReaderFocus::MoveTo(TargetFrame_);
}

void CardTable::LayPickedCardBack() {
    if (!Pick_.Slot()) return;
    Pick_.Clear();
    DragCard_->hide();
    if (PictureWidget* card = Card(Game_.LiftedIndex)) card->show();
}

void CardTable::ReportScore() { emit ScoreTextChanged(QString::fromUtf8(ScoreText(Game_))); }

void CardTable::NameControls() {
    setAccessibleName(QStringLiteral("牌桌"));
    setAccessibleDescription(QStringLiteral(
        "把要找的牌放进目标框：用鼠标拖过去，或先点牌再点目标框；也可以用←→键或数字键1到5选牌，"
        "按回车或空格放进目标框，按Esc放回。%1发牌，F1打开帮助。").arg(DealKeyName()));
    DealButton_->setAccessibleName(QStringLiteral("发牌"));
    DealButton_->setAccessibleDescription(DealKeyName());
    TargetFrame_->setAccessibleName(QStringLiteral("目标框：放答案的地方"));
}

// The frame tells what the round asks for: the name to find a picture for
// (first game), or the picture shown in it whose name card is wanted (second).
void CardTable::NameTarget() {
    const QString name = FromGbk(Game_.TargetName);
    TargetFrame_->setAccessibleName(QString::fromUtf8(KindOf(Game_.Mode).FrameName).arg(name));
    TargetPicture_->setAccessibleName(name);
}
