#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::physics_internal {

// The cell of a world coordinate, and a key for a cell (or a block of cells) in a hash map.
inline int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(v)); }
inline uint64_t CellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

// Lists of T by cell, the cells in blocks of 16 x 16, so that the cells around a query stand next
// to each other and are mostly found with one look-up of their block: the answer costs the same
// whatever the size of the map.
template <class T>
class CellGrid {
public:
    const std::vector<T>* Find(int64_t cx, int64_t cy) {
        const Block* block = FindBlock(cx, cy);
        return block ? &block->cells[InBlock(cx, cy)] : nullptr;
    }
    std::vector<T>& At(int64_t cx, int64_t cy) {
        Block* block = FindBlock(cx, cy);
        if (!block) {
            auto& slot = blocks_[CellKey(cx >> kBlockBits, cy >> kBlockBits)];
            slot = std::make_unique<Block>();
            block = slot.get();
        }
        return block->cells[InBlock(cx, cy)];
    }

private:
    static constexpr int kBlockBits = 4;
    struct Block {
        std::vector<T> cells[1 << (2 * kBlockBits)];
    };
    static size_t InBlock(int64_t cx, int64_t cy) {
        constexpr int64_t mask = (1 << kBlockBits) - 1;
        return static_cast<size_t>(((cy & mask) << kBlockBits) | (cx & mask));
    }
    Block* FindBlock(int64_t cx, int64_t cy) {
        const uint64_t key = CellKey(cx >> kBlockBits, cy >> kBlockBits);
        if (lastBlock_ && key == lastKey_) return lastBlock_;
        const auto it = blocks_.find(key);
        if (it == blocks_.end()) return nullptr;
        lastKey_ = key;
        lastBlock_ = it->second.get();
        return lastBlock_;
    }
    std::unordered_map<uint64_t, std::unique_ptr<Block>> blocks_;
    uint64_t lastKey_ = 0;
    Block* lastBlock_ = nullptr;
};

}  // namespace engine::physics_internal
