#pragma once
#include <cstddef>
#include <vector>

namespace content::synth {

/// A float sample buffer that voices are added into. A looping buffer wraps: whatever is added
/// past its end (a note ringing over the last bar line) reappears at its start, exactly as it
/// will sound when the clip repeats, which is what makes the seam of a loop inaudible. A one-shot
/// buffer drops what falls outside it.
class MixBuffer {
public:
    MixBuffer(long length, int sampleRate, bool loops);

    /// Adds `value` at sample `index` (any index; negative ones wrap too when looping).
    void Add(long index, float value) {
        const long length = Length();
        if (index >= 0 && index < length)
            samples_[static_cast<size_t>(index)] += value;
        else
            AddOutside(index, value);
    }
    /// Adds `count` samples from `values`, scaled by `gain`, starting at sample `index`.
    void AddSpan(long index, const float* values, long count, float gain = 1.0f);
    /// Adds all of `other`, scaled by `gain`, starting at sample `offset`.
    void Mix(const MixBuffer& other, float gain, long offset = 0);

    long Length() const { return static_cast<long>(samples_.size()); }
    int SampleRate() const { return sampleRate_; }
    bool Loops() const { return loops_; }
    /// Sample index of a time in seconds.
    long At(float seconds) const;

    std::vector<float>& Samples() { return samples_; }
    const std::vector<float>& Samples() const { return samples_; }

private:
    void AddOutside(long index, float value);

    std::vector<float> samples_;
    int sampleRate_;
    bool loops_;
};

}  // namespace content::synth
