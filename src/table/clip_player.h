// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player: a child widget that plays silent AVI clips in an endless
// loop, drawn opaque and centred. It stands in for the animation control the
// window's feedback uses. On a zoomed table its size is in table pixels and
// each frame is drawn as large as the zoom makes it.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

class AviClip;  // platform/avi_reader.h

class ClipPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ClipPlayer(QWidget* parent = nullptr);
    ~ClipPlayer() override;

    // Sets the clip file, named the way the program names it ("image\tui.avi").
    // A path equal to the current one without regard to case changes nothing
    // (no reopen, no rewind). Otherwise the open clip is stopped and closed and
    // the new file opened: start frame 1, stop frame = frame count, the first
    // frame shown, the widget sized to the frame size keeping its top-left
    // corner. A file that cannot be read raises ProgramError("Cannot open AVI")
    // and leaves no clip open (and no current path).
    void SetFileName(std::string_view programPath);
    const std::string& FileName() const { return FileName_; }

    // Starts looping from the start frame; does nothing when already playing
    // or when no clip is open.
    void Start();
    bool Playing() const { return Playing_; }

    bool HasClip() const;
    int FrameCount() const;
    QSize FrameSize() const;
    // The frame the loop has reached by the clock (0-based), or the frame
    // shown while stopped.
    int CurrentFrame() const;

    // While a clip is open the widget keeps the clip's frame size; a height
    // set then has no effect. Without a clip the height (in table pixels) is
    // taken.
    void SetControlHeight(int height);

    // How many widget pixels a table pixel takes, for the frames and the
    // sizes set from now on; whoever lays out the table places the widget
    // itself at the new zoom.
    void SetZoom(double zoom);

    // How many frames have been decoded for display since construction. Tests
    // read it to see that a hidden player decodes nothing.
    int DecodedFrameCount() const { return DecodedFrames_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CloseClip();
    void ResizeInTablePixels(QSize size);
    // Brings the picture up to the frame the clip is at and, while playing,
    // waits for the next frame. Does nothing while hidden.
    void Tick();
    int MillisecondsToNextFrame() const;

    std::unique_ptr<AviClip> Clip_;
    std::string FileName_;
    bool Playing_ = false;
    QElapsedTimer LoopClock_;  // the loop's time runs even while hidden
    QTimer FrameTimer_;        // single shot at the next frame, only while visible and playing
    int ShownFrame_ = -1;      // the frame held in ShownImage_, -1 for none
    QImage ShownImage_;
    int DecodedFrames_ = 0;
    double Zoom_ = 1.0;
};
