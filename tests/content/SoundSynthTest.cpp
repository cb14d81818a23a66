// Checks on the finished clips: the catalogue the game looks sounds up in, levels, lengths,
// loop seams and determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/audio/SoundSynth.h"

namespace {

// Divisor that turns 16-bit sample values into fractions of full scale, so the level limits in
// these tests read as fractions: 0.9 means a sample value of about 29490.
constexpr float kFullScale = 32767.0f;

// JISANG_SOURCE_DIR has to be defined by the build; going through it keeps the test independent of
// the directory it is run from.
std::string CataloguePath() { return std::string(JISANG_SOURCE_DIR) + "/content/audio/SoundCatalogue.md"; }

// Table cells kept as the text found in the document; the catalogue test compares them literally
// with "music" or "effect" and "yes" or "no".
struct CatalogueLine {
    std::string kind;
    std::string loops;
};

/// The clip tables of SoundCatalogue.md: rows that start with a back-quoted name.
std::map<std::string, CatalogueLine> ReadCatalogue() {
    std::ifstream file(CataloguePath());
    // Throwing keeps an unreadable file from looking like an empty catalogue, which would be
    // reported as a missing clip.
    if (!file) throw std::runtime_error("cannot open " + CataloguePath());
    std::map<std::string, CatalogueLine> lines;
    for (std::string row; std::getline(file, row);) {
        if (row.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the name the first cell instead of an empty one: "|
        // `Lobby` | music | yes |" splits into `Lobby`, music and yes. Nothing follows the closing
        // bar, so it adds no fourth cell.
        std::stringstream cellsIn(row.substr(1));
        for (std::string cell; std::getline(cellsIn, cell, '|');) {
            // On a cell of spaces only, the search returns npos and this erase empties it; the
            // next line then erases from position 0 of an empty string, which is allowed.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        if (cells.size() < 3) continue;
        // Cuts the back-quotes off the name. If a name stands in two rows, the later row replaces
        // the earlier one.
        lines[cells[0].substr(1, cells[0].size() - 2)] = {cells[1], cells[2]};
    }
    return lines;
}

// Widens each sample to int before taking its magnitude, because 32768 does not fit in 16 bits.
// The result can therefore slightly exceed 1, and it is 0 for an empty clip.
float Peak(const engine::AudioClipData& clip) {
    int peak = 0;
    for (const int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / kFullScale;
}

// The caller must keep from + count within the clip, since the loop does not check it. Energy is
// summed in double because squares of 16-bit samples soon outgrow an int. A count of 0 divides by
// 1 and gives 0.
float Rms(const engine::AudioClipData& clip, size_t from, size_t count) {
    double energy = 0.0;
    for (size_t i = from; i < from + count; ++i) energy += double(clip.samples[i]) * clip.samples[i];
    return static_cast<float>(std::sqrt(energy / std::max<size_t>(count, 1)) / kFullScale);
}

/// A loop clicks at its seam when the step from its last sample back to its first is larger than
/// the steps the wave takes anywhere inside. Compares the seam's first and second differences with
/// the 99.9th percentile of those inside the clip. Returns an empty string when the seam is smooth.
std::string SeamProblem(const std::vector<int16_t>& s) {
    const size_t n = s.size();
    // A reason is returned rather than an empty string, so a loop this short fails its test
    // instead of passing unjudged.
    if (n < 1000) return "too short to judge";
    // Treats the clip as a ring. The % operator keeps the sign of a negative index, so n is added
    // before the second %: with n = 1000, at(-1) goes -1, 999, 999 and reads the last sample.
    auto at = [&](long i) { return static_cast<double>(s[static_cast<size_t>((i % long(n) + long(n)) % long(n))]); };
    std::vector<double> first, second;
    // These bounds keep i - 1 and i + 1 inside the clip, so the seam never contributes to the
    // limits it is judged by.
    for (long i = 1; i + 1 < long(n); ++i) {
        first.push_back(std::fabs(at(i) - at(i - 1)));
        second.push_back(std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    // Takes its vector by value because nth_element reorders it. One second at 22050 Hz gives
    // 22048 differences and picks index 22025, so the 22 values ranked above it, such as a few
    // sharp attacks, do not raise the limit.
    auto percentile = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() * 0.999), v.end());
        return v[static_cast<size_t>(v.size() * 0.999)];
    };
    const double firstLimit = percentile(first) + 8.0;  // a few LSB of slack for near-silent clips
    const double secondLimit = percentile(second) + 8.0;
    const double seamFirst = std::fabs(at(0) - at(-1));
    // Two triples of neighbouring samples span the seam, one centred on the first sample and one
    // on the last; the worse one counts. This catches a kink where the levels meet but the slope
    // changes abruptly.
    const double seamSecond = std::max(std::fabs(at(1) - 2 * at(0) + at(-1)), std::fabs(at(0) - 2 * at(-1) + at(-2)));
    std::ostringstream problem;
    if (seamFirst > firstLimit) problem << "seam step " << seamFirst << " > " << firstLimit << "; ";
    if (seamSecond > secondLimit) problem << "seam bend " << seamSecond << " > " << secondLimit;
    return problem.str();
}

// Synthesises the clips once for the whole suite and shares them between its tests, which only
// read them. Pointers from Find stay valid until TearDownTestSuite deletes the vector.
class SoundSynthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { clips_ = new std::vector<engine::AudioClipData>(content::GenerateSounds()); }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static const std::vector<engine::AudioClipData>& Clips() { return *clips_; }
    // Gives null for an unknown name, so tests assert on the result before using it.
    static const engine::AudioClipData* Find(const std::string& name) {
        for (const auto& clip : *clips_)
            if (clip.name == name) return &clip;
        return nullptr;
    }

private:
    static std::vector<engine::AudioClipData>* clips_;
};

std::vector<engine::AudioClipData>* SoundSynthTest::clips_ = nullptr;

TEST_F(SoundSynthTest, GeneratesEveryNameTheGameAsksFor) {
    // Effects the player, creatures and tiles play, and the music the scenes and stages choose.
    const std::vector<std::pair<std::string, bool>> required = {
        {"Player_Dig", false},
        {"Player_Attack", false},
        {"Player_Hurt", false},
        {"Creature_Death", false},
        {"Creature_Dig", false},
        {"MapTile_Break", false},
        {"Lobby", true},
        {"Chapter1_Farming", true},
        {"Chapter1_Tracing", true},
        {"Chapter2_Farming", true},
        {"Chapter2_Tracing", true},
        {"Chapter3_Farming", true},
        {"Chapter3_Tracing", true},
        {"Chapter4_Farming", true},
        {"Chapter4_Tracing", true},
    };
    for (const auto& [name, isMusic] : required) {
        const engine::AudioClipData* clip = Find(name);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->isMusic, isMusic) << name;
    }
}

// Compares both ways: each listed sound needs a row with matching kind and loop cells, then each
// row needs a listed sound. Adding, renaming or removing a sound therefore means editing the
// document too.
TEST_F(SoundSynthTest, CatalogueDocumentListsExactlyTheGeneratedClips) {
    const auto catalogue = ReadCatalogue();
    std::set<std::string> generated;
    for (const auto& listing : content::ListSounds()) {
        generated.insert(listing.name);
        const auto line = catalogue.find(listing.name);
        ASSERT_NE(line, catalogue.end()) << listing.name << " is generated but missing from SoundCatalogue.md";
        EXPECT_EQ(line->second.kind, listing.isMusic ? "music" : "effect") << listing.name;
        EXPECT_EQ(line->second.loops, listing.loops ? "yes" : "no") << listing.name;
    }
    for (const auto& [name, line] : catalogue)
        EXPECT_TRUE(generated.count(name)) << name << " is in SoundCatalogue.md but not generated";
}

TEST_F(SoundSynthTest, ClipsFollowTheListingInOrderAndFormat) {
    const auto& listing = content::ListSounds();
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(Clips().size(), listing.size());
    std::set<std::string> names;
    for (size_t i = 0; i < listing.size(); ++i) {
        const auto& clip = Clips()[i];
        EXPECT_EQ(clip.name, listing[i].name);
        EXPECT_EQ(clip.isMusic, listing[i].isMusic) << clip.name;
        EXPECT_EQ(clip.channels, 1) << clip.name;
        EXPECT_EQ(clip.sampleRate, 22050) << clip.name;
        // Find returns the first match, so a second clip of the same name could never be reached
        // through it.
        EXPECT_TRUE(names.insert(clip.name).second) << "duplicate clip name " << clip.name;
        if (listing[i].isMusic) {
            EXPECT_TRUE(listing[i].loops) << clip.name << ": music must loop";
        }
    }
}

TEST_F(SoundSynthTest, EveryClipIsAudibleWithoutClippingOrOffset) {
    for (const auto& clip : Clips()) {
        // Checked first because the mean below divides by the sample count.
        ASSERT_FALSE(clip.samples.empty()) << clip.name;
        EXPECT_GT(Rms(clip, 0, clip.samples.size()), 0.02f) << clip.name << " is (nearly) silent";
        EXPECT_LT(Peak(clip), 0.9f) << clip.name << " peaks too high";
        double sum = 0.0;
        for (const int16_t s : clip.samples) sum += s;
        // The mean of a wave centred on zero is near 0; the limit allows about 327 sample steps
        // either way.
        EXPECT_LT(std::fabs(sum / clip.samples.size()) / kFullScale, 0.01) << clip.name << " has a DC offset";
    }
}

TEST_F(SoundSynthTest, LengthsSuitWhereTheClipsArePlayed) {
    for (const auto& clip : Clips()) {
        if (clip.isMusic) {
            EXPECT_GE(clip.Length(), 8.0f) << clip.name;
            EXPECT_LE(clip.Length(), 20.5f) << clip.name;
        } else {
            EXPECT_LE(clip.Length(), 3.0f) << clip.name;
        }
    }
    // Story text types one letter every 0.0333 s and plays the blip for each.
    ASSERT_NE(Find("Story_Type"), nullptr);
    // At 22050 Hz this allows 736 samples, so one blip is over about when the next letter starts.
    EXPECT_LE(Find("Story_Type")->Length(), 0.0334f);
}

TEST_F(SoundSynthTest, OneShotEffectsStartAndEndInSilence) {
    for (const auto& listing : content::ListSounds()) {
        // A looping clip may begin and end at any level as long as the two ends join, which
        // LoopsJoinWithoutAClick checks.
        if (listing.loops) continue;
        const auto* clip = Find(listing.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_LT(std::abs(clip->samples.front()) / kFullScale, 0.01f) << clip->name << " starts with a click";
        EXPECT_LT(std::abs(clip->samples.back()) / kFullScale, 0.01f) << clip->name << " ends with a click";
    }
}

TEST_F(SoundSynthTest, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const auto& listing : content::ListSounds()) {
        if (!listing.loops) continue;
        ++loops;
        const auto* clip = Find(listing.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(SeamProblem(clip->samples), "") << clip->name;
    }
    // Without this, a listing that marks nothing as looping would pass with no seam examined.
    EXPECT_GT(loops, 0);
}

TEST(SoundSynthSeamCheck, FlagsAWaveCutMidCycleAndPassesAWholeOne) {
    // The seam check itself: 440 Hz fits 440 whole cycles into a second, but not into 1.0005 s.
    auto sine = [](double seconds) {
        std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * 3.14159265358979 * 440 * i / 22050.0)));
        return s;
    };
    EXPECT_EQ(SeamProblem(sine(1.0)), "");
    // Eleven more samples add about 0.22 of a cycle (440 * 11 / 22050). The wave then drops from
    // above 14000 straight to 0 at the seam, while its steps inside stay near 2000.
    EXPECT_NE(SeamProblem(sine(1.0 + 11.0 / 22050)), "");
}

