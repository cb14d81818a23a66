// The music loops. Each track is a small score: a chord progression, a melody written note by
// note, and parts that follow the chords (bass, arpeggios, pads) over a light drum groove. All
// loops are eight bars; the farming tracks take their time, the chase (tracing) tracks of each
// chapter keep the chapter's key and colours at a running tempo.

#include <array>

#include "content/audio/Presets.h"
#include "content/audio/Recipe.h"
#include "content/audio/Song.h"

namespace content::synth {
namespace {

using Bars = std::vector<std::string>;

const Bars kEighthHats = {"x:2 x:2 x:2 x:2 x:2 x:2 x:2 x:2"};
const Bars kOffbeatEighths = {".:2 x:2 .:2 x:2 .:2 x:2 .:2 x:2"};
const Bars kSixteenthHats = {"x o x o x o x o x o x o x o x o"};
const Bars kBackbeat = {".:4 x:4 .:4 x:4"};
const Bars kFourOnTheFloor = {"x:4 x:4 x:4 x:4"};

/// A drum line that is silent for seven bars and plays `fill` in the eighth: marks the turn of the loop.
Bars FillOnLastBar(const std::string& fill) { return {".:16", ".:16", ".:16", ".:16", ".:16", ".:16", ".:16", fill}; }

// Title screen: hopeful and calm, C major.
std::vector<float> Login(Rng& rng) {
    Song song("Login", {.bpm = 96}, {"C", "Em", "Am", "F", "C", "G", "F", "G"}, rng);
    song.Melody(presets::SoftLead(),
                {"E5:6 D5:2 C5:4 G4:4", "B4:6 C5:2 D5:4 E5:4", "C5:6 B4:2 A4:4 E5:4", "F5:8 E5:4 C5:4",
                 "E5:6 D5:2 C5:4 G5:4", "G5:6 F5:2 D5:4 B4:4", "A5:4 G5:2 F5:2 E5:4 C5:4", "D5:12 .:4"},
                0.55f, {.wet = 0.25f});
    song.ChordLine(presets::MusicBox(), {"0:2 1:2 2:2 3:2 2:2 1:2 0:2 1:2"}, 4, 0.35f);
    song.ChordLine(presets::SoftBass(), {"0:8 2:4 0':4"}, 2, 0.5f);
    song.Pad(presets::GlassPad(), 55, 0.22f);
    song.Drums(Drum::Kick, {"x:8 x:8"}, 0.45f);
    song.Drums(Drum::Shaker, kOffbeatEighths, 0.25f);
    return song.Finish();
}

// Lobby: calm and cosy, F major. The player spends long stretches here between stages, so it
// breathes: an unhurried tempo, the melody in long notes with an echo, soft keys and a warm pad,
// and only a brushed pulse for drums.
std::vector<float> Lobby(Rng& rng) {
    Song song("Lobby", {.bpm = 96}, {"F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"}, rng);
    song.Melody(presets::SoftLead(),
                {"C5:4 F5:4 A5:6 G5:2", "F5:8 D5:4 .:4", "D5:4 F5:4 Bb5:6 A5:2", "G5:8 E5:4 .:4",
                 "A5:4 G5:2 F5:2 A5:4 C6:4", "C6:6 A5:2 E5:8", "F5:4 D5:4 Bb4:4 D5:4", "E5:6 F5:2 G5:8"},
                0.45f, {.wet = 0.3f, .feedback = 0.4f, .beats = 1.5f});
    song.ChordLine(presets::ElectricPiano(), {"0:4 1:4 2:4 1:4"}, 4, 0.3f);
    song.ChordLine(presets::SoftBass(), {"0:8 2:8"}, 2, 0.5f);
    song.Pad(presets::WarmPad(), 53, 0.2f);
    song.Drums(Drum::Kick, {"x:16"}, 0.35f);
    song.Drums(Drum::Brush, kBackbeat, 0.25f);
    return song.Finish();
}

// Story scenes: a slow waltz in A minor on a music box.
std::vector<float> Story(Rng& rng) {
    Song song("Story", {.bpm = 84, .beatsPerBar = 3}, {"Am", "F", "C", "G", "Am", "F", "E7", "Am"}, rng);
    song.Melody(presets::SoftLead(),
                {"A4:4 C5:4 E5:4", "F5:6 E5:2 D5:2 C5:2", "E5:8 G5:4", "D5:8 B4:4", "C5:4 E5:4 A5:4",
                 "A5:6 G5:2 F5:2 E5:2", "D5:4 B4:4 G#4:4", "A4:10 .:2"},
                0.5f, {.wet = 0.3f, .feedback = 0.4f, .beats = 1.0f});
    song.ChordLine(presets::MusicBox(), {"0:2 1:2 2:2 3:2 2:2 1:2"}, 4, 0.4f);
    song.ChordLine(presets::SoftBass(), {"0:12"}, 2, 0.45f);
    song.Pad(presets::WarmPad(), 52, 0.2f);
    return song.Finish();
}

// Chapter 1, volcanic zone: D minor, a pulsing bass under a retro lead, toms at the turn.
std::vector<float> Chapter1Farming(Rng& rng) {
    Song song("Chapter1_Farming", {.bpm = 112}, {"Dm", "Dm", "Bb", "C", "Dm", "Gm", "A7", "Dm"}, rng);
    song.Melody(presets::ChipLead(),
                {"D5:4 F5:2 A5:2 .:2 A5:2 G5:2 F5:2", "E5:4 F5:2 D5:2 .:8", "D5:4 F5:2 Bb5:2 .:2 A5:2 G5:2 F5:2",
                 "E5:4 G5:2 C5:2 .:8", "A5:4 G5:2 F5:2 E5:2 F5:2 D5:4", "Bb4:4 D5:2 G5:2 F5:2 G5:2 Bb5:4",
                 "A5:4 G5:2 E5:2 C#5:4 E5:4", "D5:8 .:8"},
                0.55f, {.wet = 0.2f});
    song.ChordLine(presets::SawBass(), {"0:3 0:3 0:2 0:3 0:3 2:2"}, 2, 0.6f);
    song.Pad(presets::WarmPad(), 50, 0.25f);
    song.Drums(Drum::Kick, {"x:3 .:3 x:2 x:3 .:3 .:2"}, 0.75f);
    song.Drums(Drum::Snare, kBackbeat, 0.45f);
    song.Drums(Drum::HiHat, kEighthHats, 0.22f);
    song.Drums(Drum::TomHigh, {".:16", ".:16", ".:16", ".:8 x:2 x:2 .:4"}, 0.5f);
    song.Drums(Drum::TomLow, {".:16", ".:16", ".:16", ".:12 x:2 x:2"}, 0.55f);
    return song.Finish();
}

// Chapter 1 chase: the volcano's key at a gallop.
std::vector<float> Chapter1Tracing(Rng& rng) {
    Song song("Chapter1_Tracing", {.bpm = 152}, {"Dm", "Bb", "C", "A", "Dm", "Bb", "Gm", "A7"}, rng);
    song.Melody(presets::ChipLead(),
                {"A5:2 A5:2 A5:2 F5:2 D5:2 F5:2 A5:2 D6:2", "D6:4 Bb5:2 F5:2 D5:4 F5:4",
                 "G5:2 G5:2 G5:2 E5:2 C5:2 E5:2 G5:2 C6:2", "C#6:4 A5:2 E5:2 C#5:4 E5:4",
                 "F5:2 E5:2 F5:2 A5:2 D6:4 A5:4", "Bb5:2 A5:2 Bb5:2 D6:2 F5:4 D5:4", "G5:2 A5:2 Bb5:2 G5:2 D5:4 G5:4",
                 "E5:2 F5:2 G5:2 A5:2 C#6:4 A5:4"},
                0.5f, {.wet = 0.15f});
    song.ChordLine(presets::SawBass(), {"0:2 0:2 0':2 0:2 0:2 0:2 0':2 0:2"}, 2, 0.6f);
    song.Pad(presets::WarmPad(), 50, 0.2f);
    song.Drums(Drum::Kick, kFourOnTheFloor, 0.8f);
    song.Drums(Drum::Snare, kBackbeat, 0.5f);
    song.Drums(Drum::HiHat, kSixteenthHats, 0.2f);
    song.Drums(Drum::TomLow, FillOnLastBar(".:8 x:2 x:2 x:2 x:2"), 0.55f);
    return song.Finish();
}

// Chapter 2, crystal cave: E minor, glassy bells and long echoes.
std::vector<float> Chapter2Farming(Rng& rng) {
    Song song("Chapter2_Farming", {.bpm = 100}, {"Em", "Cmaj7", "G", "D", "Em", "Cmaj7", "Am7", "B7"}, rng);
    song.Melody(presets::SoftLead(),
                {"B4:4 E5:4 G5:6 F#5:2", "E5:12 .:4", "D5:4 G5:4 B5:6 A5:2", "F#5:12 .:4", "G5:4 F#5:4 E5:4 B4:4",
                 "C5:4 E5:4 G5:4 B5:4", "A5:6 G5:2 E5:4 C5:4", "D#5:8 F#5:4 .:4"},
                0.5f, {.wet = 0.35f, .feedback = 0.45f});
    song.ChordLine(presets::CrystalBell(), {"0:2 1:2 2:2 3:2 4:2 3:2 2:2 1:2"}, 4, 0.3f, {.wet = 0.2f});
    song.ChordLine(presets::SoftBass(), {"0:8 2:4 0:4"}, 2, 0.5f);
    song.Pad(presets::GlassPad(), 52, 0.22f);
    song.Drums(Drum::Kick, {"x:8 .:6 o:2"}, 0.5f);
    song.Drums(Drum::Brush, {".:8 x:8"}, 0.3f);
    song.Drums(Drum::Shaker, kOffbeatEighths, 0.25f);
    return song.Finish();
}

// Chapter 2 chase: bells doubled by a lead over a driving octave bass.
std::vector<float> Chapter2Tracing(Rng& rng) {
    Song song("Chapter2_Tracing", {.bpm = 144}, {"Em", "C", "D", "B", "Em", "C", "Am", "B7"}, rng);
    const Bars melody = {"E5:2 G5:2 B5:2 E6:2 D6:2 B5:2 G5:2 B5:2", "C6:4 G5:2 E5:2 G5:4 C6:4",
                         "D6:2 A5:2 F#5:2 A5:2 D6:4 A5:4", "D#6:4 B5:2 F#5:2 D#5:4 F#5:4",
                         "G5:2 F#5:2 E5:2 F#5:2 G5:4 B5:4", "E6:2 D6:2 C6:2 B5:2 G5:4 E5:4",
                         "A5:2 B5:2 C6:2 E6:2 A5:4 C6:4", "B5:4 A5:2 F#5:2 D#5:4 B4:4"};
    song.Melody(presets::CrystalBell(), melody, 0.45f);
    song.Melody(presets::SoftLead(), melody, 0.3f, {.wet = 0.2f});
    song.ChordLine(presets::Pluck(), {"0 1 2 1 0 1 2 1 0 1 2 1 0 1 2 1"}, 3, 0.25f);
    song.ChordLine(presets::SawBass(), {"0:2 0':2 0:2 0':2 0:2 0':2 0:2 0':2"}, 2, 0.55f);
    song.Drums(Drum::Kick, {"x:4 .:2 x:2 .:4 x:4"}, 0.75f);
    song.Drums(Drum::Snare, kBackbeat, 0.45f);
    song.Drums(Drum::HiHat, kSixteenthHats, 0.2f);
    return song.Finish();
}

// Chapter 3, laboratory: A minor, square lead, ticking arpeggios, claps.
std::vector<float> Chapter3Farming(Rng& rng) {
    Song song("Chapter3_Farming", {.bpm = 112}, {"Am", "Am", "F", "G", "Am", "Am", "F", "E"}, rng);
    song.Melody(presets::SquareLead(),
                {"A4:4 C5:4 E5:4 A5:4", "G5:6 E5:2 .:8", "F5:4 A5:4 C6:4 A5:4", "B5:6 G5:2 .:8",
                 "E5:2 .:2 E5:2 A5:2 C6:4 B5:4", "A5:8 .:8", "C6:4 A5:4 F5:4 C5:4", "B4:4 G#4:4 B4:4 E5:4"},
                0.45f, {.wet = 0.3f});
    song.ChordLine(presets::Pluck(), {"0 2 3 2 0 2 3 2 0 2 3 2 0 2 3 2"}, 4, 0.22f, {.wet = 0.2f});
    song.ChordLine(presets::SawBass(), {"0:2 .:2 0:2 0':2 .:2 0:2 2:2 0:2"}, 2, 0.55f);
    song.Pad(presets::WarmPad(), 52, 0.15f);
    song.Drums(Drum::Kick, {"x:8 x:6 x:2"}, 0.7f);
    song.Drums(Drum::Clap, kBackbeat, 0.4f);
    song.Drums(Drum::HiHat, kSixteenthHats, 0.2f);
    return song.Finish();
}

// Chapter 3 chase: alarm-like figures over four-on-the-floor.
std::vector<float> Chapter3Tracing(Rng& rng) {
    Song song("Chapter3_Tracing", {.bpm = 156}, {"Am", "F", "G", "E", "Am", "F", "Dm", "E"}, rng);
    song.Melody(presets::SquareLead(),
                {"E5:2 A5:2 E5:2 A5:2 C6:4 B5:4", "A5:2 F5:2 A5:2 F5:2 C6:4 A5:4", "B5:2 G5:2 B5:2 G5:2 D6:4 B5:4",
                 "G#5:4 E5:4 B5:4 G#5:4", "A5:2 B5:2 C6:2 E6:2 D6:2 C6:2 B5:2 A5:2", "C6:4 A5:2 F5:2 A5:4 C6:4",
                 "D6:2 C6:2 A5:2 F5:2 D5:4 F5:4", "E5:2 G#5:2 B5:2 E6:2 B5:4 G#5:4"},
                0.45f, {.wet = 0.2f});
    song.ChordLine(presets::Pluck(), {"0 1 2 3 2 1 0 1 2 3 2 1 0 1 2 3"}, 3, 0.22f);
    song.ChordLine(presets::SawBass(), {"0 0 0':2 0 0 0':2 0 0 0':2 0 0 0':2"}, 2, 0.55f);
    song.Drums(Drum::Kick, kFourOnTheFloor, 0.8f);
    song.Drums(Drum::Clap, kBackbeat, 0.45f);
    song.Drums(Drum::OpenHat, kOffbeatEighths, 0.2f);
    song.Drums(Drum::HiHat, {"x x x x x x x x x x x x x x x x"}, 0.12f);
    return song.Finish();
}

// Chapter 4, rubble heap: G minor, a flute over plucked strings, melancholy with hope in it.
std::vector<float> Chapter4Farming(Rng& rng) {
    Song song("Chapter4_Farming", {.bpm = 96}, {"Gm", "Eb", "Bb", "F", "Gm", "Eb", "Cm", "D7"}, rng);
    song.Melody(presets::Flute(),
                {"D5:6 Bb4:2 G4:4 Bb4:4", "C5:4 Bb4:4 G4:8", "D5:6 F5:2 Bb5:4 A5:4", "A5:8 F5:4 C5:4",
                 "Bb5:6 A5:2 G5:4 D5:4", "G5:6 F5:2 Eb5:4 Bb4:4", "C5:4 Eb5:4 G5:4 F5:4", "F#5:8 D5:4 .:4"},
                0.55f, {.wet = 0.25f});
    song.ChordLine(presets::Pluck(), {"0:2 1:2 2:2 3:2 2:2 1:2 0:2 2:2"}, 3, 0.35f);
    song.ChordLine(presets::SoftBass(), {"0:6 0:2 2:4 0:4"}, 2, 0.55f);
    song.Pad(presets::WarmPad(), 50, 0.18f);
    song.Drums(Drum::Kick, {"x:8 .:6 x:2"}, 0.55f);
    song.Drums(Drum::Brush, kBackbeat, 0.4f);
    song.Drums(Drum::Shaker, kEighthHats, 0.2f);
    return song.Finish();
}

// Chapter 4 chase: brass and a galloping bass, the last run to the surface.
std::vector<float> Chapter4Tracing(Rng& rng) {
    Song song("Chapter4_Tracing", {.bpm = 160}, {"Gm", "Eb", "F", "D", "Gm", "Eb", "Cm", "D7"}, rng);
    song.Melody(presets::Brass(),
                {"G5:2 Bb5:2 D6:2 Bb5:2 G5:2 D5:2 G5:4", "G5:2 Bb5:2 Eb6:2 Bb5:2 G5:2 Eb5:2 G5:4",
                 "F5:2 A5:2 C6:2 A5:2 F5:2 C5:2 F5:4", "F#5:4 A5:4 D6:4 A5:4", "D6:4 C6:2 Bb5:2 A5:2 Bb5:2 G5:4",
                 "Eb6:4 D6:2 C6:2 Bb5:2 C6:2 G5:4", "C6:4 Bb5:2 G5:2 Eb5:2 G5:2 C6:4", "D6:4 C6:2 A5:2 F#5:4 D5:4"},
                0.4f, {.wet = 0.15f});
    song.ChordLine(presets::SawBass(), {"0:2 0 0 0:2 0 0 0':2 0 0 0:2 0 0"}, 2, 0.6f);
    song.Pad(presets::WarmPad(), 50, 0.2f);
    song.Drums(Drum::Kick, {"x:4 .:2 x:2 x:4 .:4"}, 0.8f);
    song.Drums(Drum::Snare, kBackbeat, 0.5f);
    song.Drums(Drum::HiHat, kEighthHats, 0.22f);
    song.Drums(Drum::TomLow, FillOnLastBar(".:8 x:2 x:2 x:2 x:2"), 0.55f);
    return song.Finish();
}

const std::array kMusic = {
    SoundRecipe{"Login", true, true, 0.0f, Login},
    SoundRecipe{"Lobby", true, true, 0.0f, Lobby},
    SoundRecipe{"Story", true, true, 0.0f, Story},
    SoundRecipe{"Chapter1_Farming", true, true, 0.0f, Chapter1Farming},
    SoundRecipe{"Chapter1_Tracing", true, true, 0.0f, Chapter1Tracing},
    SoundRecipe{"Chapter2_Farming", true, true, 0.0f, Chapter2Farming},
    SoundRecipe{"Chapter2_Tracing", true, true, 0.0f, Chapter2Tracing},
    SoundRecipe{"Chapter3_Farming", true, true, 0.0f, Chapter3Farming},
    SoundRecipe{"Chapter3_Tracing", true, true, 0.0f, Chapter3Tracing},
    SoundRecipe{"Chapter4_Farming", true, true, 0.0f, Chapter4Farming},
    SoundRecipe{"Chapter4_Tracing", true, true, 0.0f, Chapter4Tracing},
};

}  // namespace

std::span<const SoundRecipe> MusicRecipes() { return kMusic; }

}  // namespace content::synth
