// The main window: layout, menus, start-up and shutdown, topic pages,
// backgrounds and the help command. The card table lives in sf_table.cpp,
// the music switch in sf_music.cpp.
#include "ui/sf.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "game/random_source.h"
#include "media/mci_device.h"
#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/host_services.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/picture_widget.h"
#include "platform/table_page.h"
#include "ui/welcom.h"
#include "ui/window_placement.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below.
static void InitEmbeddedResources() { Q_INIT_RESOURCE(resources); }

namespace {

// One row serves the main menu, the popup menu and the topic page. Topic n is row n - 1: topic 3
// reads TopicTable[2], which is 内存条 with image\b3.jpg.
struct TopicRow {
    const char* Caption;
    const char* Picture;
};

// The ten hardware topics in menu order.
constexpr TopicRow TopicTable[10] = {
    {"主板", "image\\b1.jpg"},           {"CPU", "image\\b2.jpg"},
    {"内存条", "image\\b3.jpg"},         {"硬盘", "image\\b4.jpg"},
    {"显示器及显示卡", "image\\b5.jpg"}, {"打印机", "image\\b6.jpg"},
    {"软驱和软盘", "image\\b7.jpg"},     {"键盘和鼠标", "image\\b8.jpg"},
    {"光驱及光盘", "image\\b9.jpg"},     {"优盘", "image\\b10.jpg"},
};

constexpr const char* StartPicture = "image\\b0.jpg";
constexpr const char* HelpFile = "使用帮助.chm";

QFont WindowFont() {
    QFont font;
    font.setFamilies({"AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei"});
    font.setPixelSize(14);
    return font;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    // The resources come first because the window icon and the table pictures are loaded from
    // them. BuildTable in turn needs the page that BuildWindow makes.
    InitEmbeddedResources();
    BuildWindow();
    BuildTable();
    BuildMenus();
    BuildPopupMenu();
    // PlayFeedback starts this timer and Timer1Timer stops it again, so each start gives one tick,
    // about two seconds later.
    Timer1.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildWindow() {
    setWindowTitle(QStringLiteral("Tesselka　V1.0"));
    setWindowIcon(QIcon(":/icons/tesselka.png"));
    setFont(WindowFont());
    Pg1 = new QWidget(this);
    Pg1->setFixedSize(693, 433);
    setCentralWidget(Pg1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setFont(QFont());  // the system's status-bar font, not the window font
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addPermanentWidget(StatusPanel, 1);
    setStatusBar(StatusBar1);
    // The window is held at its layout's size hint, so the user cannot resize it. The fixed page
    // of 693 by 433 therefore decides the window's size, together with the menu bar and status
    // bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainForm::BuildTable() {
    T1 = new TablePage(Pg1);
    T1->setGeometry(4, 6, 685, 423);
    T1->setAutoFillBackground(true);
    // Created in stacking order: each control lies above the ones before it.
    Image7 = new PictureWidget(T1);
    Image7->setGeometry(T1->rect());
    Image7->SetStretch(true);
    Image7->SetPicture(LoadEmbeddedPicture(":/pictures/table.jpg", T1->size()));
    Shape1 = new FrameShape(T1);
    Shape1->setGeometry(280, 16, 121, 121);
    Label1 = new QLabel(T1);
    Label1->setGeometry(290, 145, 103, 14);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    // Mouse events over the name go to whatever lies beneath the label.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image8 = new PictureWidget(T1);
    Image8->setGeometry(16, 16, 120, 120);
    Image8->SetPicture(LoadEmbeddedPicture(":/pictures/deal.jpg", QSize()));
    Image8->OnClick = [this] { RunGuarded([this] { Image8Click(); }); };
    Img6 = new PictureWidget(T1);
    Img6->setGeometry(160, 16, 120, 145);
    Img6->hide();
    Animate1 = new ClipPlayer(T1);
    Animate1->setGeometry(511, 16, 68, 73);
    Animate1->hide();
}

// Qt flips a checkable action before it emits triggered. With that undone, the handler sees the
// mark as it was before the choice: choosing an unticked 背景2 reaches ChooseBackground still
// unticked, which then ticks it. setChecked does not emit triggered, so the handler is not entered
// twice.
void TMainForm::ConnectCommand(QAction* action, std::function<void()> handler) {
    connect(action, &QAction::triggered, this, [action, handler] {
        // A checkable item's mark belongs to the handler: undo the toggle
        // that choosing it made.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        RunGuarded(handler);
    });
}

void TMainForm::BuildMenus() {
    MainMenu1 = menuBar();
    N3 = MainMenu1->addMenu(QStringLiteral("硬件学习"));
    for (int topic = 1; topic <= 10; ++topic) {
        TopicItems[topic - 1] = N3->addAction(QString::fromUtf8(TopicTable[topic - 1].Caption));
        // The topic is captured by value, since the loop variable is gone when the item is chosen.
        ConnectCommand(TopicItems[topic - 1], [this, topic] { ShowTopic(topic); });
    }
    N1 = MainMenu1->addMenu(QStringLiteral("游戏选择"));
    N4 = N1->addAction(QStringLiteral("游戏１"));
    N9 = N1->addAction(QStringLiteral("游戏２"));
    N6 = MainMenu1->addMenu(QStringLiteral("背景设置"));
    N11 = N6->addAction(QStringLiteral("背景1"));
    N21 = N6->addAction(QStringLiteral("背景2"));
    N31 = N6->addAction(QStringLiteral("背景3"));
    // The backgrounds can be chosen only during a game: StartGameCommand enables this menu and
    // ShowTopic disables it again.
    N6->menuAction()->setEnabled(false);
    for (QAction* item : {N4, N9, N11, N21, N31}) item->setCheckable(true);
    N7 = MainMenu1->addAction(QStringLiteral("关闭音乐"));
    N8 = MainMenu1->addAction(QStringLiteral("声音设置"));
    N8->setVisible(false);
    N2 = MainMenu1->addAction(QStringLiteral("使用帮助"));
    const std::pair<QAction*, void (TMainForm::*)()> commands[] = {
        {N4, &TMainForm::N4Click},   {N9, &TMainForm::N9Click}, {N11, &TMainForm::N11Click},
        {N21, &TMainForm::N21Click}, {N31, &TMainForm::N31Click}, {N7, &TMainForm::N7Click},
        {N2, &TMainForm::N2Click},
    };
    // The init-capture copies the member pointer out of the local array, which ends with this
    // function; C++17 does not allow a structured binding to be captured by its plain name.
    for (const auto& [item, handler] : commands) ConnectCommand(item, [this, handler = handler] { (this->*handler)(); });
}

void TMainForm::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    for (int topic = 1; topic <= 10; ++topic) {
        PopupItems[topic - 1] = PopupMenu1->addAction(QString::fromUtf8(TopicTable[topic - 1].Caption));
        ConnectCommand(PopupItems[topic - 1], [this, topic] { ShowTopic(topic); });
    }
}

// Only a mouse request opens the topic menu, and only over the page or the status bar, not over
// the menu bar. Both geometries and the event position are in window coordinates, while popup
// needs the global position.
void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse) return;
    const QPoint point = event->pos();
    const bool inClient = centralWidget()->geometry().contains(point) || StatusBar1->geometry().contains(point);
    if (!inClient) return;
    PopupMenu1->popup(event->globalPos());
}

