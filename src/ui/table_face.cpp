// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_face.h"

#include <QFontDatabase>
#include <QSet>
#include <QtEndian>

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>

#include <memory>
#include <optional>
#include <string>

#include "game/table_layout.h"
#include "platform/gbk_text.h"

namespace {

// What the label says besides the names (a deal that failed).
constexpr const char* TableTexts = "请按F2重新发牌";

// The characters FreeType's auto-hinter (afblue.dat, afscript.h) measures a
// face's ideographs and Latin letters by: their standard widths and blue
// zones set how every glyph is fitted to the pixels. A cut without them is
// hinted after other measures, and draws other pixels.
constexpr const char* HinterReferenceCharacters =
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说主些因它想意理生當看着置者自著裡过还进進過道還里面"
    "些们你來們到和地她将將就年得情最样樣理能說说这這通即吗吧听呢品响嗎师師收断斷明眼間间际陈限除陳随際隨"
    "事前學将將情想或政斯新样樣民沒没然特现現球第經谁起例別别制动動吗嗎增指明朝期构物确种調调費费那都間间"
    "田囗THEZOCQSHEZLOCUSfijkdbhxzroescpqgjyuoO0123456789";

struct FaceFile {
    std::string Path;
    int Index = 0;
};

// Where fontconfig has the face of that family, the first one it lists.
std::optional<FaceFile> InstalledFace(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    std::optional<FaceFile> face;
    FcChar8* file = nullptr;
    int index = 0;
    if (found && found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found->fonts[0], FC_INDEX, 0, &index);
        face = FaceFile{reinterpret_cast<const char*>(file), index};
    }
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return face;
}

// The names' characters, the label's other texts and the hinter's; nothing
// once the names hold more than `most` (a big catalogue keeps the whole
// face, and its game starts without reading further).
std::optional<QSet<char32_t>> CharactersFor(const CatalogueNames& names, qsizetype most) {
    QSet<char32_t> characters;
    for (const std::string_view name : names) {
        for (const char32_t c : FromGbk(name).toUcs4()) characters.insert(c);
        if (characters.size() > most) return std::nullopt;
    }
    for (const char* text : {TableTexts, HinterReferenceCharacters})
        for (const char32_t c : QString::fromUtf8(text).toUcs4()) characters.insert(c);
    return characters;
}

void AppendBigEndian16(QByteArray& bytes, quint16 value) {
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xff));
}

// A name table that gives the face a family of its own (Windows platform,
// Unicode, US English): Qt and fontconfig know it by that name and do not
// take it for the installed face.
QByteArray NameTable(const QString& family) {
    const QString names[][2] = {{QStringLiteral("1"), family},
                                {QStringLiteral("2"), QStringLiteral("Regular")},
                                {QStringLiteral("4"), family},
                                {QStringLiteral("6"), QString(family).remove(' ')}};
    QByteArray records, strings;
    for (const auto& [id, text] : names) {
        const qsizetype at = strings.size();
        for (const QChar c : text) AppendBigEndian16(strings, c.unicode());
        for (const quint16 field : {quint16(3), quint16(1), quint16(0x0409), quint16(id.toUShort()),
                                    quint16(strings.size() - at), quint16(at)})
            AppendBigEndian16(records, field);
    }
    QByteArray table;
    for (const quint16 field : {quint16(0), quint16(std::size(names)), quint16(6 + records.size())})
        AppendBigEndian16(table, field);
    return table + records + strings;
}

template <class T, void (*Destroy)(T*)>
struct HbDeleter {
    void operator()(T* object) const { Destroy(object); }
};
using HbFace = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using HbBlob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using HbInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;

constexpr hb_tag_t NameTag = HB_TAG('n', 'a', 'm', 'e'), StrikesTag = HB_TAG('E', 'B', 'L', 'C');

