#include "content/audio/Echo.h"

#include <cstddef>
#include <vector>

namespace content::synth {

void ApplyEcho(MixBuffer& buffer, float delaySeconds, float feedback, float wet) {
    std::vector<float>& s = buffer.Samples();
    const long length = buffer.Length();
    const long delay = buffer.At(delaySeconds);
    if (length == 0 || delay <= 0) return;
    const bool loops = buffer.Loops();
    // Sample `delay` before i on the echo line, or silence before a one-shot's start.
    auto earlier = [&](const std::vector<float>& line, long i) {
        long from = i - delay;
        if (from >= 0) return line[static_cast<size_t>(from)];
        if (!loops) return 0.0f;
        from %= length;
        if (from < 0) from += length;
        return line[static_cast<size_t>(from)];
    };
    const std::vector<float> dry = s;
    std::vector<float> line(s.size(), 0.0f);  // line[i] = dry[i] + feedback * line[i - delay]
    // A loop's line is walked twice, so repeats of its last notes reach its start on the second turn.
    const int turns = loops ? 2 : 1;
    for (int turn = 0; turn < turns; ++turn)
        for (long i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = dry[static_cast<size_t>(i)] + feedback * earlier(line, i);
    for (long i = 0; i < length; ++i) s[static_cast<size_t>(i)] = dry[static_cast<size_t>(i)] + wet * earlier(line, i);
}

}  // namespace content::synth
