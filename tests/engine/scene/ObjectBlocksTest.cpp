// Where objects stand in memory: a map built after another was torn down takes the same memory,
// in the order it is made, whatever order the old one was freed in.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"

using namespace engine;

namespace {
// A size of its own (the largest the blocks serve), so that no other object shares its chunks.
struct Big : Object {
    unsigned char bytes[2048 - sizeof(Object)] = {};
};
static_assert(sizeof(Big) == 2048);

constexpr std::uintptr_t kChunk = 64 * 1024;

bool Pooled() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    return true;
}

std::vector<Big*> Make(int n) {
    std::vector<Big*> out;
    for (int i = 0; i < n; ++i) out.push_back(new Big());
    return out;
}

std::uintptr_t Address(const Big* b) { return reinterpret_cast<std::uintptr_t>(b); }
std::uintptr_t ChunkOf(const Big* b) { return Address(b) & ~(kChunk - 1); }
std::set<std::uintptr_t> Chunks(const std::vector<Big*>& objects) {
    std::set<std::uintptr_t> out;
    for (const Big* b : objects)
        if (b) out.insert(ChunkOf(b));
    return out;
}

// Within each chunk, the objects in the order they were made stand in ascending order.
void ExpectInOrderPerChunk(const std::vector<Big*>& made) {
    std::map<std::uintptr_t, std::uintptr_t> lastInChunk;
    for (const Big* b : made) {
        const std::uintptr_t chunk = ChunkOf(b);
        if (auto it = lastInChunk.find(chunk); it != lastInChunk.end()) {
            EXPECT_GT(Address(b), it->second);
        }
        lastInChunk[chunk] = Address(b);
    }
}
}  // namespace

TEST(ObjectBlocksTest, ATornDownSetIsMadeAgainInTheSameMemoryInTheOrderItIsMade) {
    if (!Pooled()) GTEST_SKIP() << "sanitizer builds take every object from the heap";
    std::vector<Big*> first = Make(200);
    for (const Big* b : first) EXPECT_EQ(Address(b) % 64, 0u) << "blocks are whole cache lines";
    ExpectInOrderPerChunk(first);
    const std::set<std::uintptr_t> memory = Chunks(first);

    std::shuffle(first.begin(), first.end(), std::mt19937(7));
    for (Big* b : first) delete b;

    const std::vector<Big*> second = Make(200);
    EXPECT_EQ(Chunks(second), memory) << "the same memory, none more";
    ExpectInOrderPerChunk(second);
    for (Big* b : second) delete b;
}

TEST(ObjectBlocksTest, BlocksFreedAmongLiveOnesAreTakenAgainBeforeMoreMemory) {
    if (!Pooled()) GTEST_SKIP() << "sanitizer builds take every object from the heap";
    std::vector<Big*> live = Make(100);
    const std::set<std::uintptr_t> chunks = Chunks(live);
    for (size_t i = 0; i < live.size(); i += 2) {
        delete live[i];
        live[i] = nullptr;
    }
    const std::vector<Big*> again = Make(50);
    for (const Big* b : again) EXPECT_TRUE(chunks.count(ChunkOf(b))) << "no chunk more";
    std::set<const Big*> all(again.begin(), again.end());
    for (const Big* b : live)
        if (b) all.insert(b);
    EXPECT_EQ(all.size(), 100u) << "each one its own block";
    for (Big* b : again) delete b;
    for (Big* b : live) delete b;
}
