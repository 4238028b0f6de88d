// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

// Qt places a parentless dialog over the active window; our boxes stand in
// the middle of the screen instead. The size is final only once
// QMessageBox has laid itself out in its own show handler.
class ScreenCentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QRect screenArea = screen()->geometry();
        move(screenArea.center() - QPoint(width() / 2, height() / 2));
    }
};

class DialogPresenter : public MessagePresenter {
public:
    void Show(BoxKind kind, const QString& title, const QString& text) override {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(kind, title, text);
        box->exec();
    }
};

std::unique_ptr<MessagePresenter>& CurrentPresenter() {
    static std::unique_ptr<MessagePresenter> presenter = std::make_unique<DialogPresenter>();
    return presenter;
}

void LimitTextToHalfTheScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    label->setWordWrap(true);
    label->setMaximumWidth(box.screen()->geometry().width() / 2);
}

}  // namespace

std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
    if (!presenter) presenter = std::make_unique<DialogPresenter>();
    CurrentPresenter().swap(presenter);
    return presenter;
}

std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, const QString& title, const QString& text) {
    auto box = std::make_unique<ScreenCentredMessageBox>();
    box->setIcon(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // One button answers Enter, Esc and the close box alike.
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setWindowModality(Qt::ApplicationModal);
    LimitTextToHalfTheScreen(*box);
    return box;
}

QString ApplicationTitleFor(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName().section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty()) return name;
    // The first character stays as it is, even when it is a surrogate pair.
    const qsizetype firstLength = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(firstLength) + name.mid(firstLength).toLower();
}

QString ApplicationTitle() { return ApplicationTitleFor(QCoreApplication::applicationFilePath()); }

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void ShowPlainMessage(const std::string& text) {
    CurrentPresenter()->Show(BoxKind::Plain, ApplicationTitle(), QString::fromStdString(text));
}

void ShowErrorBox(const std::string& message) {
    CurrentPresenter()->Show(BoxKind::Error, ApplicationTitle(), QString::fromStdString(ErrorBoxText(message)));
}
