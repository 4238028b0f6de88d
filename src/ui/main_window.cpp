// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <cmath>

#include "game/pack_layout.h"
#include "game/random_source.h"
#include "game/table_layout.h"
#include "platform/file_io.h"
#include "platform/host_services.h"
#include "platform/message_box.h"
#include "platform/picture_prefetch.h"
#include "table/picture_widget.h"
#include "platform/window_gone_watch.h"
#include "ui/card_table.h"
#include "ui/help_view.h"
#include "ui/music_switch.h"
#include "ui/splash_window.h"
#include "ui/spoken_names.h"
#include "ui/spoken_names_wiring.h"
#include "ui/start_up_pause.h"
#include "ui/teacher_exit_key.h"
#include "ui/window_placement.h"
#include "ui/zoom_choice.h"
#include "ui/zoomed_fonts.h"

static void InitEmbeddedResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The ten hardware topics' captions in menu order; topic n's page is
// PackLayout::TopicPage(n).
constexpr const char* TopicCaptions[PackLayout::TopicCount] = {
    "主板", "CPU", "内存条", "硬盘", "显示器及显示卡", "打印机", "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};

// Background item n shows PackLayout::Background(n).
constexpr const char* BackgroundCaptions[PackLayout::BackgroundCount] = {"背景1", "背景2", "背景3"};

using PackLayout::DefaultBackground;
using PackLayout::HelpFile;
using PackLayout::HelpPages;
constexpr const char* StartPicture = PackLayout::StartPage;
// How long a note (F3's) stands in the status bar before the score is back.
constexpr int NoteMilliseconds = 2500;
// The status bar's height at 1x, in table pixels.
constexpr int StatusBarHeight = 19;

std::string NoHelpViewerMessage(const char* helpFile) {
    return std::string("没有能打开帮助文件的程序：") + helpFile;
}

// The menu bar and the status bar keep the desktop's fonts for them; fully
// resolved, so the window font that the table uses does not seep in.
void KeepDesktopFont(QWidget* widget) {
    QFont font = QApplication::font(widget);
    font.setResolveMask(QFont::AllPropertiesResolved);
    widget->setFont(font);
}

QString HelpPath(const char* help) {
    return QDir::current().absoluteFilePath(QString::fromStdString(HostPath(help)));
}

// The table's own text (the target's name), as large as the zoom makes a
// table pixel.
QFont WindowFont(double zoom) {
    QFont font;
    QStringList families;
    for (const char* family : TableLayout::FontFamilies) families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setPixelSize(qRound(TableLayout::FontPixelSize * zoom));
    return font;
}

// The desktop's fonts as they were before any window was zoomed.
const ZoomedFonts& DesktopFonts() {
    static const ZoomedFonts fonts;
    return fonts;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    InitEmbeddedResources();
    BuildWindow();
    BuildMenus();
    BuildTopicPopup();
    GoneWatch_ = std::make_unique<WindowGoneWatch>(*this, [this] { EndWithoutWindow(); });
    DesktopFonts();  // taken before any window zooms the application's fonts
    SizeAtOne_ = sizeHint();
}

// The application's fonts go back to the desktop's with the window.
MainWindow::~MainWindow() {
    if (Zoom_ != 1.0) DesktopFonts().Apply(1.0);
}

void MainWindow::BuildWindow() {
    setWindowTitle(QStringLiteral("Tesselka　V1.0"));
    setWindowIcon(QIcon(":/icons/tesselka.png"));
    setFont(WindowFont(1.0));
    // The stage is exactly the table's border in a window; filling the screen
    // it grows, and the border stays centred on it.
    Stage_ = new QWidget(this);
    QPalette dark = Stage_->palette();
    dark.setColor(QPalette::Window, QColor(24, 24, 24));
    Stage_->setPalette(dark);
    TableBorder_ = new QWidget(Stage_);
    TableBorder_->setFixedSize(TableLayout::BorderWidth, TableLayout::BorderHeight);
    QPalette plain = TableBorder_->palette();  // the window's own colour, not the stage's
    plain.setColor(QPalette::Window, palette().color(QPalette::Window));
    TableBorder_->setPalette(plain);
    TableBorder_->setAutoFillBackground(true);
    auto* stageLayout = new QGridLayout(Stage_);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    stageLayout->addWidget(TableBorder_, 0, 0, Qt::AlignCenter);
    setCentralWidget(Stage_);
    Table_ = new CardTable(TableBorder_);
    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->setFixedHeight(StatusBarHeight);
    KeepDesktopFont(statusBar);
    ScorePanel_ = new QLabel(statusBar);
    ScorePanel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ScorePanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar->addPermanentWidget(ScorePanel_, 1);
    setStatusBar(statusBar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(Table_, &CardTable::ScoreTextChanged, this, &MainWindow::ShowScore);
    connect(Table_, &CardTable::GameStarted, this, &MainWindow::MarkGame);
    NoteTimer_ = new QTimer(this);
    NoteTimer_->setSingleShot(true);
    NoteTimer_->setInterval(NoteMilliseconds);
    connect(NoteTimer_, &QTimer::timeout, this, [this] { ScorePanel_->setText(ScoreText_); });
    Names_ = new SpokenNames(this);
    FollowTable(*Names_, *Table_);
    BuildSpeechKeys();
    Help_ = new HelpView(Stage_);
    connect(Help_, &HelpView::Closed, Table_, [this] { Table_->setFocus(); });
}

// F3 switches the spoken names; R says the first game's target again.
void MainWindow::BuildSpeechKeys() {
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            [this] { ShowNote(Names_->Toggle()); });
    connect(new QShortcut(QKeySequence(Qt::Key_R), this), &QShortcut::activated, this,
            [this] { Names_->RepeatTarget(); });
}

void MainWindow::ShowScore(const QString& text) {
    ScoreText_ = text;
    if (!NoteTimer_->isActive()) ScorePanel_->setText(text);
}

void MainWindow::ShowNote(const QString& text) {
    ScorePanel_->setText(text);
    NoteTimer_->start();
}

// Once nothing on the menu bar is chosen any more (a command ran, Esc left
// it), the keys go back to the table, or to the help while it lies over the
// table; a box a command showed returns them there too, since that is then
// the window's focus again.
void MainWindow::GiveKeysBackToTable() {
    if (menuBar()->activeAction() || QApplication::activePopupWidget()) return;
    if (!menuBar()->hasFocus() && focusWidget() != menuBar()) return;
    if (Help_->isVisible())
        Help_->Browser()->setFocus();
    else
        Table_->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        QMetaObject::invokeMethod(this, [this] { GiveKeysBackToTable(); }, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ConnectCommand(QAction* action, std::function<void()> handler) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // A checkable item's mark belongs to the handler: undo the toggle
        // that choosing it made.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        RunGuarded(handler);
        GiveKeysBackToTable();
    });
}

