// SPDX-License-Identifier: GPL-3.0-or-later
// The music as SDL_mixer had FluidSynth render it: a synthesizer with every
// default (the whole soundfont read, 256 voices, reverb and chorus) but the
// output's rate and SDL_mixer's gain of 1.0, its player given the piece,
// rendered in the output's blocks of 2048 frames. The reference the
// program's own synthesizer is measured against.
#pragma once

#include <QByteArray>
#include <fluidsynth.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/music_synth.h"

namespace full_font_render {

inline constexpr int BlockFrames = 2048;

// Renders frames (a whole number of blocks) of the piece, in the player's
// form, with the font, at rate (the output's, as SDL_mixer had it). The rendering alone runs inside around, when given
// (which may time it).
inline std::vector<std::int16_t> Render(const QByteArray& piece, const std::string& font, int frames,
                                        const std::function<void(const std::function<void()>&)>& around = {},
                                        int rate = MusicSampleRate) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_set_gain(synth, 1.0f);
    fluid_synth_sfload(synth, font.c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, piece.constData(), size_t(piece.size()));
    fluid_player_play(player);
    std::vector<std::int16_t> out(size_t(frames) * 2);
    const auto renderAll = [&] {
        for (int at = 0; at + BlockFrames <= frames; at += BlockFrames)
            fluid_synth_write_s16(synth, BlockFrames, out.data() + size_t(at) * 2, 0, 2, out.data() + size_t(at) * 2,
                                  1, 2);
    };
    if (around)
        around(renderAll);
    else
        renderAll();
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

}  // namespace full_font_render
