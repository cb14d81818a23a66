// Checks on the synthesiser's building blocks: note and chord reading, the step-pattern
// notation, tuning, envelopes, and the wrap-around that keeps loops seamless.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/audio/Chord.h"
#include "content/audio/Echo.h"
#include "content/audio/Envelope.h"
#include "content/audio/Instrument.h"
#include "content/audio/MixBuffer.h"
#include "content/audio/Noise.h"
#include "content/audio/Pattern.h"
#include "content/audio/Pitch.h"
#include "content/audio/Song.h"
#include "content/audio/SynthConstants.h"

namespace synth = content::synth;

namespace {

/// Frequency of a clean periodic signal from its upward zero crossings, over samples [from, to).
double ZeroCrossingHz(const std::vector<float>& s, size_t from, size_t to, int rate) {
    std::vector<double> crossings;
    // The straight line between the two samples places the crossing between them: -0.25 at index
    // 10 and 0.75 at 11 give 10 + 0.25 = 10.25. Starting at from + 1 keeps s[i - 1] inside the
    // range.
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) crossings.push_back(i - 1 + s[i - 1] / double(s[i - 1] - s[i]));
    if (crossings.size() < 2) return 0.0;
    // N crossings enclose N - 1 periods: crossings at 0, 100 and 200 with a rate of 44100 give 2 *
    // 44100 / 200 = 441 Hz.
    return (crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

/// What the message of the std::invalid_argument thrown by `f` says ("" when nothing is thrown).
template <typename F>
std::string ErrorOf(F&& f) {
    // Only std::invalid_argument counts as a reported error; another exception type passes through
    // and fails the calling test.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(SoundSynthPitch, ReadsWrittenNotes) {
    // The octave number belongs to the letter, before the accidental: Cb4 is 60 - 1 = 59, although
    // it sounds in the octave below, and B#3 is 59 + 1 = 60. In C-1 the minus sign is part of the
    // octave.
    const std::vector<std::pair<std::string, int>> cases = {
        {"C4", 60},
        {"A4", 69},
        {"F#5", 78},
        {"Bb3", 58},
        {"Cb4", 59},
        {"B#3", 60},
        {"C-1", 0},
        {"G9", 127},
        {"Ebb4", 62},
    };
    for (const auto& [text, midi] : cases) EXPECT_EQ(synth::ParseNoteName(text), midi) << text;
    EXPECT_NEAR(synth::MidiToHz(69), 440.0, 1e-3);
    EXPECT_NEAR(synth::MidiToHz(57), 220.0, 1e-3);
}

TEST(SoundSynthPitch, RejectsWhatIsNotANote) {
    for (const std::string bad : {"H4", "C", "c4", "C#x", "", "4C", "C444"}) {
        const std::string message = ErrorOf([&] { synth::ParseNoteName(bad); });
        EXPECT_NE(message, "") << "accepted \"" << bad << "\"";
        EXPECT_NE(message.find("\"" + bad + "\""), std::string::npos) << message;
    }
}

TEST(SoundSynthChord, TonesClimbThroughTheChord) {
    const synth::Chord am = synth::ParseChord("Am");
    // Degrees from the root in octave 3 (A3 = 57); past the third tone the chord repeats an octave up.
    const std::vector<std::pair<int, int>> cases = {{0, 57}, {1, 60}, {2, 64}, {3, 69}, {4, 72}, {-1, 52}, {-3, 45}};
    // Negative degrees must round down to the octave below: -1 is the third tone, 64, less 12,
    // which is 52, and -3 is the root at 45.
    for (const auto& [degree, midi] : cases) EXPECT_EQ(am.Tone(degree, 3), midi) << "degree " << degree;
    // A seventh chord has four tones, so degree 3 is the seventh, 10 semitones above F#4 (66), and
    // not yet the root an octave up.
    EXPECT_EQ(synth::ParseChord("F#m7").Tone(3, 4), 66 + 10);
    EXPECT_EQ(synth::ParseChord("Bbmaj7").Tone(0, 3), 58);
    EXPECT_EQ(synth::ParseChord("E7").Tone(1, 4), 68);                              // G#4
    EXPECT_EQ(synth::ParseChord("C").Voicing(55), (std::vector<int>{55, 60, 64}));  // G3 C4 E4
}

TEST(SoundSynthChord, UnknownChordsAreErrorsNamingThem) {
    EXPECT_NE(ErrorOf([] { synth::ParseChord("Cm9"); }).find("\"Cm9\""), std::string::npos);
    EXPECT_NE(ErrorOf([] { synth::ParseChord("Xm"); }).find("\"Xm\""), std::string::npos);
    // Three chords cannot share 16 steps in whole numbers; the message counts bars from 1.
    EXPECT_NE(ErrorOf([] { synth::ChordProgression({"C G Am"}, 16); }).find("bar 1"), std::string::npos);
}

TEST(SoundSynthChord, ProgressionSplitsBarsEvenly) {
    // Two chords in a 16-step bar get 8 steps each: C holds steps 0 to 15, F 16 to 23 and G 24 to
    // 31. Roots are counted in semitones from C.
    const synth::ChordProgression progression({"C", "F G"}, 16);
    EXPECT_EQ(progression.At(0).root, 0);
    EXPECT_EQ(progression.At(15).root, 0);
    EXPECT_EQ(progression.At(16).root, 5);
    EXPECT_EQ(progression.At(24).root, 7);
    EXPECT_EQ(progression.At(32).root, 0);  // wraps round the song
    EXPECT_EQ(progression.Changes().size(), 3u);
}

TEST(SoundSynthPattern, ReadsLengthsRestsHoldsAndAccents) {
    // The first bar adds up to 4 + 1 + 1 + 1 + 2 + 6 + 1 = 16 steps, which puts A4 on step 15. The
    // two holds opening the second bar stretch it to length 3, and B4 starts on 16 + 2 = 18. Rests
    // take up steps but yield no event.
    const auto events = synth::ParseSteps({"C4:4 . >E4 - G4:2 .:6 A4", "- - B4:14"}, 16);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].step, 0);
    EXPECT_EQ(events[0].length, 4);
    EXPECT_EQ(events[1].symbol, "E4");
    EXPECT_TRUE(events[1].accent);
    EXPECT_EQ(events[1].step, 5);
    EXPECT_EQ(events[1].length, 2);
    EXPECT_EQ(events[2].step, 7);
    EXPECT_EQ(events[3].symbol, "A4");
    EXPECT_EQ(events[3].step, 15);
    EXPECT_EQ(events[3].length, 3) << "a hold carries across the bar line";
    EXPECT_EQ(events[4].step, 18);
}

