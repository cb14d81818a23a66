#pragma once
#include "content/audio/MixBuffer.h"

namespace content::synth {

/// Feedback echo: each repeat comes `delaySeconds` later, `feedback` times softer (0-1), and
/// `wet` sets how loud the repeats are against the dry sound. Looping buffers echo across their
/// seam; one-shot buffers let the repeats fall off the end.
void ApplyEcho(MixBuffer& buffer, float delaySeconds, float feedback, float wet);

}  // namespace content::synth