// Notifications from the music device arrive as a custom event and end here; all other events go
// on to QMainWindow.
bool TMainForm::event(QEvent* event) {
    if (event->type() == MciNotifyEvent::EventType()) {
        RunGuarded([this] { MciNotify(); });
        return true;
    }
    return QMainWindow::event(event);
}

// FormShow does its work behind the splash while this window is still hidden. The size is settled
// before centring, because the centre depends on it.
void TMainForm::StartUp() {
    RunGuarded([this] { FormShow(); });
    delete WelcomForm_.data();  // also when start-up stopped before taking it down
    adjustSize();
    MoveToDesktopCentre(this);
    show();
}

// The music starts first and the splash stays up through the three-second pause. Then the splash
// goes, the random source is seeded and the cover is laid over the table.
void TMainForm::FormShow() {
    ResetTotals(Game);
    N11->setChecked(true);
    StartMusic();
    Host().Pause(3000);
    // MciNotify does nothing while this is false, so a notification handled during the pause does
    // not restart the music.
    MusicLoopOn_ = true;
    if (WelcomForm_) {
        WelcomForm_->hide();
        delete WelcomForm_.data();
    }
    SeedRandom(Host().ClockSeed());
    // The table page is painted through Qt's backing store, which is always
    // double-buffered, so there is nothing to switch on here.
    Action4Execute();
    // Reached only if the start picture loaded; after a throw the cover widget exists but this
    // flag stays false.
    CoverShown = true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    RunGuarded([this] { FormClose(); });
    event->accept();
}

