/*
 * Keeps the sound mix between two frame hooks: BeginFrame starts the capture, and EndFrame, once
 * enough seconds are held, has Finish write the file and then quits the engine. Finish may also be
 * called directly when a run stops sooner.
 */
#include "app/AudioRecording.h"

#include <iostream>

#include "engine/Core.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioOutput.h"

using namespace engine;

AudioRecording::AudioRecording(std::string path, std::string scene, float seconds, std::ostream& report)
    : path_(std::move(path)), scene_(std::move(scene)), seconds_(seconds), report_(report) {}

void AudioRecording::BeginFrame() {
    if (started_ || done_) return;
    // Tested only until the capture starts, so a later scene change does not stop it.
    if (!scene_.empty() && World::ActiveSceneName() != scene_) return;
    AudioCapture::Start();
    started_ = true;
    Log::Info("recording the mix to " + path_ + (scene_.empty() ? "" : " from scene " + scene_));
}

void AudioRecording::EndFrame() {
    if (!started_ || done_ || AudioCapture::Seconds() < seconds_) return;
    endedTheRun_ = true;
    if (!Finish())
        Engine::Quit(1);
    else
        Engine::Quit(Engine::ExitStatus());
}

bool AudioRecording::Finish() {
    if (done_) return true;
    // Set before the steps that can fail: a second call returns true without trying again,
    // whatever the first returned.
    done_ = true;
    if (!started_) {
        std::cerr << "jisang: --record-audio: scene " << scene_ << " was never reached; nothing recorded\n";
        return false;
    }
    // Holds the whole capture, which can run slightly past seconds_ because the length is tested
    // once a frame.
    const std::vector<int16_t> mix = AudioCapture::Stop();
    std::string error;
    if (!AudioCapture::WriteWav(path_, mix, kOutputRate, kOutputChannels, error)) {
        std::cerr << "jisang: --record-audio: " << error << "\n";
        return false;
    }
    const std::string levels = AudioCapture::Describe(AudioCapture::Measure(mix, kOutputRate));
    report_ << "recorded " << path_ << ": " << levels << "\n";
    Log::Info("recorded " + path_ + ": " + levels);
    return true;
}
