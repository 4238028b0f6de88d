// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/sound_font_check.h"
#include "media/sound_font_file.h"

#include <QFile>

using namespace sound_font_file;

namespace {

// FluidSynth reads a level's bags, then its modulators and generators, in
// order, as many as the indices before them count, then at most one
// terminal record: a table holding more or fewer fails the load.
bool RecordsAsCounted(const Level& level) {
    const int zones = level.FirstBag(level.Headers.Count() - 1) - level.FirstBag(0);
    if (level.Bags.Count() != zones + 1) return false;
    const int generators = level.Bags.Word(zones, 0) - level.Bags.Word(0, 0);
    const int modulators = level.Bags.Word(zones, 2) - level.Bags.Word(0, 2);
    return (level.Generators.Count() == generators || level.Generators.Count() == generators + 1) &&
           (level.Modulators.Count() == modulators || level.Modulators.Count() == modulators + 1);
}

bool TablesLoadable(const std::vector<Table>& tables) {
    const Level presets = Presets(tables), instruments = Instruments(tables);
    return presets.Consistent() && instruments.Consistent() && RecordsAsCounted(presets) &&
           RecordsAsCounted(instruments);
}

}  // namespace

bool SoundFontLoadable(QIODevice& font) {
    const FontFile file(font);
    const std::optional<FontLayout> layout = Layout(file);
    // FluidSynth refuses a file longer or shorter than its RIFF chunk says.
    if (!layout || layout->RiffEnd != file.Size()) return false;
    if (!MajorVersion(layout->InfoList)) return false;
    const std::optional<std::vector<Table>> tables = Tables(layout->PresetData);
    return tables && TablesLoadable(*tables);
}

bool SoundFontFileLoadable(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) && SoundFontLoadable(file);
}
