#include "platform/accessible_controls.h"

#include <QAccessibleWidget>

#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/picture_widget.h"

namespace {

// A picture's role follows its click handler, which may be set after the
// interface was first asked for.
class PictureInterface : public QAccessibleWidget {
public:
    explicit PictureInterface(PictureWidget* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}
    QAccessible::Role role() const override {
        return static_cast<PictureWidget*>(widget())->OnClick ? QAccessible::Button : QAccessible::Graphic;
    }
};

// Called with each class name of the object's ancestry, most derived first.
QAccessibleInterface* ControlInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("PictureWidget"))
        return new PictureInterface(static_cast<PictureWidget*>(object));
    if (className == QLatin1String("FrameShape"))
        return new QAccessibleWidget(static_cast<FrameShape*>(object), QAccessible::Graphic);
    if (className == QLatin1String("ClipPlayer"))
        return new QAccessibleWidget(static_cast<ClipPlayer*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(ControlInterface);
        return true;
    }();
    (void)installed;
}
