// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menus, the topic popup, the status bar, start-up and the
// close, the topic pages over the card table, the backgrounds and the help.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "ui/start_settings.h"

class QAction;
class QLabel;
class QMenu;
class CardTable;
class HelpView;
class MusicSwitch;
class SpokenNames;
class QTimer;
class WindowGoneWatch;
#include "ui/splash_window.h"

// The window wires its menu commands to the card table and the music switch.
// A page (the start page, then any topic page) lies over the whole table
// until a game is chosen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The splash that start-up takes down after its pause.
    void SetSplash(SplashWindow* splash) { Splash_ = splash; }

    // What the teacher chose for this start (before StartUp): the music
    // switched off, the frame for the back of the class, full screen, a kiosk
    // that only Ctrl+Shift+Q closes, and a game to start in.
    void UseStartSettings(const StartSettings& settings);

    // Runs the one-time start-up sequence (while the window is still hidden),
    // then shows the window centred on the desktop, or filling the screen,
    // runs `beforeFirstGame` (the results log's name box and its start) and
    // chooses the game the teacher set as if from the menu: whatever listens
    // to the table then hears its first deal.
    void StartUp(const std::function<void()>& beforeFirstGame = {});
    // The lesson has ended: the window was closed and its summary given.
    bool HasClosedDown() const { return ClosedDown_; }

    // Draws the window at a zoom: the table (laid out and judged in table
    // pixels as ever) that many times larger, and the menus, the status bar
    // and the boxes with fonts as much larger. The window stays the window
    // it is, on the screen all the while.
    void SetZoom(double zoom);
    double Zoom() const { return Zoom_; }
    // The window's size at 1x, whatever its zoom now.
    QSize SizeAtOne() const { return SizeAtOne_; }

    // The zoom of the window when F11 takes it out of the full screen it
    // started in; a start in a window keeps the zoom it had.
    void SetWindowZoom(double zoom) { WindowZoom_ = zoom; }

    // F11: the window fills the screen, the table at the largest zoom that
    // fits, centred on a plain dark margin; or it is a window again, at the
    // zoom it had as a window. A kiosk stays full screen.
    void SwitchFullScreen();

    CardTable* Table() const { return Table_; }
    MusicSwitch* Music() const { return Music_; }
    SpokenNames* Names() const { return Names_; }
    QLabel* ScorePanel() const { return ScorePanel_; }
    QMenu* TopicPopup() const { return TopicPopup_; }
    HelpView* Help() const { return Help_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    void BuildGameMenu();
    void BuildBackgroundMenu();
    void BuildTopicPopup();
    void ConnectCommand(QAction* action, std::function<void()> handler);
    void GiveKeysBackToTable();
    void RunStartUpSequence();
    void CloseForTheTeacher();
    void EndWithoutWindow();
    void CloseDown();
    void ShowAtStart();
    // The window fills the screen, or it is a window again, at the zoom it has.
    void SetFullScreen(bool on);
    double ZoomFillingScreen() const;
    double ZoomForTheWindow() const;
    void AddClassroomKeys();
    void ChooseGame(GameMode mode);
    void MarkGame(GameMode mode);
    void ChooseBackground(int item);
    void ShowStartPageUnderTopic();
    void ShowTopic(int topic);
    void LeaveGame();
    void OpenHelp();
    void ShowHelpInWindow();
    void BuildSpeechKeys();
    void ShowScore(const QString& text);
    void ShowNote(const QString& text);

    QPointer<SplashWindow> Splash_;
    StartSettings Settings_;
    // Lies under the table: its margin shows only while the window fills the screen.
    QWidget* Stage_ = nullptr;
    // The table's border, round the table: the window's own colour.
    QWidget* TableBorder_ = nullptr;
    double Zoom_ = 1.0;
    QSize SizeAtOne_;
    // The zoom the window goes back to when it leaves the full screen.
    std::optional<double> WindowZoom_;
    // In a kiosk only the teacher's Ctrl+Shift+Q closes the window.
    bool TeacherCloses_ = false;
    // The close's summary has been given: the program is ending.
    bool ClosedDown_ = false;
    std::unique_ptr<WindowGoneWatch> GoneWatch_;
    CardTable* Table_ = nullptr;
    MusicSwitch* Music_ = nullptr;
    SpokenNames* Names_ = nullptr;
    // A short note takes the score's place in the status bar for a moment;
    // the score comes back when it ends.
    QTimer* NoteTimer_ = nullptr;
    QString ScoreText_;
    QLabel* ScorePanel_ = nullptr;
    QMenu* TopicPopup_ = nullptr;
    // The help's pages over the table, in a kiosk or without a viewer.
    HelpView* Help_ = nullptr;
    // Their marks follow the table: the game played, the background shown.
    std::array<QAction*, 3> BackgroundItems_{};
    QMenu* BackgroundMenu_ = nullptr;
    // One item a game, in the games' order.
    std::vector<std::pair<GameMode, QAction*>> GameItems_;
};
