#include "engine/scene/Object.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine {
namespace {
uint64_t nextInstanceId = 1;

// Address sanitizer builds take every object from the heap, so that it still sees misuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks of whole cache lines, one free list for each size up to kLargest; larger objects (none
// of the engine's or the game's so far) come from the heap. Memory given back is kept for the
// next object of its size: a stage's map is torn down and the next one built from the same
// blocks. The game's objects are made and destroyed on the main thread only.
class Blocks {
public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLargest = 2048;
    static constexpr std::size_t kChunk = 64 * 1024;

    static bool Serves(std::size_t size) { return kPooled && size <= kLargest; }

    void* Take(std::size_t size) {
        const std::size_t cls = ClassOf(size);
        Free*& head = free_[cls];
        if (!head) Refill(cls);
        Free* block = head;
        head = block->next;
        return block;
    }

    void Give(void* memory, std::size_t size) {
        Free*& head = free_[ClassOf(size)];
        auto* block = static_cast<Free*>(memory);
        block->next = head;
        head = block;
    }

private:
    struct Free {
        Free* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kLine; }

    void Refill(std::size_t cls) {
        const std::size_t blockSize = (cls + 1) * kLine;
        const std::size_t count = std::max<std::size_t>(8, kChunk / blockSize);
        void* chunk = std::aligned_alloc(kLine, blockSize * count);
        if (!chunk) throw std::bad_alloc();
        chunks_.push_back(chunk);
        // Handed out from the chunk's start, so objects made one after another stand in order.
        auto* bytes = static_cast<unsigned char*>(chunk);
        Free*& head = free_[cls];
        for (std::size_t i = count; i-- > 0;) {
            auto* block = reinterpret_cast<Free*>(bytes + i * blockSize);
            block->next = head;
            head = block;
        }
    }

    Free* free_[kLargest / kLine] = {};
    std::vector<void*> chunks_;  // kept for the life of the process
};

Blocks& TheBlocks() {
    static Blocks* blocks = new Blocks();  // never destroyed: objects may outlive static teardown
    return *blocks;
}
}  // namespace

void* Object::operator new(std::size_t size) {
    if (!Blocks::Serves(size)) return ::operator new(size);
    return TheBlocks().Take(size);
}

void Object::operator delete(void* memory, std::size_t size) {
    if (!memory) return;
    if (!Blocks::Serves(size)) {
        ::operator delete(memory);
        return;
    }
    TheBlocks().Give(memory, size);
}

Object::Object() : instanceId_(nextInstanceId++) {}
Object::~Object() = default;

}  // namespace engine