TEST_F(SoundSynthTest, MusicHasNoDeadAir) {
    for (const auto& clip : Clips()) {
        if (!clip.isMusic) continue;
        const size_t second = static_cast<size_t>(clip.sampleRate);
        // One-second windows start every half second, so a pause that straddles two whole seconds
        // still fills one of them. A remainder shorter than half a second at the end is not
        // measured.
        for (size_t from = 0; from + second <= clip.samples.size(); from += second / 2)
            EXPECT_GT(Rms(clip, from, second), 0.04f) << clip.name << " goes quiet at " << from / double(second) << " s";
    }
}

// Guards against state carried from one clip to the next, such as a shared random sequence, which
// would make a clip depend on what was generated before it.
TEST_F(SoundSynthTest, SameOnEveryCallAndOneByOne) {
    const auto again = content::GenerateSounds();
    ASSERT_EQ(again.size(), Clips().size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].samples, Clips()[i].samples) << again[i].name;
    // A clip made on its own equals the same clip made among all the others.
    for (const auto& clip : Clips()) EXPECT_EQ(content::GenerateSound(clip.name).samples, clip.samples) << clip.name;
}

TEST(SoundSynthLookup, UnknownNameIsAnErrorNamingIt) {
    try {
        content::GenerateSound("Player_Sneeze");
        // Reached only when nothing was thrown. FAIL records a failure and returns, so the handler
        // below cannot swallow it.
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Player_Sneeze"), std::string::npos) << e.what();
    }
}

}  // namespace
