// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pupil_name_box.h"

#include <QInputDialog>
#include <QLineEdit>

// Asks a pupil for a name in a modal box and turns whatever comes back into a trimmed name of
// bounded length or the anonymous one.
const char* const AnonymousPupil = "匿名";

QString PupilNameOrAnonymous(const QString& typed) {
    // Trimming comes before the cut, so leading spaces use up none of the 40 characters; three
    // typed spaces leave nothing and give 匿名.
    const QString name = typed.trimmed().left(MaxPupilNameLength);
    return name.isEmpty() ? QString::fromUtf8(AnonymousPupil) : name;
}

QString AskPupilName(QWidget* parent) {
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("成绩记录"));
    box.setLabelText(QStringLiteral("请输入你的名字（不填就记作“匿名”）："));
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("不填"));
    box.setInputMode(QInputDialog::TextInput);
    if (auto* field = box.findChild<QLineEdit*>()) field->setMaxLength(MaxPupilNameLength);
    return PupilNameOrAnonymous(box.exec() == QDialog::Accepted ? box.textValue() : QString());
}
