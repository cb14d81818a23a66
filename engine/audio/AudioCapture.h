#pragma once
// Keeps the mix a run produces, for listening to and measuring it afterwards: a headless run
// mixes each frame's worth of sound as a device would and stores it, and the result is written
// to a WAV file with its levels.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace AudioCapture {
/// From now on every frame's mix (its unscaled time's worth, as a device plays in real time) is
/// kept. Only without a sound device: a device consumes the mix itself.
void Start();
bool IsActive();
/// Mixes and keeps `seconds` of output (the audio module calls this at the end of each frame).
void Advance(float seconds);
/// Seconds kept so far.
float Seconds();
/// Ends the capture and hands over the interleaved stereo samples at kOutputRate.
std::vector<int16_t> Stop();

/// How loud a mix is, in decibels of full scale (0 dBFS is the loudest a sample can be).
struct Levels {
    float seconds = 0.0f;
    float peakDb = -120.0f;           ///< loudest sample
    float rmsDb = -120.0f;            ///< mean power over the whole mix
    float loudestWindowDb = -120.0f;  ///< mean power of the loudest 0.4 s
    int64_t clippedSamples = 0;       ///< samples at full scale (the mix was cut off there)
};
Levels Measure(const std::vector<int16_t>& stereo, int rate);
/// "peak -3.1 dBFS, loudness -18.2 dBFS RMS (loudest 0.4 s -14.0), 0 clipped samples, 60.0 s".
std::string Describe(const Levels& levels);

/// Writes 16-bit PCM WAV. False, with the reason in error, when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels, std::string& error);
}  // namespace AudioCapture

}  // namespace engine
