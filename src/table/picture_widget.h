// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control: a windowless picture on the table page. It draws its
// picture at the picture's own size from its top-left corner, clipped, or
// stretched over its whole rectangle. It carries a name (the card's item
// name, never displayed) and the pointer handlers the table page routes to it.
//
// A control whose picture covers it says so (Qt::WA_OpaquePaintEvent), so
// nothing beneath it is painted: a picture on a table is painted once, not
// over the table's fill and the background. A stretched control keeps only
// its picture as drawn, made at its first paint; the picture it was given is
// let go then.
//
// On a zoomed table (SetZoom) a picture at its own size is its size in table
// pixels: each of its pixels is drawn over as many widget pixels as a table
// pixel takes, smoothly scaled once per change, not at every paint.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "formats/picture.h"

// One pointer event as a handler sees it: X and Y relative to the control's
// top-left corner at that moment, the button that changed (press and release
// only), the buttons and modifier keys held.
struct PointerInput {
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    int X = 0;
    int Y = 0;
    bool Double = false;  // the second press of a double click
};

using PointerHandler = std::function<void(const PointerInput&)>;

// The device pixels a place of `size` (widget pixels) on that widget covers:
// more than its size on a desktop that scales its windows (a high-DPI
// screen, QT_SCALE_FACTOR), so that a stretched picture is decoded and drawn
// for what the screen shows.
QSize DevicePlace(const QWidget& widget, QSize size);

// What a control decodes for a file: the file named the program's way, the
// place it is decoded for and how it is drawn there (see LoadPicture).
struct PictureRequest {
    std::string Path;
    QSize Place;
    PictureFit Fit = PictureFit::OwnSize;
    bool operator==(const PictureRequest&) const = default;
};

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // A picture decoded only when it is first painted or asked for: a control
    // that lies hidden under another at start-up costs nothing until then.
    // The decode is trusted to give a picture.
    void SetPictureLater(std::function<QImage()> decode);
    // The picture given, or once a stretched control has been painted, the
    // picture as drawn.
    const QImage& Picture() const;
    bool HasPicture() const { return !Picture_.isNull() || PendingDecode_ != nullptr; }

    // Loads the picture file named the way the program names it, decoded
    // for the control's present size and stretch (see LoadPicture): set
    // both first. On failure the error passes on and the previous picture
    // stays.
    void LoadPictureFile(std::string_view programPath);
    // What LoadPictureFile would decode for that file now.
    PictureRequest RequestFor(std::string_view programPath) const;
    // Shows a picture decoded elsewhere for that request, as LoadPictureFile
    // would have shown it.
    void SetLoadedPicture(const PictureRequest& request, const QImage& picture);

    // After the zoom changed: a stretched picture loaded from its file for
    // fewer device pixels than its place now covers is loaded again, so a
    // page or a background is as sharp as its file allows. A file that
    // cannot be loaded now leaves the picture as it was.
    void RefitToZoom();

    // How many widget pixels a table pixel takes (1 or more).
    void SetZoom(double zoom);
    double Zoom() const { return Zoom_; }

    void SetStretch(bool stretch);
    bool Stretch() const { return Stretch_; }
    // The picture covers the whole control.
    bool Covered() const;

    // The name the control carries (its hint text), raw catalogue bytes.
    std::string Name;

    PointerHandler OnMouseDown;
    PointerHandler OnMouseMove;
    PointerHandler OnMouseUp;
    std::function<void()> OnClick;

    // What the last paint covered, for checking that a moving picture
    // repaints only what it must.
    QRegion LastPaintRegion() const { return LastPaintRegion_; }
    int ScaleCount() const { return ScaleCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& StretchedPicture();
    const QImage& OwnSizePicture();
    // The control's size in table pixels: what a picture at its own size may cover.
    QSize OwnSizePlace() const;
    void UpdateOpaque();

    void DecodePending() const;

    // The file a stretched picture was loaded from, and the device pixels
    // it was decoded for.
    std::string LoadedFile_;
    QSize LoadedFor_;
    mutable QImage Picture_;
    mutable std::function<QImage()> PendingDecode_;
    QImage Stretched_;  // the picture scaled to the control, made once per change
    QImage Zoomed_;     // a picture at its own size scaled by the zoom, made once per change
    double Zoom_ = 1.0;
    bool Stretch_ = false;
    QRegion LastPaintRegion_;
    int ScaleCount_ = 0;
};
