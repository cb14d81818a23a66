#pragma once

// Numbers every part of the sound generator agrees on, named once.

namespace content::synth {

/// Samples per second of every generated clip. Phones play it back resampled; 22.05 kHz keeps
/// start-up quick and still reaches the top of a hi-hat.
constexpr int kSampleRate = 22050;

/// Highest sample value a finished clip may reach, as a fraction of full scale. Leaves headroom
/// for the mixer, which adds many effects on top of the music.
constexpr float kPeakCeiling = 0.88f;

/// Loudness every music loop is brought to (root mean square, fraction of full scale), so that
/// switching tracks does not change the perceived level.
constexpr float kMusicRms = 0.14f;

/// Level above which music peaks are bent smoothly towards kPeakCeiling instead of being cut.
constexpr float kMusicKnee = 0.62f;

/// Length of the fade that ends every one-shot effect, in seconds, so its last sample is silent.
constexpr float kTailFadeSeconds = 0.004f;

/// Length of the fade that opens every one-shot effect: short enough to keep a click's attack.
constexpr float kHeadFadeSeconds = 0.001f;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;

}  // namespace content::synth