void MainWindow::BuildMenus() {
    KeepDesktopFont(menuBar());
    QMenu* topicMenu = menuBar()->addMenu(QStringLiteral("硬件学习"));
    for (int topic = 1; topic <= PackLayout::TopicCount; ++topic)
        ConnectCommand(topicMenu->addAction(QString::fromUtf8(TopicCaptions[topic - 1])),
                       [this, topic] { ShowTopic(topic); });
    BuildGameMenu();
    BuildBackgroundMenu();
    Music_ = new MusicSwitch(this);
    menuBar()->addAction(Music_->Item());
    menuBar()->addAction(QStringLiteral("声音设置"))->setVisible(false);  // kept in the bar, never shown
    QAction* helpItem = menuBar()->addAction(QStringLiteral("使用帮助"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    ConnectCommand(helpItem, [this] { OpenHelp(); });
    // F10 opens the first menu on its first item, as on most desktops; Alt is
    // the menu bar's own.
    // The menu bar takes the keys while F10 walks it, so that Enter on a plain
    // entry (关闭音乐, 使用帮助) runs it instead of reaching the table.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        Table_->CancelDrag();
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        QAction* first = menuBar()->actions().constFirst();
        menuBar()->setActiveAction(first);
        if (QMenu* menu = first->menu(); menu && !menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().constFirst());  // as the arrows open the others
    });
    menuBar()->installEventFilter(this);
    connect(menuBar(), &QMenuBar::triggered, this, [this] { GiveKeysBackToTable(); }, Qt::QueuedConnection);
    // Any other command is for the table: the help makes way for it.
    connect(menuBar(), &QMenuBar::triggered, this, [this, helpItem](QAction* chosen) {
        if (chosen != helpItem) Help_->Close();
    });
}

