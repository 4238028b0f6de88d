#include "media/sound_font_check.h"
#include "media/sound_font_file.h"

#include <QFile>

using namespace sound_font_file;

bool SoundFontLoadable(QIODevice& font) {
    const FontFile file(font);
    const std::optional<FontLayout> layout = Layout(file);
    // FluidSynth refuses a file longer or shorter than its RIFF chunk says.
    if (!layout || layout->RiffEnd != file.Size()) return false;
    if (!MajorVersion(layout->InfoList)) return false;
    const std::optional<std::vector<Table>> tables = Tables(layout->PresetData);
    return tables && Presets(*tables).Consistent() && Instruments(*tables).Consistent();
}

bool SoundFontFileLoadable(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) && SoundFontLoadable(file);
}
