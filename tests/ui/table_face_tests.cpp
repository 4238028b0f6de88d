// SPDX-License-Identifier: GPL-3.0-or-later
// The table's face cut down to a catalogue's names draws every name with the
// very pixels of the installed face, at the table's size and zoomed; it is
// the face Qt really draws with; a catalogue of too many characters keeps
// the installed face; and the game's label takes the cut face.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <string>

#include "game/catalogue_names.h"
#include "game/table_layout.h"
#include "platform/gbk_text.h"
#include "ui/table_face.h"

namespace {

bool InstalledFaceMissing() { return !QFontDatabase::families().contains(TableFamilies().front()); }

CatalogueNames SamplePackNames() {
    QFile file(QStringLiteral(SAMPLE_PACK_DIR "/image/0.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return CatalogueNames::FromText(file.readAll().toStdString());
}

// Names of two to four characters of GB2312's first level (GBK bytes), a
// catalogue as a teacher might write one for a whole subject, drawing on
// `distinct` characters in all.
CatalogueNames BigCatalogue(int names, int distinct) {
    std::vector<std::string> written;
    unsigned seed = 7;
    for (int n = 0; n < names; ++n) {
        std::string name;
        for (int c = 0; c < 2 + n % 3; ++c) {
            seed = seed * 1103515245u + 12345u;
            const int k = int((seed >> 8) % unsigned(distinct));
            name += char(0xB0 + k / 94);
            name += char(0xA1 + k % 94);
        }
        written.push_back(name);
    }
    return CatalogueNames(written);
}

QImage Drawn(const QStringList& families, int pixels, const QString& text) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    QImage image(8 * pixels, 2 * pixels, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

struct FaceCase {
    const char* Label;
    CatalogueNames Names;
};

TEST(TableFaceTest, EveryNameIsDrawnWithTheInstalledFacesPixels) {
    if (InstalledFaceMissing()) GTEST_SKIP() << "the table's face is not installed";
    const FaceCase cases[] = {{"the sample pack", SamplePackNames()}, {"a big catalogue", BigCatalogue(600, 1200)}};
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TableFace face;
        const QStringList families = face.FamiliesFor(c.Names);
        ASSERT_FALSE(face.Family().isEmpty()) << "a face was cut";
        EXPECT_EQ(families.front(), face.Family());
        QFont cut;
        cut.setFamilies(families);
        cut.setPixelSize(TableLayout::FontPixelSize);
        EXPECT_EQ(QFontInfo(cut).family(), face.Family()) << "Qt draws with the cut face";
        EXPECT_EQ(QRawFont::fromFont(cut).familyName(), face.Family());
        int differing = 0;
        for (const int pixels : {TableLayout::FontPixelSize, 21, 28})
            for (const std::string_view name : c.Names) {
                const QString text = FromGbk(name);
                if (Drawn(families, pixels, text) != Drawn(TableFamilies(), pixels, text)) {
                    ++differing;
                    ADD_FAILURE() << text.toStdString() << " at " << pixels << " px differs"; Drawn(families, pixels, text).save(QString("/tmp/mem_fontexp/t_cut_%1_%2.png").arg(pixels).arg(differing)); Drawn(TableFamilies(), pixels, text).save(QString("/tmp/mem_fontexp/t_sys_%1_%2.png").arg(pixels).arg(differing));
                }
                if (differing > 5) return;
            }
    }
}

TEST(TableFaceTest, TooManyCharactersKeepTheInstalledFace) {
    if (InstalledFaceMissing()) GTEST_SKIP() << "the table's face is not installed";
    TableFace face;
    EXPECT_EQ(face.FamiliesFor(BigCatalogue(3000, 3755)), TableFamilies());
    EXPECT_TRUE(face.Family().isEmpty());
}

// A game start makes the face again for the catalogue just read; the one
// made before is taken out of the font database.
TEST(TableFaceTest, ANewCatalogueReplacesTheFaceMadeBefore) {
    if (InstalledFaceMissing()) GTEST_SKIP() << "the table's face is not installed";
    TableFace face;
    face.FamiliesFor(SamplePackNames());
    ASSERT_FALSE(face.Family().isEmpty());
    const int before = QFontDatabase::families().count(face.Family());
    face.FamiliesFor(BigCatalogue(50, 100));
    ASSERT_FALSE(face.Family().isEmpty());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(QFontDatabase::families().count(face.Family()), 1);
    QFont cut(face.Family());
    cut.setPixelSize(TableLayout::FontPixelSize);
    const QString bigOnly = FromGbk(BigCatalogue(50, 100)[0]);
    EXPECT_TRUE(QRawFont::fromFont(cut).supportsCharacter(bigOnly.front()));
}

}  // namespace
