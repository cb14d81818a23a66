/*
 * Adds sound into the buffer on top of what is already there. A looping buffer folds positions
 * back by modulo, while a one-shot drops whatever falls outside; both paths leave early on an
 * empty buffer, which would otherwise mean a modulo by zero.
 */
#include "content/audio/MixBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace content::synth {

MixBuffer::MixBuffer(long length, int sampleRate, bool loops)
    : samples_(static_cast<size_t>(length > 0 ? length : 0), 0.0f), sampleRate_(sampleRate), loops_(loops) {}

void MixBuffer::AddOutside(long index, float value) {
    const long length = Length();
    if (!loops_ || length == 0) return;
    index %= length;
    // In C++ the remainder keeps the sign of the index: with length 100, -30 stays -30 and becomes
    // 70 here.
    if (index < 0) index += length;
    samples_[static_cast<size_t>(index)] += value;
}

void MixBuffer::AddSpan(long index, const float* values, long count, float gain) {
    const long length = Length();
    if (length == 0) return;
    long done = 0;
    while (done < count) {
        long at = index + done;
        if (loops_) {
            at %= length;
            if (at < 0) at += length;
        } else if (at < 0) {  // skip the part before a one-shot's start
            // From -30 this skips 30 values, so the next pass lands on sample 0, or the loop ends
            // if the span was shorter.
            done += -at;
            continue;
        } else if (at >= length) {
            return;
        }
        // Copy up to the buffer's end in one run; a loop carries on from its start.
        const long run = std::min(count - done, length - at);
        // A looping span may go round more than once: 250 values from index 90 in a buffer of 100
        // go in as runs of 10, 100, 100 and 40.
        float* to = samples_.data() + at;
        const float* from = values + done;
        for (long k = 0; k < run; ++k) to[k] += gain * from[k];
        done += run;
    }
}

void MixBuffer::Mix(const MixBuffer& other, float gain, long offset) {
    AddSpan(offset, other.samples_.data(), other.Length(), gain);
}

long MixBuffer::At(float seconds) const { return std::lround(seconds * static_cast<float>(sampleRate_)); }

}  // namespace content::synth