// The face's bitmap strikes with their line metrics and no glyph in them.
// Qt draws a face that has strikes with FreeType's line metrics, rounded to
// whole pixels, and at a strike's own size with the strike's; a face without
// them with its unrounded design metrics, which would set the names a pixel
// higher or lower in their label. The bitmaps themselves are not drawn here.
QByteArray EmptyStrikes(hb_face_t* source) {
    constexpr qsizetype HeaderSize = 8, StrikeSize = 48;
    HbBlob table(hb_face_reference_table(source, StrikesTag));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(table.get(), &length);
    if (length < HeaderSize) return {};
    const QByteArray original(data, qsizetype(length));
    const quint32 count = qFromBigEndian<quint32>(original.constData() + 4);
    if (count > (length - HeaderSize) / StrikeSize) return {};
    QByteArray strikes = original.left(HeaderSize + count * StrikeSize);
    for (quint32 i = 0; i < count; ++i) {
        char* strike = strikes.data() + HeaderSize + i * StrikeSize;
        qToBigEndian<quint32>(quint32(strikes.size()), strike);  // the index of subtables, at the end
        qToBigEndian<quint32>(0, strike + 4);                    // its size
        qToBigEndian<quint32>(0, strike + 8);                    // the number of subtables
        qToBigEndian<quint32>(0, strike + 40);                   // the first and last glyph
    }
    return strikes;
}

void AddTable(hb_face_t* builder, hb_tag_t tag, const QByteArray& table) {
    HbBlob blob(hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
    hb_face_builder_add_table(builder, tag, blob.get());
}

// The cut face's tables under the family's own name table, with the
// source's empty strikes, as one font file. The cut (a face being built)
// cannot list its tables: those of the face it was cut from are asked for.
QByteArray Renamed(hb_face_t* source, hb_face_t* cut, const QString& family) {
    HbFace builder(hb_face_builder_create());
    hb_tag_t tags[64];
    unsigned int count = std::size(tags);
    hb_face_get_table_tags(source, 0, &count, tags);
    for (unsigned int i = 0; i < count; ++i) {
        HbBlob table(hb_face_reference_table(cut, tags[i]));
        if (tags[i] == NameTag || hb_blob_get_length(table.get()) == 0) continue;
        hb_face_builder_add_table(builder.get(), tags[i], table.get());
    }
    AddTable(builder.get(), NameTag, NameTable(family));
    if (const QByteArray strikes = EmptyStrikes(source); !strikes.isEmpty()) AddTable(builder.get(), StrikesTag, strikes);
    HbBlob font(hb_face_reference_blob(builder.get()));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(font.get(), &length);
    return QByteArray(data, qsizetype(length));
}

// The face with only those characters' glyphs (and what they need of the
// face's tables); its bitmaps are left out, as the installed face is drawn
// without them here. Empty when the cut fails.
QByteArray CutFace(const FaceFile& file, const QSet<char32_t>& characters, const QString& family) {
    HbBlob blob(hb_blob_create_from_file_or_fail(file.Path.c_str()));
    if (!blob) return {};
    HbFace face(hb_face_create(blob.get(), unsigned(file.Index)));
    HbInput input(hb_subset_input_create_or_fail());
    if (!input) return {};
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t c : characters) hb_set_add(unicodes, c);
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : {HB_TAG('E', 'B', 'D', 'T'), HB_TAG('E', 'B', 'L', 'C'), HB_TAG('E', 'B', 'S', 'C')})
        hb_set_add(dropped, tag);
    HbFace cut(hb_subset_or_fail(face.get(), input.get()));
    return cut ? Renamed(face.get(), cut.get(), family) : QByteArray();
}

}  // namespace

QStringList TableFamilies() {
    QStringList families;
    for (const char* family : TableLayout::FontFamilies) families << QString::fromUtf8(family);
    return families;
}

TableFace::~TableFace() { Forget(); }

void TableFace::Forget() {
    if (FontId_ >= 0) QFontDatabase::removeApplicationFont(FontId_);
    FontId_ = -1;
    Family_.clear();
}

QStringList TableFace::FamiliesFor(const CatalogueNames& names) {
    Forget();
    const std::optional<QSet<char32_t>> characters = CharactersFor(names, MostCutCharacters);
    const std::optional<FaceFile> file = characters ? InstalledFace(TableLayout::FontFamilies[0]) : std::nullopt;
    if (!file) return TableFamilies();
    // Named after the face it is cut from, so fontconfig's rules for that
    // face ("contains AR PL UMing") draw it alike.
    const QString family = QString::fromUtf8(TableLayout::FontFamilies[0]) + QStringLiteral(" Tesselka");
    const QByteArray font = CutFace(*file, *characters, family);
    FontId_ = font.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(font);
    if (FontId_ < 0 || !QFontDatabase::applicationFontFamilies(FontId_).contains(family)) {
        Forget();
        return TableFamilies();
    }
    Family_ = family;
    return QStringList{family} + TableFamilies();
}
