// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI reader: open a clip from any bytes, then decode every frame. A
// clip that opened must decode every frame, in order and by jumping back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "formats/avi_reader.h"
#include "platform/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<AviClip> clip;
    try {
        clip = AviClip::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ProgramError& error) {
        FUZZ_EXPECT(std::strcmp(error.what(), "Cannot open AVI") == 0);
        return 0;
    }
    FUZZ_EXPECT(clip->FrameCount() > 0 && clip->MicrosecondsPerFrame() > 0);
    for (int i = 0; i < clip->FrameCount(); ++i) FUZZ_EXPECT(clip->Frame(i).size() == clip->FrameSize());
    FUZZ_EXPECT(clip->Frame(0).size() == clip->FrameSize());
    return 0;
}
