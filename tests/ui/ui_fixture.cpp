// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_fixture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <stdexcept>

#include "platform/gbk_text.h"
#include "platform/host_services.h"
#include "table/frame_shape.h"
#include "table/picture_widget.h"
#include "table/table_page.h"
#include "support/jpeg_fixture.h"
#include "game/table_layout.h"
#include "ui/card_table.h"
#include "ui/main_window.h"

// Builds the surroundings a window test runs in and drives the window as a user would. ContentDir
// writes a content pack and makes it the working directory, while RecordedBoxes and RecordedHost
// put recorders in place of message boxes and host services until they are destroyed. These have
// to exist before StartedWindow, because start-up already uses them. Pointer then turns table
// coordinates into window ones and feeds them to Qt through the function declared here, so presses
// take Qt's own route to a widget. TableTest holds all of this together, and Answer plays a whole
// round's drag.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// Not an owner: the presenter belongs to whoever SetMessagePresenter gave it to. It is set only
// while a RecordedBoxes is alive, and WhileShown needs it set.
RecordingPresenter* ActivePresenter = nullptr;

}  // namespace

RecordedBoxes::RecordedBoxes() {
    auto presenter = std::make_unique<RecordingPresenter>(Shown_);
    // The raw pointer has to be taken before the move, which leaves `presenter` empty.
    ActivePresenter = presenter.get();
    Previous_ = SetMessagePresenter(std::move(presenter));
}

RecordedBoxes::~RecordedBoxes() {
    // The earlier presenter goes back while Shown_, which the recording one was given, still
    // exists; members are destroyed after this body.
    SetMessagePresenter(std::move(Previous_));
    ActivePresenter = nullptr;
}

std::vector<ShownBox>& RecordedBoxes::Boxes() { return Shown_; }

// Holds one action at a time: a later call replaces the one before.
void RecordedBoxes::WhileShown(std::function<void()> action) { ActivePresenter->During = std::move(action); }

QStringList RecordedBoxes::Texts() const {
    QStringList texts;
    for (const ShownBox& box : Shown_) texts << box.Text;
    return texts;
}

std::string Gbk(const QString& text) { return ToGbk(text); }

void WriteJpeg(const QString& path, int width, int height, QColor colour, bool progressive) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    const std::string jpeg = EncodeJpeg(image, progressive ? TJFLAG_PROGRESSIVE : 0);
    QFile file(path);
    // Throws, so that a test stops here and does not go on with a picture missing.
    if (jpeg.empty() || !file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
    file.write(jpeg.data(), qint64(jpeg.size()));
}

namespace {

// Raw bytes, because streaming a string with << would put a length in front of it.
void PutFourCC(QDataStream& out, const char* code) { out.writeRawData(code, 4); }

// A RIFF chunk: id, little-endian size, data. Data of odd length gets a padding byte that the size
// leaves out: 3 bytes of data are stored as 12, with 3 in the size field.
QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    PutFourCC(out, id);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    if (data.size() % 2) out << quint8(0);
    return bytes;
}

// A LIST is a chunk whose data begins with its type, so the type's 4 bytes count in the size.
QByteArray List(const char* type, const QByteArray& content) {
    QByteArray body(type, 4);
    body += content;
    return Chunk("LIST", body);
}

QByteArray Words(std::initializer_list<quint32> words) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (quint32 word : words) out << word;
    return bytes;
}

}  // namespace

