#pragma once
#include "content/audio/Instrument.h"

// The instrument rack shared by the music and the effects: each function returns one voice.

namespace content::synth::presets {

Instrument MusicBox();       ///< small FM bell, quick decay: story and title arpeggios
Instrument CrystalBell();    ///< glassy FM bell with a long ring: the crystal cave
Instrument ElectricPiano();  ///< soft FM keys for chords: the lobby
Instrument SoftLead();       ///< mellow triangle lead with vibrato
Instrument ChipLead();       ///< narrow pulse lead, a little retro: the volcano
Instrument SquareLead();     ///< bright square lead: the laboratory
Instrument Flute();          ///< breathy, slow-attack triangle: the rubble heap
Instrument Pluck();          ///< filtered saw with a snapping filter: guitar-like arpeggios
Instrument SawBass();        ///< growling filtered saw with a sub octave
Instrument SoftBass();       ///< round triangle bass with a sub octave
Instrument WarmPad();        ///< slow detuned saws, filtered dark
Instrument GlassPad();       ///< slow detuned triangles, airy
Instrument Brass();          ///< saw section with a filter swell: fanfares

}  // namespace content::synth::presets
