// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/zoomed_fonts.h"

#include <QApplication>
#include <cmath>

namespace {

// Scales the desktop's fonts, as read once at construction, so zooms set one after another don't
// multiply; the object must therefore exist before any zoomed font is set.
constexpr const char* OwnFontClasses[] = {"QMenuBar", "QMenu", "QStatusBar", "QMessageBox", "QLabel", "QPushButton"};

}  // namespace

ZoomedFonts::ZoomedFonts() : Default_(QApplication::font()) {
    // Classes_ has room for six, the length of OwnFontClasses.
    for (std::size_t i = 0; i < std::size(OwnFontClasses); ++i)
        Classes_[i] = {OwnFontClasses[i], QApplication::font(OwnFontClasses[i])};
}

QFont ZoomedFonts::Scaled(QFont font, double zoom) {
    // Qt gives -1 for the size unit a font doesn't use.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * zoom);
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * zoom)));
    return font;
}

void ZoomedFonts::Apply(double zoom) const {
    // The default goes first, as setting it without a class name drops the class fonts.
    QApplication::setFont(Scaled(Default_, zoom));
    for (const ClassFont& own : Classes_) QApplication::setFont(Scaled(own.AtOne, zoom), own.ClassName);
}