void WriteAvi(const QString& path, int width, int height, int frames, QColor colour, int microsecondsPerFrame) {
    // Rows of a bitmap are padded to a multiple of 4 bytes: width 50 needs 150 bytes, and (150 +
    // 3) & ~3 gives 152.
    const int stride = (width * 3 + 3) & ~3;
    const quint32 frameBytes = quint32(stride * height);
    const QByteArray avih = Words({quint32(microsecondsPerFrame), 0, 0, 0x10, quint32(frames), 0, 1, frameBytes,
                                   quint32(width), quint32(height), 0, 0, 0, 0});
    // Two four-letter codes and twelve words make the 56 bytes of a stream header. The 1 and 10
    // are scale and rate, ten frames a second, which agrees with the default of 100000
    // microseconds a frame.
    QByteArray strh("vidsDIB ", 8);
    strh += Words({0, 0, 0, 1, 10, 0, quint32(frames), frameBytes, 0xFFFFFFFF, 0, 0, 0});
    // The bitmap header's 40 bytes, its own size first. 0x00180001 packs two 16-bit fields into
    // one word: little-endian order puts the 1 for planes first, then 0x18, 24 bits a pixel.
    const QByteArray strf = Words({40, quint32(width), quint32(height)}) + Words({0x00180001}) +
                            Words({0, frameBytes, 0, 0, 0, 0});
    const QByteArray hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    // Zero-filled, so the padding at the end of a row stays 0 when the loop writes only the
    // pixels.
    QByteArray pixels(int(frameBytes), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. The order of the rows does not matter, as the
            // frame has one colour.
            char* p = pixels.data() + y * stride + x * 3;
            p[0] = char(colour.blue());
            p[1] = char(colour.green());
            p[2] = char(colour.red());
        }
    QByteArray movi;
    for (int i = 0; i < frames; ++i) movi += Chunk("00db", pixels);
    QByteArray riff("AVI ", 4);
    riff += hdrl + List("movi", movi);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
    file.write(Chunk("RIFF", riff));
}

std::vector<QString> ContentDir::DefaultItems() {
    return {"主板", "CPU", "内存条", "硬盘", "显示器", "键盘", "鼠标"};
}

// Cuts the hash into three base-200 digits and adds 30, so channels lie between 30 and 229. A hash
// of 85123 gives 123, 25 and 2, hence the colour (153, 55, 32). The same name gives the same
// colour, so a test can tell which file it sees.
QColor ContentDir::ColourOf(const QString& relative) {
    const size_t hash = qHash(relative);
    return QColor(int(hash % 200) + 30, int((hash / 200) % 200) + 30, int((hash / 40000) % 200) + 30);
}

ContentDir::ContentDir(const std::vector<QString>& itemNames) {
    PreviousDir_ = QDir::currentPath();
    QDir(Dir_.path()).mkdir("image");
    // The picture names below are relative, so the new folder must be the current one before they
    // are written.
    QDir::setCurrent(Dir_.path());
    WriteCatalogue(itemNames);
    // Counts from 1, so line n of the catalogue goes with n.jpg and an.jpg.
    for (size_t n = 1; n <= itemNames.size(); ++n) {
        const QString picture = QString("image/%1.jpg").arg(n), card = QString("image/a%1.jpg").arg(n);
        WriteJpeg(picture, 120, 120, ColourOf(picture));
        WriteJpeg(card, 120, 145, ColourOf(card));
    }
    for (int page = 0; page <= 10; ++page) {
        const QString name = QString("image/b%1.jpg").arg(page);
        WriteJpeg(name, 64, 40, ColourOf(name));
    }
    for (const QString name : {"image/bg.jpg", "image/bg1.jpg", "image/bg2.jpg", "image/bg3.jpg"})
        WriteJpeg(name, 80, 64, ColourOf(name));
    WriteAvi("image/tui.avi", 64, 64, 4, Qt::green);
    WriteAvi("image/chu.avi", 60, 50, 4, Qt::red);
    QFile help("使用帮助.chm");  // only opened by the desktop, never read by the program
    if (!help.open(QIODevice::WriteOnly) || help.write("ITSF", 4) != 4) throw std::runtime_error("cannot write fixture");
}

// Leaves the folder before Dir_, destroyed after this body, deletes it; some systems refuse to
// delete the current directory.
ContentDir::~ContentDir() { QDir::setCurrent(PreviousDir_); }

QString ContentDir::Path(const QString& relative) const { return Dir_.filePath(relative); }

void ContentDir::Remove(const QString& relative) const { QFile::remove(Path(relative)); }

