#include "platform/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/picture.h"

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    // Pointer input reaches the control through the table page's routing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::SetPicture(const QImage& picture) {
    Picture_ = picture;
    Stretched_ = QImage();
    update();
}

// The control's size is the place the picture is drawn in, so a big picture
// is decoded at what the place shows of it.
void PictureWidget::LoadPictureFile(std::string_view programPath) {
    SetPicture(LoadPicture(programPath, size(), Stretch_ ? PictureFit::Stretched : PictureFit::OwnSize));
}

void PictureWidget::SetStretch(bool stretch) {
    if (Stretch_ == stretch) return;
    Stretch_ = stretch;
    update();
}

void PictureWidget::resizeEvent(QResizeEvent*) { Stretched_ = QImage(); }

const QImage& PictureWidget::StretchedPicture() {
    if (Stretched_.isNull() || Stretched_.size() != size()) {
        Stretched_ = Picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ++ScaleCount_;
    }
    return Stretched_;
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    LastPaintRegion_ = event->region();
    if (Picture_.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), Stretch_ ? StretchedPicture() : Picture_);
}
