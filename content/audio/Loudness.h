#pragma once
#include <vector>

namespace content::synth {

/// Brings a music loop to a common loudness (RMS `rms`) and bends the few peaks above `knee`
/// smoothly under `ceiling`. Works sample by sample, so a seamless loop stays seamless.
void LevelMusic(std::vector<float>& samples, float rms, float knee, float ceiling);

/// Scales a one-shot effect so its loudest sample is `peak`, and fades its first and last
/// milliseconds so it starts and stops without a click.
void LevelEffect(std::vector<float>& samples, float peak, int sampleRate);

/// Scales a looping effect so its loudest sample is `peak`, leaving the ends alone.
void LevelLoop(std::vector<float>& samples, float peak);

}  // namespace content::synth
