// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include "platform/decode_aside.h"
#include "platform/file_io.h"
#include "formats/picture.h"
#include "platform/picture_prefetch.h"

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    // Pointer input reaches the control through the table page's routing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::SetPicture(const QImage& picture) {
    LoadedFile_.clear();
    Picture_ = picture;
    PendingDecode_ = nullptr;
    Stretched_ = QImage();
    Zoomed_ = QImage();
    UpdateOpaque();
    update();
}

void PictureWidget::SetPictureLater(std::function<QImage()> decode) {
    LoadedFile_.clear();
    Picture_ = QImage();
    PendingDecode_ = std::move(decode);
    Stretched_ = QImage();
    Zoomed_ = QImage();
    UpdateOpaque();
    update();
}

const QImage& PictureWidget::Picture() const {
    DecodePending();
    return Picture_;
}

void PictureWidget::DecodePending() const {
    if (!PendingDecode_) return;
    const auto decode = std::move(PendingDecode_);
    PendingDecode_ = nullptr;
    Picture_ = decode();
}

QSize DevicePlace(const QWidget& widget, QSize size) {
    const qreal ratio = widget.devicePixelRatioF();
    return QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
}

// The control's size is the place the picture is drawn in, so a big picture
// is decoded at what the place shows of it: for a stretched picture in a
// zoomed window, its device pixels. A picture at its own size shows its own
// pixels, each as large as the zoom makes it: it is decoded for the
// control's size in table pixels. A stretched picture (a page, a
// background) may be a big photo that takes a while: it is decoded aside,
// so the window does not freeze meanwhile.
void PictureWidget::LoadPictureFile(std::string_view programPath) {
    const PictureRequest request = RequestFor(programPath);
    if (std::optional<QImage> ready = TakePrefetchedPicture(request.Path, request.Place, request.Fit))
        SetLoadedPicture(request, *ready);
    else if (!Stretch_)
        SetLoadedPicture(request, LoadPicture(request.Path, request.Place, request.Fit));
    else
        SetLoadedPicture(request, DecodeAside([request] { return LoadPicture(request.Path, request.Place, request.Fit); }));
}

PictureRequest PictureWidget::RequestFor(std::string_view programPath) const {
    return {std::string(programPath), Stretch_ ? DevicePlace(*this, size()) : OwnSizePlace(),
            Stretch_ ? PictureFit::Stretched : PictureFit::OwnSize};
}

void PictureWidget::SetLoadedPicture(const PictureRequest& request, const QImage& picture) {
    SetPicture(picture);
    LoadedFile_ = request.Path;
    LoadedFor_ = request.Place;
}

void PictureWidget::RefitToZoom() {
    if (!Stretch_ || LoadedFile_.empty()) return;
    const QSize place = DevicePlace(*this, size());
    if (place.width() <= LoadedFor_.width() && place.height() <= LoadedFor_.height()) return;
    try {
        LoadPictureFile(std::string(LoadedFile_));
    } catch (const ProgramError&) {
        // The picture shown stays, only less sharp than it could be.
    }
}

void PictureWidget::SetStretch(bool stretch) {
    if (Stretch_ == stretch) return;
    Stretch_ = stretch;
    UpdateOpaque();
    update();
}

void PictureWidget::SetZoom(double zoom) {
    if (zoom == Zoom_) return;
    Zoom_ = zoom;
    Zoomed_ = QImage();
    UpdateOpaque();
    update();
}

QSize PictureWidget::OwnSizePlace() const { return QSize(qRound(width() / Zoom_), qRound(height() / Zoom_)); }

bool PictureWidget::Covered() const {
    if (width() <= 0 || height() <= 0) return false;
    if (PendingDecode_) return Stretch_;
    if (Picture_.isNull() || Picture_.hasAlphaChannel()) return false;
    const QSize place = OwnSizePlace();
    return Stretch_ || (Picture_.width() >= place.width() && Picture_.height() >= place.height());
}

void PictureWidget::UpdateOpaque() { setAttribute(Qt::WA_OpaquePaintEvent, Covered()); }

void PictureWidget::resizeEvent(QResizeEvent*) {
    Stretched_ = QImage();
    Zoomed_ = QImage();
    UpdateOpaque();
}

// The picture given is not needed once it is scaled: the copy as drawn is
// the one kept (a later resize scales that copy).
const QImage& PictureWidget::StretchedPicture() {
    const QSize device = DevicePlace(*this, size());
    if (Stretched_.isNull() || Stretched_.size() != device) {
        // A picture already of the place's size is kept pixel for pixel.
        Stretched_ = Picture_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Stretched_.setDevicePixelRatio(devicePixelRatioF());
        Picture_ = Stretched_;
        ++ScaleCount_;
    }
    return Stretched_;
}

// At 1x the picture is drawn as it is.
const QImage& PictureWidget::OwnSizePicture() {
    if (Zoom_ == 1.0) return Picture_;
    if (Zoomed_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize shown(qCeil(Picture_.width() * Zoom_ * ratio), qCeil(Picture_.height() * Zoom_ * ratio));
        Zoomed_ = Picture_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Zoomed_.setDevicePixelRatio(ratio);
        ++ScaleCount_;
    }
    return Zoomed_;
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    LastPaintRegion_ = event->region();
    DecodePending();
    if (Picture_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), Stretch_ ? StretchedPicture() : OwnSizePicture());
}
