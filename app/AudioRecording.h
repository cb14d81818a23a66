#pragma once
// --record-audio: keeps the mix of a headless run, from the first frame of a named scene (or
// from the start) for a number of seconds, then writes it to a WAV file, prints its levels and
// ends the run. For listening to the game's sound and checking it never clips.
#include <iosfwd>
#include <string>

#include "engine/Engine.h"

class AudioRecording : public engine::EngineModule {
public:
    /// scene "" records from the first frame.
    AudioRecording(std::string path, std::string scene, float seconds, std::ostream& report);
    /// Starts when the scene is active; writes and quits once the seconds are kept.
    void BeginFrame() override;
    void EndFrame() override;
    /// Writes what was kept when the run stopped early (--frames, the bot finished). True when
    /// nothing was left or the file was written.
    bool Finish();
    /// The recording has been written.
    bool done() const { return done_; }
    /// The run ended because the recording was complete (not because of --frames).
    bool endedTheRun() const { return endedTheRun_; }

private:
    std::string path_, scene_;
    float seconds_;
    std::ostream& report_;
    bool started_ = false, done_ = false, endedTheRun_ = false;
};