void MainWindow::BuildGameMenu() {
    QMenu* gameMenu = menuBar()->addMenu(QStringLiteral("游戏选择"));
    for (const GameKind& kind : GameKinds()) {
        QAction* item = gameMenu->addAction(QString::fromUtf8(kind.Caption));
        item->setCheckable(true);
        const GameMode mode = kind.Mode;
        ConnectCommand(item, [this, mode] { ChooseGame(mode); });
        GameItems_.emplace_back(mode, item);
    }
}

void MainWindow::BuildBackgroundMenu() {
    BackgroundMenu_ = menuBar()->addMenu(QStringLiteral("背景设置"));
    BackgroundMenu_->menuAction()->setEnabled(false);  // only while a game is shown
    for (int item = 0; item < PackLayout::BackgroundCount; ++item) {
        BackgroundItems_[item] = BackgroundMenu_->addAction(QString::fromUtf8(BackgroundCaptions[item]));
        BackgroundItems_[item]->setCheckable(true);
        ConnectCommand(BackgroundItems_[item], [this, item] { ChooseBackground(item); });
    }
}

void MainWindow::BuildTopicPopup() {
    TopicPopup_ = new QMenu(this);
    for (int topic = 1; topic <= PackLayout::TopicCount; ++topic)
        ConnectCommand(TopicPopup_->addAction(QString::fromUtf8(TopicCaptions[topic - 1])),
                       [this, topic] { ShowTopic(topic); });
    connect(TopicPopup_, &QMenu::triggered, Help_, &HelpView::Close);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse) return;
    const QPoint point = event->pos();
    const bool inClient = centralWidget()->geometry().contains(point) || statusBar()->geometry().contains(point);
    if (!inClient) return;
    TopicPopup_->popup(event->globalPos());
}

void MainWindow::UseStartSettings(const StartSettings& settings) {
    Settings_ = settings;
    Table_->SetHighContrast(settings.InHighContrast());
    Table_->SetReviewDealing(settings.Review.value_or(false));
    Table_->SetPinyinShown(settings.Pinyin.value_or(false));
    if (settings.Speech) Names()->SetOn(*settings.Speech);
    if (settings.ScanSeconds) Table_->SetScanStep(std::llround(*settings.ScanSeconds * 1000));
}

void MainWindow::StartUp(const std::function<void()>& beforeFirstGame) {
    AddClassroomKeys();
    RunGuarded([this] { RunStartUpSequence(); });
    delete Splash_.data();  // also when start-up stopped before taking it down
    ShowAtStart();
    if (beforeFirstGame) beforeFirstGame();
    Table_->setFocus();  // the keys play on the table
    if (!Settings_.Game) return;
    for (const auto& [mode, item] : GameItems_)
        if (mode == GameOfNumber(*Settings_.Game)) item->trigger();
}

void MainWindow::ShowAtStart() {
    if (Settings_.InFullScreen()) {
        SetFullScreen(true);
        return;
    }
    adjustSize();
    MoveToDesktopCentre(this);
    show();
    CentreAgainOnceFramed(this);
}

