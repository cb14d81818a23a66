#include "engine/scene/Object.h"

#include <cstdint>
#include <cstdlib>
#include <new>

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

// Blocks of whole cache lines, by size up to kLargest; larger objects (none of the engine's or
// the game's so far) come from the heap. Blocks are carved from chunks of kChunk bytes, aligned
// to their size, so that a block finds its chunk from its address. Each size takes its blocks
// from one chunk at a time: first those given back to it, then the ones never handed out, from
// the chunk's start. A chunk whose blocks have all come back is carved afresh from its start, so
// that the map built after a map was torn down stands in order through its chunks, as the first
// one did, instead of in the scattered order its blocks were freed in (a large map's build reads
// them all again from memory otherwise). Memory is kept for the life of the process. The game's
// objects are made and destroyed on the main thread only.
class Blocks {
public:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLargest = 2048;
    static constexpr std::size_t kChunk = 64 * 1024;

    static bool Serves(std::size_t size) { return kPooled && size <= kLargest; }

    void* Take(std::size_t size) {
        const std::size_t cls = ClassOf(size);
        Chunk*& chunk = current_[cls];
        if (!chunk || chunk->Full()) chunk = NextWithRoom(cls);
        void* block;
        if (Free* given = chunk->given) {
            chunk->given = given->next;
            block = given;
        } else {
            block = chunk->Block(chunk->carved++);
        }
        ++chunk->used;
        return block;
    }

    void Give(void* memory, std::size_t size) {
        const std::size_t cls = ClassOf(size);
        Chunk* chunk = ChunkOf(memory);
        auto* block = static_cast<Free*>(memory);
        block->next = chunk->given;
        chunk->given = block;
        if (--chunk->used == 0) {
            chunk->given = nullptr;  // every block is back: carve them in order again
            chunk->carved = 0;
        }
        if (!chunk->listed && chunk != current_[cls]) {
            chunk->listed = true;
            chunk->nextWithRoom = withRoom_[cls];
            withRoom_[cls] = chunk;
        }
    }

private:
    struct Free {
        Free* next;
    };
    // The head of a chunk, in its first line; the blocks follow.
    struct alignas(kLine) Chunk {
        Free* given = nullptr;  // blocks given back and not taken again
        Chunk* nextWithRoom = nullptr;
        uint32_t blockSize = 0;
        uint32_t count = 0;   // blocks it holds
        uint32_t carved = 0;  // blocks handed out from the start so far
        uint32_t used = 0;    // blocks out now
        bool listed = false;  // in its size's list of chunks with room

        bool Full() const { return given == nullptr && carved == count; }
        void* Block(uint32_t i) { return reinterpret_cast<unsigned char*>(this) + kLine + std::size_t{i} * blockSize; }
    };
    static_assert(sizeof(Chunk) == kLine);

    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kLine; }
    static Chunk* ChunkOf(void* block) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{kChunk} - 1));
    }

    Chunk* NextWithRoom(std::size_t cls) {
        while (Chunk* chunk = withRoom_[cls]) {
            withRoom_[cls] = chunk->nextWithRoom;
            chunk->listed = false;
            if (!chunk->Full()) return chunk;
        }
        if (regionNext_ == regionEnd_) {
            // Chunks come from the system sixteen at a time: one aligned request each would
            // leave the heap a gap of up to a chunk beside every one.
            regionNext_ = static_cast<unsigned char*>(std::aligned_alloc(kChunk, kRegion));
            if (!regionNext_) throw std::bad_alloc();
            regionEnd_ = regionNext_ + kRegion;
        }
        auto* chunk = new (regionNext_) Chunk();
        regionNext_ += kChunk;
        chunk->blockSize = static_cast<uint32_t>((cls + 1) * kLine);
        chunk->count = static_cast<uint32_t>((kChunk - kLine) / chunk->blockSize);
        return chunk;
    }

    static constexpr std::size_t kRegion = 16 * kChunk;
    unsigned char* regionNext_ = nullptr;  // chunks not yet given to a size
    unsigned char* regionEnd_ = nullptr;
    Chunk* current_[kLargest / kLine] = {};
    Chunk* withRoom_[kLargest / kLine] = {};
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