// Opening for writing empties the file, so a second call replaces the whole catalogue. The
// pictures stay as they were.
void ContentDir::WriteCatalogue(const std::vector<QString>& names) const {
    std::string bytes;
    for (const QString& name : names) bytes += ToGbk(name) + "\r\n";
    QFile file(Path("image/0.txt"));
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write catalogue");
    file.write(bytes.data(), qint64(bytes.size()));
}

// The services hold `this`, so the object must stay in place until its destructor resets them.
// Seed is read at the call, so a test may still change it after construction.
RecordedHost::RecordedHost(std::uint32_t seed) : Seed(seed) {
    Host().Pause = [this](int milliseconds) { Pauses.push_back(milliseconds); };
    Host().ClockSeed = [this] { return Seed; };
    Host().OpenDocument = [this](const QString& path, std::function<void()> openFailed) {
        OpenedDocuments.push_back(path);
        // Kept for refused documents too, so that both lists share their indexes.
        LaterFailures.push_back(std::move(openFailed));
        return !RefusedDocuments.contains(QFileInfo(path).fileName());
    };
}

RecordedHost::~RecordedHost() { ResetHostServices(); }

Pointer::Pointer(MainWindow& window) : Window_(window) {}

QPoint Pointer::ToWindow(QPoint tablePoint) const { return Window_.Table()->mapTo(&Window_, tablePoint); }

void Pointer::Send(QPoint windowPoint, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers modifiers) {
    QWindow* window = Window_.windowHandle();
    // Far-apart timestamps, so two presses never make a double click unless
    // a test asks for one.
    // The clock is shared by every pointer: Qt compares each press with the
    // last one it saw, whoever sent it.
    static int timestamp = 1000;
    // A press normally comes 1000 ms after the event before it, too late for a double click.
    // QuickNext_ shortens one gap only and is cleared at once.
    timestamp += QuickNext_ ? 10 : 1000;
    QuickNext_ = false;
    qt_handleMouseEvent(window, windowPoint, window->mapToGlobal(windowPoint), Held_, button, type, modifiers,
                        timestamp);
    QCoreApplication::processEvents();
}

void Pointer::Move(QPoint tablePoint, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    // Replaces the buttons held and does not add to them: a drag has to pass the button again, as
    // Answer does, or the move arrives with none down.
    Held_ = held;
    Send(ToWindow(tablePoint), Qt::NoButton, QEvent::MouseMove, modifiers);
}

void Pointer::Press(QPoint tablePoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Changed before sending, since Qt expects the state after the event: a press includes its
    // button, and a release no longer does.
    Held_ |= button;
    Send(ToWindow(tablePoint), button, QEvent::MouseButtonPress, modifiers);
}

void Pointer::Release(QPoint tablePoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    Held_ &= ~button;
    Send(ToWindow(tablePoint), button, QEvent::MouseButtonRelease, modifiers);
}

void Pointer::PressAtWindow(QPoint windowPoint, Qt::MouseButton button) {
    Held_ |= button;
    Send(windowPoint, button, QEvent::MouseButtonPress, {});
}

void Pointer::ReleaseAtWindow(QPoint windowPoint, Qt::MouseButton button) {
    Held_ &= ~button;
    Send(windowPoint, button, QEvent::MouseButtonRelease, {});
}

// The first press keeps the long gap, so it cannot pair with an earlier click. The next three
// events follow 10 ms apart, which puts the second press 20 ms after the first.
void Pointer::DoubleClick(QPoint tablePoint) {
    Press(tablePoint);
    QuickNext_ = true;
    Release(tablePoint);
    QuickNext_ = true;
    Press(tablePoint);
    QuickNext_ = true;
    Release(tablePoint);
}

std::unique_ptr<MainWindow> StartedWindow(const StartSettings& settings) {
    auto window = std::make_unique<MainWindow>();
    // The settings must be in place before StartUp runs.
    window->UseStartSettings(settings);
    window->StartUp();
    // Pointer sends to the native window, so that has to be on screen before a test goes on.
    if (!QTest::qWaitForWindowExposed(window.get())) throw std::runtime_error("window not exposed");
    return window;
}

