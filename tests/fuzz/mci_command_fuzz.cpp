// SPDX-License-Identifier: GPL-3.0-or-later
// The music command parser: any text is taken apart or refused.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "media/mci_command.h"

// Hands the raw bytes to ParseMciCommand as a view with no terminator and possibly NULs inside; a
// refusal ends the run, while an accepted command must have fields that agree with each other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<MciCommand> command = ParseMciCommand(text);
    if (!command) return 0;
    FUZZ_EXPECT(!command->Alias.empty());
    for (char c : command->Alias) FUZZ_EXPECT(!(c >= 'A' && c <= 'Z') && c != ' ' && c != '\t');
    // Checked both ways: an Open without a file aborts, and so does a Play that carries one.
    FUZZ_EXPECT((command->Verb == MciVerb::Open) == !command->File.empty());
    // One way only: Play may come without Notify, but Notify with another verb aborts.
    FUZZ_EXPECT(!command->Notify || command->Verb == MciVerb::Play);
    return 0;
}
