#include "platform/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/decode_aside.h"
#include "platform/picture.h"
#include "platform/picture_prefetch.h"

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    // Pointer input reaches the control through the table page's routing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::SetPicture(const QImage& picture) {
    Picture_ = picture;
    PendingDecode_ = nullptr;
    Stretched_ = QImage();
    UpdateOpaque();
    update();
}

void PictureWidget::SetPictureLater(std::function<QImage()> decode) {
    Picture_ = QImage();
    PendingDecode_ = std::move(decode);
    Stretched_ = QImage();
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

// The control's size is the place the picture is drawn in, so a big picture
// is decoded at what the place shows of it. A stretched picture (a page, a
// background) may be a big photo that takes a while: it is decoded aside,
// so the window does not freeze meanwhile.
void PictureWidget::LoadPictureFile(std::string_view programPath) {
    const PictureFit fit = Stretch_ ? PictureFit::Stretched : PictureFit::OwnSize;
    if (std::optional<QImage> ready = TakePrefetchedPicture(programPath, size(), fit)) {
        SetPicture(*ready);
        return;
    }
    if (!Stretch_) {
        SetPicture(LoadPicture(programPath, size(), fit));
        return;
    }
    const std::string path(programPath);
    const QSize place = size();
    SetPicture(DecodeAside([path, place, fit] { return LoadPicture(path, place, fit); }));
}

void PictureWidget::SetStretch(bool stretch) {
    if (Stretch_ == stretch) return;
    Stretch_ = stretch;
    UpdateOpaque();
    update();
}

bool PictureWidget::Covered() const {
    if (width() <= 0 || height() <= 0) return false;
    if (PendingDecode_) return Stretch_;
    if (Picture_.isNull() || Picture_.hasAlphaChannel()) return false;
    return Stretch_ || (Picture_.width() >= width() && Picture_.height() >= height());
}

void PictureWidget::UpdateOpaque() { setAttribute(Qt::WA_OpaquePaintEvent, Covered()); }

void PictureWidget::resizeEvent(QResizeEvent*) {
    Stretched_ = QImage();
    UpdateOpaque();
}

// The picture given is not needed once it is scaled: the copy as drawn is
// the one kept (a later resize scales that copy).
const QImage& PictureWidget::StretchedPicture() {
    if (Stretched_.isNull() || Stretched_.size() != size()) {
        Stretched_ = Picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Picture_ = Stretched_;
        ++ScaleCount_;
    }
    return Stretched_;
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    LastPaintRegion_ = event->region();
    DecodePending();
    if (Picture_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), Stretch_ ? StretchedPicture() : Picture_);
}