void CloseWindow(MainWindow& window) {
    window.close();
    QCoreApplication::processEvents();
}

QMenu* Menu(MainWindow& window, const QString& title) {
    for (QAction* item : window.menuBar()->actions())
        if (item->menu() && item->text() == title) return item->menu();
    throw std::runtime_error("no menu " + title.toStdString());
}

namespace {

// Throws with the caption in the message, so callers can use the result without a null check.
QAction* ItemByCaption(const QList<QAction*>& items, const QString& caption) {
    for (QAction* item : items)
        if (item->text() == caption) return item;
    throw std::runtime_error("no item " + caption.toStdString());
}

}  // namespace

QAction* MenuItem(MainWindow& window, const QString& menu, const QString& item) {
    return ItemByCaption(Menu(window, menu)->actions(), item);
}

QAction* BarItem(MainWindow& window, const QString& caption) {
    return ItemByCaption(window.menuBar()->actions(), caption);
}

QAction* GameItem(MainWindow& window, int game) {
    return MenuItem(window, "游戏选择", game == 1 ? "游戏１" : "游戏２");
}

QAction* BackgroundItem(MainWindow& window, int number) {
    return MenuItem(window, "背景设置", QString("背景%1").arg(number));
}

// Found by position, not caption, so `topic` must be from 1 to the number of items.
QAction* TopicItem(MainWindow& window, int topic) { return Menu(window, "硬件学习")->actions().at(topic - 1); }

QAction* PopupTopicItem(MainWindow& window, int topic) { return window.TopicPopup()->actions().at(topic - 1); }

void ChooseGame(MainWindow& window, int game) { GameItem(window, game)->trigger(); }

void ShowTopic(MainWindow& window, int topic) { TopicItem(window, topic)->trigger(); }

void Answer(MainWindow& window, bool right) {
    CardTable& table = *window.Table();
    if (!table.Game().RoundActive) table.Deal();
    int slot = 1;
    while (slot < 5 && (table.Card(slot)->Name == table.Game().TargetName) != right) ++slot;
    const QPoint centre = table.Card(slot)->geometry().center();
    Pointer pointer(window);
    pointer.Move(centre);
    pointer.Press(centre);
    pointer.Move(table.TargetFrame()->geometry().center() + QPoint(10, 10), Qt::LeftButton);
    pointer.Release(table.TargetFrame()->geometry().center() + QPoint(10, 10));
}

void TableTest::Start(int game, const StartSettings& settings) {
    Window = StartedWindow(settings);
    Mouse = std::make_unique<Pointer>(*Window);
    // Boxes shown during start-up are dropped here; those that come from choosing the game below
    // are kept.
    Boxes.Boxes().clear();
    if (game) ChooseGame(*Window, game);
}

// Runs before the members are destroyed, so the window closes with the recorders and the content
// folder still there. Window is null if the test never called Start.
void TableTest::TearDown() {
    if (Window) CloseWindow(*Window);
}

CardTable* TableTest::Table() const { return Window->Table(); }

const GameState& TableTest::Game() const { return Window->Table()->Game(); }

PictureWidget* TableTest::Card(int slot) const { return Window->Table()->Card(slot); }

QString TableTest::Status() const { return Window->ScorePanel()->text(); }

// Returns 0, which is no slot, when no card carries the target's name.
int TableTest::TargetSlot() const {
    for (int k = 1; k <= 5; ++k)
        if (Card(k)->Name == Game().TargetName) return k;
    return 0;
}

int TableTest::WrongSlot() const {
    for (int k = 1; k <= 5; ++k)
        if (Card(k)->Name != Game().TargetName) return k;
    return 0;
}

// Worked out from the layout's constants, so it stays the same while a card is dragged. The 60 is
// half of a 120-high card and still inside a 145-high one.
QPoint CardCentre(int slot) {
    return QPoint(TableLayout::CardLefts[slot - 1] + TableLayout::CardWidth / 2, TableLayout::CardTop + 60);
}

QPoint FrameTopLeft() { return QPoint(TableLayout::TargetFrame.Left, TableLayout::TargetFrame.Top); }
