#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"

/// A clean engine with the log captured and helpers to make clips and sources.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetListener(
            [](engine::LogLevel level, std::string_view line, void* self) {
                static_cast<AudioTest*>(self)->log_.emplace_back(level, std::string(line));
            },
            this);
    }
    void TearDown() override {
        engine::Log::SetListener(nullptr, nullptr);
        engine::Time::timeScale = 1.0f;
        EngineTest::TearDown();
    }

    /// A clip holding one value throughout: mixed at gain g it reads value * g.
    static engine::AudioClipData Constant(const std::string& name, float seconds, int16_t value = 16000,
                                          int rate = engine::kOutputRate, bool isMusic = false) {
        engine::AudioClipData c;
        c.name = name;
        c.sampleRate = rate;
        c.samples.assign(static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f), value);
        c.isMusic = isMusic;
        return c;
    }
    /// Registers a clip and returns it from the registry.
    static const engine::AudioClip* Add(engine::AudioClipData data) {
        const std::string name = data.name;
        engine::AudioClips::Register({std::move(data)});
        return engine::AudioClips::Find(name);
    }
    /// A new active object with an audio source playing through group ("" routes by the clip).
    static engine::AudioSource* Source(const engine::AudioClip* clip, const std::string& group = "") {
        engine::GameObject* go = engine::CreateGameObject("Speaker");
        auto* s = go->AddComponent<engine::AudioSource>();
        s->SetClip(clip);
        if (!group.empty()) s->SetOutputAudioMixerGroup(engine::AudioMixerGroup::Find(group));
        return s;
    }
    /// The mix of the next frames of output, as the device callback would produce it.
    static std::vector<int16_t> Mix(int frames, int rate = engine::kOutputRate) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * engine::kOutputChannels);
        engine::AudioOutput::Render(out.data(), frames, rate);
        return out;
    }
    /// Frames of 1/60 s until the source stops playing (limit + 1 when it never does).
    static int FramesUntilSilent(engine::AudioSource* s, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine::Engine::Frame(1.0f / 60.0f);
            if (!s->isPlaying()) return frame;
        }
        return limit + 1;
    }
    /// Lines logged at this level that contain every one of the words.
    int Logged(engine::LogLevel level, std::initializer_list<std::string> words) const {
        int n = 0;
        for (const auto& [l, line] : log_) {
            bool all = l == level;
            for (const std::string& w : words) all = all && line.find(w) != std::string::npos;
            n += all;
        }
        return n;
    }

    std::vector<std::pair<engine::LogLevel, std::string>> log_;
};