// The summary box appears only when SummaryText has something to tell; the music is closed in
// either case.
void TMainForm::FormClose() {
    if (const auto summary = SummaryText(Game)) ShowPlainMessage(*summary);
    CloseMusic();
}

// Call this only when there is no cover, as ensureCover does: a second call would replace the
// pointer and leave the old widget on the table. The new widget lies above the cards because it is
// the youngest child of T1. Loading comes last, so if it throws, CoverImage is already set and the
// next topic can reuse it.
void TMainForm::Action4Execute() {
    CoverImage = new PictureWidget(T1);
    CoverImage->SetStretch(true);
    CoverImage->setGeometry(T1->rect());
    CoverImage->show();
    Animate1->raise();  // the clip player stays above every picture
    CoverImage->LoadPictureFile(StartPicture);
}

void TMainForm::ShowTopic(int topic) {
    // An existing cover is reused, also one left without its start picture,
    // so covers never pile up over the table.
    const auto ensureCover = [this] {
        if (!CoverImage) Action4Execute();
    };
    const auto markShown = [this] { CoverShown = true; };
    const auto leaveGame = [this] {
        LeaveGame(Game);
        N4->setChecked(false);
        N9->setChecked(false);
        N6->menuAction()->setEnabled(false);
    };
    const auto loadTopic = [this, topic] { CoverImage->LoadPictureFile(TopicTable[topic - 1].Picture); };
    ensureCover();
    // The three orders differ only when the picture fails to load and loadTopic throws. Topic 1
    // has then left the game but not set CoverShown, topic 10 has done neither, and topics 2 to 9
    // have done both.
    if (topic == 1) {
        leaveGame();
        loadTopic();
        markShown();
    } else if (topic == 10) {
        loadTopic();
        markShown();
        leaveGame();
    } else {
        markShown();
        leaveGame();
        loadTopic();
    }
}

// The three marks work as a group in which at most one is ticked, and none may be. With 背景1
// ticked, choosing 背景2 moves the tick and loads bg2.jpg; choosing 背景2 again clears it and loads
// the plain bg.jpg. The mark changes before the picture is loaded.
void TMainForm::ChooseBackground(QAction* item, const char* picturePath) {
    if (!item->isChecked()) {
        for (QAction* other : {N11, N21, N31}) other->setChecked(other == item);
        Image7->LoadPictureFile(picturePath);
    } else {
        item->setChecked(false);
        Image7->LoadPictureFile("image\\bg.jpg");
    }
}

// The file numbers run against the menu numbers: 背景1 loads bg3.jpg and 背景3 loads bg1.jpg.
void TMainForm::N11Click() { ChooseBackground(N11, "image\\bg3.jpg"); }
void TMainForm::N21Click() { ChooseBackground(N21, "image\\bg2.jpg"); }
void TMainForm::N31Click() { ChooseBackground(N31, "image\\bg1.jpg"); }

// The help file is looked for in the current working directory.
void TMainForm::N2Click() { Host().OpenDocument(QDir::current().absoluteFilePath(QString::fromUtf8(HelpFile))); }
