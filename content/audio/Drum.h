#pragma once
#include "content/audio/MixBuffer.h"
#include "content/audio/Noise.h"

namespace content::synth {

/// The percussion kit. Each hit is synthesised afresh (noise differs a little hit to hit, as a
/// real drum would), from the clip's own generator.
enum class Drum { Kick,
                  Snare,
                  Clap,
                  HiHat,
                  OpenHat,
                  Shaker,
                  TomLow,
                  TomHigh,
                  Brush };

/// Adds one hit of `drum` at sample `start` with `velocity` 0-1.
void PlayDrum(MixBuffer& out, long start, Drum drum, float velocity, Rng& rng);

}  // namespace content::synth
