// The main window: the card table with its menus, the topic pages, the
// backgrounds, the answer feedback and the music switch.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <string>

#include "game/catalogue.h"
#include "game/game_state.h"
#include "game/judging.h"
#include "ui/welcom.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class ClipPlayer;
class FrameShape;
class PictureWidget;
class TablePage;
struct PointerInput;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The splash that FormShow takes down after the start-up pause.
    void SetWelcomForm(TWelcomForm* welcome) { WelcomForm_ = welcome; }

    // Runs the one-time start-up sequence (while the window is still hidden),
    // then shows the window centred on the desktop.
    void StartUp();

    // Layout components.
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr;  // the status bar's one panel
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;  // 游戏选择
    QAction* N2 = nullptr;  // 使用帮助
    QWidget* Pg1 = nullptr;
    TablePage* T1 = nullptr;
    QMenu* N3 = nullptr;  // 硬件学习
    QMenu* N6 = nullptr;  // 背景设置
    QAction* N7 = nullptr;  // 关闭音乐 / 开启音乐
    QAction* N8 = nullptr;  // 声音设置, hidden
    QAction* N4 = nullptr;
    QAction* N9 = nullptr;
    PictureWidget* Image7 = nullptr;
    FrameShape* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N21 = nullptr;
    QAction* N31 = nullptr;
    PictureWidget* Image8 = nullptr;
    PictureWidget* Img6 = nullptr;
    ClipPlayer* Animate1 = nullptr;
    QTimer Timer1;
    std::array<QAction*, 10> TopicItems{};  // 主板 ... 优盘 under 硬件学习
    QMenu* PopupMenu1 = nullptr;
    std::array<QAction*, 10> PopupItems{};

    // Handlers, named after their component and event.
    void FormShow();
    void FormClose();
    void N4Click();
    void N9Click();
    void Image8Click();
    void N11Click();
    void N21Click();
    void N31Click();
    void N2Click();
    void N7Click();
    void Timer1Timer();
    void MciNotify();
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void Action4Execute();
    void ShowTopic(int topic);  // 1 to 10, in menu order
    void Img6MouseDown(const PointerInput& input);
    void Img6MouseMove(const PointerInput& input);
    void Img6MouseUp(const PointerInput& input);
    void LiftCard(int index);  // Img1MouseMove ... Img5MouseMove

    // The card table.
    void BuildCards(int height);
    void FreeCards();
    void ReturnCard();
    void PlaceCard(int slot, const std::string& picturePath, const std::string& name);
    // Shows the answer's clip, starts the timer and plays the sound. A clip
    // that cannot be opened does not stop the rest; its error is returned
    // (empty when the clip is shown) for the caller to report.
    std::string PlayFeedback(DropOutcome outcome);
    void ShowScore();

    // The music channel.
    std::string SendMci(const std::string& command);
    bool MusicLoopOn() const { return MusicLoopOn_; }
    // Sees every music command with its reply and success, for checking the
    // music channel from outside.
    std::function<void(const std::string& command, const std::string& reply, bool ok)> MciTrace;
    bool MciOk() const { return MciOk_; }

    // Module state of the window.
    GameState Game;
    std::array<QPointer<PictureWidget>, 6> CardImage{};  // [1] to [5]; [0] unused
    QPointer<PictureWidget> DragCard;
    QPointer<PictureWidget> CoverImage;
    bool CoverShown = false;
    int GrabX = 0;
    int GrabY = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildWindow();
    void BuildTable();
    void BuildMenus();
    void BuildPopupMenu();
    void ConnectCommand(QAction* action, std::function<void()> handler);
    void ChooseBackground(QAction* item, const char* picturePath);
    void StartGameCommand(GameMode mode);
    void ShowTargetPicture();
    void CompleteDrop(DropOutcome outcome);
    // The music's share of start-up (caption, open, the error message, play)
    // and of the close (looping off, close).
    void StartMusic();
    void CloseMusic();
    Rect FrameRect() const;
    Rect DragCardRect() const;

    QPointer<TWelcomForm> WelcomForm_;
    bool MusicLoopOn_ = false;
    bool MciOk_ = false;
};
