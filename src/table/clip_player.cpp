// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/clip_player.h"

#include <QPainter>
#include <algorithm>
#include <climits>

#include "formats/avi_reader.h"
#include "platform/file_io.h"

namespace {

// Clip paths are compared the way the program's file names are: letter case
// does not count (ASCII only; other bytes must match exactly).
bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

ClipPlayer::ClipPlayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    FrameTimer_.setSingleShot(true);
    FrameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&FrameTimer_, &QTimer::timeout, this, &ClipPlayer::Tick);
}

ClipPlayer::~ClipPlayer() = default;

// The view may not outlive CloseClip if it points into FileName_, but such a path is equal to the
// current one and returns first. FileName_ is set only after Open succeeds, so a path that failed
// is tried afresh on the next call.
void ClipPlayer::SetFileName(std::string_view programPath) {
    if (SamePathIgnoringCase(programPath, FileName_)) return;
    CloseClip();
    Clip_ = AviClip::Open(HostPath(programPath));
    FileName_ = std::string(programPath);
    ResizeInTablePixels(Clip_->FrameSize());
    // Shows the first frame now if the player is visible; otherwise showEvent makes the same call
    // later.
    Tick();
}

void ClipPlayer::Start() {
    if (!Clip_ || Playing_) return;
    Playing_ = true;
    // Restarted before Tick, because CurrentFrame takes its position from this clock.
    LoopClock_.start();
    Tick();
}

bool ClipPlayer::HasClip() const { return Clip_ != nullptr; }

int ClipPlayer::FrameCount() const { return Clip_ ? Clip_->FrameCount() : 0; }

QSize ClipPlayer::FrameSize() const { return Clip_ ? Clip_->FrameSize() : QSize(); }

int ClipPlayer::CurrentFrame() const {
    if (!Clip_ || !Playing_) return 0;  // a stopped clip always shows its first frame
    const std::int64_t elapsedUs = LoopClock_.nsecsElapsed() / 1000;
    // Whole frames elapsed, wrapped to the clip's length: at 100000 µs a frame and 8 frames,
    // 1250000 µs gives 12, then 12 % 8 = frame 4.
    return int(elapsedUs / Clip_->MicrosecondsPerFrame() % Clip_->FrameCount());
}

void ClipPlayer::SetControlHeight(int height) {
    // The width is divided by the zoom because ResizeInTablePixels multiplies it again, so only
    // the height changes, give or take rounding.
    if (!Clip_) ResizeInTablePixels(QSize(qRound(width() / Zoom_), height));
}

void ClipPlayer::ResizeInTablePixels(QSize size) {
    resize(qRound(size.width() * Zoom_), qRound(size.height() * Zoom_));
}

void ClipPlayer::SetZoom(double zoom) {
    Zoom_ = zoom;
    update();
}

void ClipPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (ShownImage_.isNull()) return;
    const QSize shown(qRound(ShownImage_.width() * Zoom_), qRound(ShownImage_.height() * Zoom_));
    // A picture larger than the widget gets a negative offset and is cropped equally on both
    // sides.
    const QRect place(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, ShownImage_);
}

void ClipPlayer::showEvent(QShowEvent*) { Tick(); }

// The clip plays on unseen: only the timer stops, the loop clock keeps running.
void ClipPlayer::hideEvent(QHideEvent*) { FrameTimer_.stop(); }

void ClipPlayer::CloseClip() {
    FrameTimer_.stop();
    Clip_.reset();
    FileName_.clear();
    Playing_ = false;
    // No frame has this number, so the next clip's first Tick decodes even frame 0.
    ShownFrame_ = -1;
    ShownImage_ = QImage();
    update();
}

void ClipPlayer::Tick() {
    if (!Clip_ || !isVisible()) return;
    const int frame = CurrentFrame();
    // The frame comes from the clock, not from a count of ticks, so a late timer skips frames
    // instead of slowing the loop.
    if (frame != ShownFrame_) {
        ShownImage_ = Clip_->Frame(frame);
        ShownFrame_ = frame;
        ++DecodedFrames_;
        update();
    }
    if (Playing_ && Clip_->FrameCount() > 1) FrameTimer_.start(MillisecondsToNextFrame());
}

int ClipPlayer::MillisecondsToNextFrame() const {
    const std::int64_t frameUs = Clip_->MicrosecondsPerFrame();
    const std::int64_t elapsedUs = LoopClock_.nsecsElapsed() / 1000;
    const std::int64_t remainingUs = frameUs - elapsedUs % frameUs;
    // Rounded up so the timer is not set short of the frame's end, where Tick would find the same
    // frame. With 66667 µs frames and 100000 µs elapsed, 33334 µs remain and the wait is 34 ms.
    return int(std::clamp<std::int64_t>((remainingUs + 999) / 1000, 1, INT_MAX));
}
