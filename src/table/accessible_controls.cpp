// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/accessible_controls.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "table/clip_player.h"
#include "table/frame_shape.h"
#include "table/picture_widget.h"
#include "table/table_page.h"

namespace {

constexpr const char* CoveringPageProperty = "tesselkaCoveringPage";

QPointer<QWidget>& FocusHolder() {
    static QPointer<QWidget> holder;
    return holder;
}

// Children are stacked in the order of their parent's list: a page later in
// it lies above the control.
bool UnderPage(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(control)) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* page = qobject_cast<const QWidget*>(siblings[i]);
        if (page && page->property(CoveringPageProperty).toBool() && !page->isHidden() &&
            page->geometry().contains(control->geometry()))
            return true;
    }
    return false;
}

QAccessible::State StateOf(const QWidget* control, QAccessible::State state) {
    if (UnderPage(control)) {
        state.invisible = true;
        return state;
    }
    if (control == ScreenReaderFocus::Holder()) {
        state.focusable = true;
        state.focused = control->parentWidget() && control->parentWidget()->hasFocus();
        // A picked card is hidden in the row while its lifted stand-in shows it.
        state.invisible = false;
    }
    return state;
}

// A control of the table: its role, hidden under a page, focused when it
// holds the keys' place.
class ControlInterface : public QAccessibleWidget {
public:
    ControlInterface(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}
    QAccessible::State state() const override { return StateOf(widget(), QAccessibleWidget::state()); }
};

// A picture's role follows its click handler, which may be set after the
// interface was first asked for.
class PictureInterface : public ControlInterface {
public:
    explicit PictureInterface(PictureWidget* picture) : ControlInterface(picture, QAccessible::Graphic) {}
    QAccessible::Role role() const override {
        return static_cast<PictureWidget*>(widget())->OnClick ? QAccessible::Button : QAccessible::Graphic;
    }
};

// A text lying on the table, named by what it says.
class TableLabelInterface : public ControlInterface {
public:
    explicit TableLabelInterface(QLabel* label) : ControlInterface(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return ControlInterface::text(kind);
    }
};

// The table passes its focus on to the control holding the keys' place.
class TableInterface : public QAccessibleWidget {
public:
    explicit TableInterface(QWidget* table) : QAccessibleWidget(table, QAccessible::Client) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QWidget* holder = ScreenReaderFocus::Holder();
        if (holder && holder->parentWidget() == widget()) state.focused = false;
        return state;
    }
};

// Called with each class name of the object's ancestry, most derived first.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("PictureWidget"))
        return new PictureInterface(static_cast<PictureWidget*>(object));
    if (className == QLatin1String("FrameShape"))
        return new ControlInterface(static_cast<FrameShape*>(object), QAccessible::Graphic);
    if (className == QLatin1String("ClipPlayer"))
        return new ControlInterface(static_cast<ClipPlayer*>(object), QAccessible::Animation);
    if (className == QLatin1String("ScreenReaderNotice"))
        return new ControlInterface(static_cast<ScreenReaderNotice*>(object), QAccessible::Notification);
    if (className == QLatin1String("TablePage")) return new TableInterface(static_cast<TablePage*>(object));
    if (className == QLatin1String("QLabel") && qobject_cast<TablePage*>(object->parent()))
        return new TableLabelInterface(static_cast<QLabel*>(object));
    return nullptr;
}

void SayFocus(QWidget* control) {
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent || !parent->hasFocus()) return;
    QAccessibleEvent focus(control, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// The screen reader drops its record of the control's old object as of one
// gone; the control's next query makes a new one.
void RenewAccessibleObject(QWidget* control) {
    if (!QAccessible::isActive()) return;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

}  // namespace

ScreenReaderNotice::ScreenReaderNotice(QWidget* parent, const QString& said, const QString& detail)
    : QWidget(parent) {
    setAccessibleName(said);
    setAccessibleDescription(detail);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    show();
}

void InstallAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeInterface);
        return true;
    }();
    (void)installed;
}

void MarkAsCoveringPage(QWidget* page) { page->setProperty(CoveringPageProperty, true); }

void ScreenReaderFocus::MoveTo(QWidget* control) {
    QPointer<QWidget>& holder = FocusHolder();
    if (control && holder == control) RenewAccessibleObject(control);
    holder = control;
    SayFocus(control);
}

QWidget* ScreenReaderFocus::Holder() { return FocusHolder(); }

void ScreenReaderFocus::ParentFocused(QWidget* parent) {
    QTimer::singleShot(0, parent, [parent] {
        QWidget* holder = FocusHolder();
        if (holder && holder->parentWidget() == parent) SayFocus(holder);
    });
}