TEST(SoundSynthPattern, BadPatternsNameTheBar) {
    // The cases with a misplaced hold still fill 16 steps, so the hold itself has to be refused,
    // not the bar's length. A hold is wrong both at the very start and straight after a rest.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"C4:16", "C4:4 D4:10"}, "bar 2 \"C4:4 D4:10\" lasts 14 steps"},
        {{"C4:17"}, "lasts 17 steps"},
        {{"- C4:15"}, "bar 1: '-' has no note"},
        {{". - C4:14"}, "'-' has no note"},
        {{"C4:x .:15"}, "\"C4:x\" needs a whole number"},
        {{"C4:0 .:16"}, "needs a whole number"},
    };
    for (const auto& c : cases) {
        // A structured binding cannot be captured before C++20's last fixes (clang 14).
        const std::vector<std::string>& bars = c.first;
        const std::string& expected = c.second;
        const std::string message = ErrorOf([&] { synth::ParseSteps(bars, 16); });
        EXPECT_NE(message.find(expected), std::string::npos) << "got: " << message;
    }
}

TEST(SoundSynthSong, WrongNotesNameTheSong) {
    synth::Rng rng(1);
    synth::Song song("Test_Song", {.bpm = 120}, {"C"}, rng);
    // Each pattern here fills 16 steps, so the symbol is what is wrong: a letter that is no note,
    // then a chord degree and a drum mark that are not known.
    EXPECT_NE(ErrorOf([&] { song.Melody(synth::Instrument{}, {"H5:16"}, 1.0f); }).find("Test_Song"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { song.ChordLine(synth::Instrument{}, {"R:16"}, 3, 1.0f); }).find("\"R\""), std::string::npos);
    EXPECT_NE(ErrorOf([&] { song.Drums(synth::Drum::Kick, {"k:16"}, 1.0f); }).find("\"k\""), std::string::npos);
}

TEST(SoundSynthSong, PlaysInTune) {
    // A plain sine voice, so zero crossings give the pitch exactly.
    synth::Instrument sine;
    // A sustain level of 1 keeps the held tone at full strength, so the decay stage changes
    // nothing.
    sine.envelope = {0.01f, 0.1f, 1.0f, 0.05f};
    synth::Rng rng(1);
    synth::Song melody("Tune_Melody", {.bpm = 120, .bars = 1}, {"Am"}, rng);
    melody.Melody(sine, {"A4:16"}, 1.0f);
    const auto a4 = melody.Finish();
    // The window begins at sample 2000 to leave out the attack. The neighbouring semitones lie
    // about 25 Hz away, so a tolerance of 0.5 Hz also catches slight detuning.
    EXPECT_NEAR(ZeroCrossingHz(a4, 2000, 30000, synth::kSampleRate), 440.0, 0.5);

    synth::Song bass("Tune_Bass", {.bpm = 120, .bars = 1}, {"Am"}, rng);
    // In a chord line the number before the colon is a chord degree: degree 2 of Am in octave 3 is
    // 57 + 7 = 64.
    bass.ChordLine(sine, {"2:16"}, 3, 1.0f);  // the fifth above A3: E4
    const auto e4 = bass.Finish();
    EXPECT_NEAR(ZeroCrossingHz(e4, 2000, 30000, synth::kSampleRate), synth::MidiToHz(64), 0.5);
    // One 4/4 bar at 120 bpm lasts two seconds.
    EXPECT_EQ(static_cast<long>(e4.size()), 2L * synth::kSampleRate);
}

