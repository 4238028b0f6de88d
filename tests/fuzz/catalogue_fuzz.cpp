// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue as a game start reads it from image\0.txt, and a deal from
// what it read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "platform/file_io.h"

namespace {

std::filesystem::path WorkDirectory;

void CheckDeal(GameState& state) {
    std::vector<std::string> placed;
    DealRound(state, [&](int slot, const std::string& picturePath, const std::string& name) {
        FUZZ_EXPECT(slot == int(placed.size()) + 1);
        FUZZ_EXPECT(picturePath.rfind("image\\", 0) == 0);
        placed.push_back(name);
    });
    FUZZ_EXPECT(placed.size() == std::size_t(CardsPerDeal));
    FUZZ_EXPECT(state.UsedNumbers.size() == std::size_t(CardsPerDeal));
    FUZZ_EXPECT(state.TargetName == state.DealtNames[0] || state.TargetName == state.DealtNames[1] ||
                state.TargetName == state.DealtNames[2] || state.TargetName == state.DealtNames[3] ||
                state.TargetName == state.DealtNames[4]);
    const std::string target = TargetPicturePath(state);
    FUZZ_EXPECT(target != "image\\0.jpg");
}

}  // namespace

// The catalogue is read from the working directory: each run gets one of
// its own, holding an image folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WorkDirectory = MakeFuzzWorkDirectory("catalogue");
    std::filesystem::create_directory(WorkDirectory / "image");
    std::filesystem::current_path(WorkDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new file each time: the file system flushes a file cut to nothing
    // and written again to the disk at once, thousands of times slower.
    std::filesystem::remove("image/0.txt");
    std::ofstream("image/0.txt", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    GameState state;
    try {
        StartGame(state, GameMode::Game1);
    } catch (const ProgramError&) {
        FUZZ_EXPECT(state.Mode == GameMode::None && state.Catalogue.empty());
        return 0;
    }
    FUZZ_EXPECT(state.ItemCount >= CardsPerDeal && std::size_t(state.ItemCount) == state.Catalogue.size());
    for (const std::string_view name : state.Catalogue)
        FUZZ_EXPECT(name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    CheckDeal(state);
    return 0;
}