void MainWindow::AddClassroomKeys() {
    if (Settings_.Kiosk.value_or(false)) {
        // Queued: a box the keys closed first ends its own loop.
        connect(new TeacherExitKey(this), &TeacherExitKey::Pressed, this, &MainWindow::CloseForTheTeacher,
                Qt::QueuedConnection);
        return;
    }
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this,
            &MainWindow::SwitchFullScreen);
}

void MainWindow::SetZoom(double zoom) {
    const TableZoom table(zoom);
    if (table.Factor() == Zoom_) return;
    Zoom_ = table.Factor();
    DesktopFonts().Apply(Zoom_);
    // Their fonts are set whole, not inherited: given again, from the
    // application's now zoomed ones.
    KeepDesktopFont(menuBar());
    KeepDesktopFont(statusBar());
    setFont(WindowFont(Zoom_));
    statusBar()->setFixedHeight(table.ToWidget(StatusBarHeight));
    TableBorder_->setFixedSize(table.ToWidget(QSize(TableLayout::BorderWidth, TableLayout::BorderHeight)));
    Table_->SetZoom(table);
}

// The zooms are chosen in the desktop's own pixels (a QT_SCALE_FACTOR and a
// high-DPI screen are Qt's, under ours), from the window's size at 1x.
double MainWindow::ZoomFillingScreen() const {
    const QScreen* shownOn = screen();
    if (!shownOn) return Zoom_;
    return LargestFittingZoom(SizeAtOne_, shownOn->geometry().size());
}

double MainWindow::ZoomForTheWindow() const {
    const double wanted = WindowZoom_.value_or(Zoom_);
    const QScreen* shownOn = screen();
    if (!shownOn) return wanted;
    return WindowZoomThatFits(SizeAtOne_, wanted, shownOn->availableGeometry().size());
}

// The window stays on the screen: it is laid out again at the new zoom, in
// place, with the game as it was.
void MainWindow::SwitchFullScreen() {
    Table_->CancelDrag();
    const bool on = !isFullScreen();
    if (on) WindowZoom_ = Zoom_;
    SetZoom(on ? ZoomFillingScreen() : ZoomForTheWindow());
    SetFullScreen(on);
}

// A window keeps its fixed size; filling the screen, the size constraint
// is let go for the time being, and the stage's dark margin shows round the
// table.
void MainWindow::SetFullScreen(bool on) {
    Stage_->setAutoFillBackground(on);
    Table_->SetHighContrast(Settings_.HighContrastWhen(on));
    if (on) {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Without a window manager that fills the screen for us, we do.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
        showFullScreen();
        return;
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    showNormal();
    adjustSize();
    MoveToDesktopCentre(this);
}

void MainWindow::RunStartUpSequence() {
    Table_->ResetTotals();
    BackgroundItems_[0]->setChecked(true);
    Music_->Start(Settings_.MusicAtStart());
    PrefetchPicture(StartPicture, DevicePlace(*Table_, Table_->size()), PictureFit::Stretched);  // decoded during the pause
    Host().Pause(StartUpPause());
    Music_->StartLooping();
    if (Splash_) {
        Splash_->hide();
        delete Splash_.data();
    }
    SeedRandom(Host().ClockSeed());
    // The table is painted through Qt's backing store, which is always
    // double-buffered, so there is nothing to switch on here.
    Table_->ShowPage(StartPicture, windowTitle());
}

void MainWindow::CloseForTheTeacher() {
    TeacherCloses_ = true;
    close();
    TeacherCloses_ = false;  // a close refused stays the teacher's to try again
}

// Another program destroyed the window: no close can be asked of it any
// more, a kiosk's neither, and a program without a window would run on
// unseen. The lesson ends as with a close.
void MainWindow::EndWithoutWindow() {
    if (ClosedDown_) return;
    ClosedDown_ = true;
    RunGuarded([this] { CloseDown(); });
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ClosedDown_) {  // the summary was given; a second close only ends what is left
        event->accept();
        return;
    }
    if (Settings_.Kiosk.value_or(false) && !TeacherCloses_) {
        event->ignore();  // the window manager's close, Alt+F4: the class plays on
        return;
    }
    ClosedDown_ = true;
    RunGuarded([this] { CloseDown(); });
    event->accept();
}

