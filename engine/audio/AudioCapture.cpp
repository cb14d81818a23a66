/*
 * Collects the mix of a run without a sound device in memory, measures its loudness and writes it
 * as WAV. Start clears the state and arms the capture, Advance appends mixed frames while it is
 * armed, and Stop hands over the samples and disarms it. Measuring, describing and writing work on
 * the samples or levels passed in and don't touch the capture state.
 */
#include "engine/audio/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/audio/AudioOutput.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
struct CaptureState {
    bool active = false;
    double owed = 0.0;  // frames of output due but not yet mixed (the fraction of a frame)
    std::vector<int16_t> samples;
};
CaptureState& C() {
    static CaptureState c;
    return c;
}
const StaticReset resetCapture([] { C() = CaptureState{}; });

// A level of 0.5 gives about -6 dB. Zero has no logarithm, so silence is reported as -120.
float ToDb(double level) { return level > 0.0 ? static_cast<float>(20.0 * std::log10(level)) : -120.0f; }

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
void Put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

namespace AudioCapture {

void Start() {
    C() = CaptureState{};
    // With a device open the capture stays inactive, and later Advance calls do nothing.
    C().active = !AudioOutput::IsOpen();
}

bool IsActive() { return C().active; }

void Advance(float seconds) {
    CaptureState& c = C();
    if (!c.active || seconds <= 0.0f) return;
    c.owed += static_cast<double>(seconds) * kOutputRate;
    const int frames = static_cast<int>(c.owed);
    if (frames <= 0) return;
    // Only whole frames are mixed. If 735.4 are owed, 735 are rendered and 0.4 carries over, so
    // the capture does not drift from the elapsed time.
    c.owed -= frames;
    const size_t at = c.samples.size();
    c.samples.resize(at + static_cast<size_t>(frames) * kOutputChannels);
    // The pointer is taken after the resize, which may move the buffer.
    AudioOutput::Render(c.samples.data() + at, frames);
}

float Seconds() { return static_cast<float>(C().samples.size() / kOutputChannels) / kOutputRate; }

std::vector<int16_t> Stop() {
    // Samples are moved out before the state is replaced, so a second Stop returns an empty
    // vector.
    std::vector<int16_t> out = std::move(C().samples);
    C() = CaptureState{};
    return out;
}

Levels Measure(const std::vector<int16_t>& stereo, int rate) {
    Levels l;
    if (stereo.empty() || rate <= 0) return l;
    const size_t frames = stereo.size() / kOutputChannels;
    l.seconds = static_cast<float>(frames) / static_cast<float>(rate);
    double peak = 0.0, sum = 0.0, window = 0.0, loudest = 0.0;
    // The window is 0.4 s long, 400 frames at a rate of 1000, and at least one frame so the
    // division below is valid.
    const size_t windowFrames = std::max<size_t>(1, static_cast<size_t>(0.4 * rate));
    std::vector<double> power(frames);
    for (size_t f = 0; f < frames; ++f) {
        double p = 0.0;
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            const int16_t s = stereo[f * kOutputChannels + ch];
            if (s >= 32767 || s <= -32768) ++l.clippedSamples;
            const double v = s / 32768.0;
            peak = std::max(peak, std::abs(v));
            p += v * v;
        }
        // Power is averaged over the channels: full scale on one side and silence on the other
        // counts as 0.5.
        power[f] = p / kOutputChannels;
        sum += power[f];
        window += power[f];
        // Keeps a running sum instead of re-adding the window. With 400 frames, frame 400 drops
        // frame 0; the first full window is complete at frame 399, and earlier partial sums are
        // not compared.
        if (f >= windowFrames) window -= power[f - windowFrames];
        if (f + 1 >= windowFrames) loudest = std::max(loudest, window / static_cast<double>(windowFrames));
    }
    // A mix shorter than the window never fills it, so its overall mean stands in.
    if (frames < windowFrames) loudest = sum / static_cast<double>(frames);
    l.peakDb = ToDb(peak);
    l.rmsDb = ToDb(std::sqrt(sum / static_cast<double>(frames)));
    l.loudestWindowDb = ToDb(std::sqrt(loudest));
    return l;
}

std::string Describe(const Levels& l) {
    char text[200];
    std::snprintf(text, sizeof text, "peak %.1f dBFS, loudness %.1f dBFS RMS (loudest 0.4 s %.1f), %lld clipped samples, %.1f s",
                  l.peakDb, l.rmsDb, l.loudestWindowDb, static_cast<long long>(l.clippedSamples), l.seconds);
    return text;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    out.write("RIFF", 4);
    // The size field counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples. Four samples are 8 bytes, giving 44.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    // Flushing pushes buffered bytes out now, so a late write failure shows in the check below.
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
}  // namespace AudioCapture

}  // namespace engine