TEST(SoundSynthEnvelope, StepperFollowsTheCurveAndEndsSilent) {
    const synth::Adsr env{0.02f, 0.2f, 0.5f, 0.3f};
    const float gate = 0.6f;
    synth::AdsrStepper stepper(env, gate, synth::kSampleRate);
    const long length = std::lround(env.Length(gate) * synth::kSampleRate);
    float worst = 0.0f;
    // Next() must run exactly once per sample, since the stepper moves on with each call while
    // At() is asked for an absolute time.
    for (long i = 0; i < length; ++i) {
        const float expected = env.At(static_cast<float>(i) / synth::kSampleRate, gate);
        worst = std::max(worst, std::fabs(stepper.Next() - expected));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_FLOAT_EQ(env.At(env.Length(gate), gate), 0.0f);
    // The length was rounded to a whole sample, so one further step is taken before the stepper
    // has to report its end.
    stepper.Next();
    EXPECT_TRUE(stepper.Done());
}

TEST(SoundSynthLoop, NotesRingingPastTheEndContinueAtTheStart) {
    synth::MixBuffer loop(1000, synth::kSampleRate, true);
    synth::MixBuffer once(1000, synth::kSampleRate, false);
    synth::Instrument voice;
    // With no release the note stops at its gate, so the held 500 samples are its whole length.
    voice.envelope = {0.001f, 0.1f, 1.0f, 0.0f};
    // Starts 200 samples before the end and is held 500: 300 samples should land at the start.
    const float gate = 500.0f / synth::kSampleRate;
    voice.Play(loop, 800, gate, 441.0f, 1.0f);
    voice.Play(once, 800, gate, 441.0f, 1.0f);
    float loopHead = 0.0f, onceHead = 0.0f;
    // Looks at 250 of the 300 wrapped samples, which stays clear of the note's end. Peaks are
    // compared because single samples of a wave can be near zero.
    for (int i = 0; i < 250; ++i) {
        loopHead = std::max(loopHead, std::fabs(loop.Samples()[i]));
        onceHead = std::max(onceHead, std::fabs(once.Samples()[i]));
    }
    EXPECT_GT(loopHead, 0.5f);
    EXPECT_EQ(onceHead, 0.0f);
}

TEST(SoundSynthLoop, EchoesWrapAroundALoopButFallOffAOneShot) {
    const long length = synth::kSampleRate;      // 1 s
    const long delay = synth::kSampleRate / 10;  // 0.1 s
    synth::MixBuffer loop(length, synth::kSampleRate, true);
    synth::MixBuffer once(length, synth::kSampleRate, false);
    // A single impulse makes each repeat readable as one sample. From length - 100, one delay
    // later is length - 100 + delay, which wraps to delay - 100.
    loop.Add(length - 100, 1.0f);
    once.Add(length - 100, 1.0f);
    synth::ApplyEcho(loop, 0.1f, 0.5f, 0.5f);
    synth::ApplyEcho(once, 0.1f, 0.5f, 0.5f);
    // The loop is ten delays long, so faint repeats from the turn before add about 0.001 everywhere.
    EXPECT_NEAR(loop.Samples()[delay - 100], 0.5f, 2e-3);       // first repeat, across the seam
    EXPECT_NEAR(loop.Samples()[2 * delay - 100], 0.25f, 2e-3);  // second repeat
    // The tenth repeat lands on the impulse again with 0.5 to the tenth power, about 0.001, which
    // the tolerance of 2e-3 has to admit.
    EXPECT_NEAR(loop.Samples()[length - 100], 1.0f, 2e-3);      // the dry sound stays
    // Exactly zero, because without wrapping nothing is ever written this early in the buffer.
    EXPECT_EQ(once.Samples()[delay - 100], 0.0f);
}

TEST(SoundSynthNoise, SameSeedSameNoise) {
    synth::Rng a(synth::Rng::SeedFrom("Player_Dig")), b(synth::Rng::SeedFrom("Player_Dig")), c(synth::Rng::SeedFrom("Player_Die"));
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Each generator is drawn once per round to keep the sequences in step; x is stored
        // because a second call would return the next number.
        const float x = a.Uniform();
        EXPECT_EQ(x, b.Uniform());
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        // Differences are gathered over all rounds, since two seeds may agree on a single draw by
        // chance.
        differs |= x != c.Uniform();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
