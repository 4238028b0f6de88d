// SPDX-License-Identifier: GPL-3.0-or-later
// The media-control command strings the music device understands, taken
// apart into their verb and arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class MciVerb { Open, Play, Status, Seek, Stop, Close };

struct MciCommand {
    MciVerb Verb = MciVerb::Open;
    std::string Alias;  // lower case
    std::string File;   // open only, as written
    bool Notify = false;
};

// Splits on blanks and matches one of
//   open <file> alias <alias>   play <alias> [notify]   stop <alias>
//   seek <alias> to start       status <alias> mode     close <alias>
// with keywords compared without regard to case. Anything else is nullopt.
std::optional<MciCommand> ParseMciCommand(std::string_view text);