void MainWindow::CloseDown() {
    Names_->Stop();  // the pupil's game is over: nothing speaks over the summary
    if (const auto summary = Table_->SummaryText()) ShowPlainMessage(*summary);
    Music_->Close();
}

// A topic is shown over the start page: when no page lies over the table,
// the start page comes first, and if it cannot be read that is said and the
// topic is shown all the same.
void MainWindow::ShowStartPageUnderTopic() {
    if (Table_->PageShown()) return;
    try {
        Table_->ShowPage(StartPicture, windowTitle());
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}

void MainWindow::LeaveGame() {
    Table_->LeaveGame();
    MarkGame(GameMode::None);
    BackgroundMenu_->menuAction()->setEnabled(false);
}

void MainWindow::ShowTopic(int topic) {
    ShowStartPageUnderTopic();
    // The last topic's page is read before the game is left, every other one
    // after: when the picture cannot be read, the last topic leaves the game
    // being played as it was, and the others have already ended it.
    const std::string picture = PackLayout::TopicPage(topic);
    const QString name = QString::fromUtf8(TopicCaptions[topic - 1]);
    if (topic == PackLayout::TopicCount) {
        Table_->ShowPage(picture, name);
        LeaveGame();
    } else {
        LeaveGame();
        Table_->ShowPage(picture, name);
    }
}

void MainWindow::ChooseGame(GameMode mode) {
    BackgroundMenu_->menuAction()->setEnabled(true);
    Table_->RemovePage();
    Table_->PlayGame(mode);
}

void MainWindow::MarkGame(GameMode mode) {
    for (const auto& [itsMode, item] : GameItems_) item->setChecked(itsMode == mode);
}

// Choosing the checked background again goes back to the default one.
void MainWindow::ChooseBackground(int item) {
    QAction* chosen = BackgroundItems_[item];
    if (!chosen->isChecked()) {
        for (QAction* other : BackgroundItems_) other->setChecked(other == chosen);
        Table_->ShowBackground(PackLayout::Background(item + 1));
    } else {
        chosen->setChecked(false);
        Table_->ShowBackground(DefaultBackground);
    }
}

// Outside a kiosk the desktop's viewer opens the help file when there is
// one; in a kiosk, and without a viewer, the help's pages are shown in the
// window. A help file that is there with neither is told apart from a
// missing one, by the file's name.
void MainWindow::OpenHelp() {
    const QString helpFile = HelpPath(HelpFile);
    const bool hasHelpFile = QFileInfo::exists(helpFile);
    if (hasHelpFile && !Settings_.Kiosk.value_or(false)) {
        // The opener may find out only later that it cannot open the file;
        // once the window is closed, that is nobody's to be told.
        const auto openFailed = [window = QPointer<MainWindow>(this)] {
            if (window && window->isVisible()) RunGuarded([&window] { window->ShowHelpInWindow(); });
        };
        if (Host().OpenDocument(helpFile, openFailed)) return;
    }
    if (!hasHelpFile && !QFileInfo::exists(HelpPath(HelpPages))) throw ProgramError(CannotOpenFileMessage(HelpFile));
    ShowHelpInWindow();
}

void MainWindow::ShowHelpInWindow() {
    const QFileInfo pages(HelpPath(HelpPages));
    if (!pages.exists()) throw ProgramError(NoHelpViewerMessage(HelpFile));
    Table_->CancelDrag();
    if (!Help_->Show(pages.absolutePath(), pages.fileName())) throw ProgramError(CannotOpenFileMessage(HelpPages));
}
