// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: a temporary working directory with a small
// content pack, a presenter that records boxes instead of showing them, host
// services that record instead of waiting, and window-level pointer input
// that goes through Qt's real routing.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "platform/message_box.h"
#include "support/recording_presenter.h"
#include "ui/start_settings.h"

class CardTable;
class MainWindow;
class PictureWidget;
class QAction;
class QMenu;


// Replaces the message presenter for its lifetime; every box is recorded.
class RecordedBoxes {
public:
    RecordedBoxes();
    ~RecordedBoxes();
    std::vector<ShownBox>& Boxes();
    // Runs during a box, as if the user looked at the screen meanwhile.
    void WhileShown(std::function<void()> action);
    QStringList Texts() const;

private:
    std::vector<ShownBox> Shown_;
    std::unique_ptr<MessagePresenter> Previous_;
};

// A working directory holding image\0.txt, item pictures and name cards,
// pages, backgrounds and clips, entered for the lifetime of the object.
class ContentDir {
public:
    explicit ContentDir(const std::vector<QString>& itemNames = DefaultItems());
    ~ContentDir();
    static std::vector<QString> DefaultItems();
    QString Path(const QString& relative) const;
    void Remove(const QString& relative) const;
    void WriteCatalogue(const std::vector<QString>& names) const;

    // The colour every fixture picture of that file is filled with.
    static QColor ColourOf(const QString& relative);

private:
    QTemporaryDir Dir_;
    QString PreviousDir_;
};

void WriteJpeg(const QString& path, int width, int height, QColor colour, bool progressive = false);
// An uncompressed 24-bit AVI of `frames` single-colour frames.
void WriteAvi(const QString& path, int width, int height, int frames, QColor colour, int microsecondsPerFrame = 100000);

// Records the host services' use: pauses asked for, no real waiting.
struct RecordedHost {
    RecordedHost(std::uint32_t seed = 12345);
    ~RecordedHost();
    std::vector<int> Pauses;
    std::vector<QString> OpenedDocuments;
    // For each opened document, what the opener calls when it fails later.
    std::vector<std::function<void()>> LaterFailures;
    // File names the desktop has no viewer for.
    QStringList RefusedDocuments;
    std::uint32_t Seed;
};

// Pointer input at the window level, in the table page's coordinates.
class Pointer {
public:
    explicit Pointer(MainWindow& window);
    void Move(QPoint tablePoint, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = {});
    void Press(QPoint tablePoint, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void Release(QPoint tablePoint, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void DoubleClick(QPoint tablePoint);
    // Move to a point of the whole window (for the status bar).
    void PressAtWindow(QPoint windowPoint, Qt::MouseButton button);
    void ReleaseAtWindow(QPoint windowPoint, Qt::MouseButton button);
    Qt::MouseButtons Held() const { return Held_; }

private:
    void Send(QPoint windowPoint, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers modifiers);
    QPoint ToWindow(QPoint tablePoint) const;
    MainWindow& Window_;
    Qt::MouseButtons Held_;
    bool QuickNext_ = false;
};

// A main window that has run its start-up (with no waiting) and is shown.
std::unique_ptr<MainWindow> StartedWindow(const StartSettings& settings = {});
// Closes the window the way the user does, so the music device is closed.
void CloseWindow(MainWindow& window);

// The window's commands, found by their captions as the user finds them.
QMenu* Menu(MainWindow& window, const QString& title);
QAction* MenuItem(MainWindow& window, const QString& menu, const QString& item);
// An item of the menu bar itself (also a hidden one).
QAction* BarItem(MainWindow& window, const QString& caption);
QAction* GameItem(MainWindow& window, int game);            // 游戏１ or 游戏２
QAction* BackgroundItem(MainWindow& window, int number);    // 背景1 to 背景3
QAction* TopicItem(MainWindow& window, int topic);          // 1 to 10 under 硬件学习
QAction* PopupTopicItem(MainWindow& window, int topic);     // 1 to 10 in the right-click menu
void ChooseGame(MainWindow& window, int game);
void ShowTopic(MainWindow& window, int topic);
// A started window over a fresh content folder, with its pointer, for the
// tests that play on the card table.
struct TableTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<MainWindow> Window;
    std::unique_ptr<Pointer> Mouse;

    // Starts the window and chooses the game (1 or 2; 0 chooses none).
    void Start(int game = 1, const StartSettings& settings = {});
    void TearDown() override;
    CardTable* Table() const;
    const GameState& Game() const;
    PictureWidget* Card(int slot) const;
    QString Status() const;
    // The slot of a card that is right, or wrong, in the round dealt.
    int TargetSlot() const;
    int WrongSlot() const;
};

// Places on the table, taken from its layout: a point well inside the card
// in that slot (1 to 5), and the frame's top-left corner.
QPoint CardCentre(int slot);
QPoint FrameTopLeft();

// Gives a right or a wrong answer in the game being played by dragging a card
// into the frame, dealing first if the round is over.
void Answer(MainWindow& window, bool right);

// The text a card carries, as the catalogue holds it.
std::string Gbk(const QString& text);
