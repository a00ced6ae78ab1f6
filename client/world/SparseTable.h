#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace client {

// A table of a fixed number of slots whose storage is made a chunk (about a
// page) at a time, at the first write into the chunk. The server declares the
// grid and table sizes; a world declared far larger than what it sends must
// not cost the memory of its declared size.
template <typename T, std::size_t kChunk = (sizeof(T) < 4096 ? 4096 / sizeof(T) : 1)>
class SparseTable {
public:
    SparseTable() = default;
    explicit SparseTable(std::size_t size) { Reset(size); }

    // Every slot back to its default; no storage kept.
    void Reset(std::size_t size) {
        chunks_.clear();
        chunks_.shrink_to_fit();
        chunks_.resize((size + kChunk - 1) / kChunk);
        size_ = size;
    }
    void clear() { Reset(0); }
    std::size_t size() const { return size_; }

    // Reading makes nothing: a slot never written reads as a default one.
    // The index must be below size().
    const T& operator[](std::size_t index) const {
        const std::unique_ptr<Chunk>& chunk = chunks_[index / kChunk];
        return chunk ? (*chunk)[index % kChunk] : Untouched();
    }
    // The slot to write, its chunk made if need be. The index must be below size().
    T& Touch(std::size_t index) {
        std::unique_ptr<Chunk>& chunk = chunks_[index / kChunk];
        if (!chunk) {
            chunk = std::make_unique<Chunk>();
        }
        return (*chunk)[index % kChunk];
    }

    // The slots of the made chunks in index order, as (index, slot); the
    // callback answers false to stop.
    template <typename F>
    void ForEachMade(F&& visit) const {
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            if (!chunks_[c]) {
                continue;
            }
            for (std::size_t i = 0; i < kChunk && c * kChunk + i < size_; ++i) {
                if (!visit(c * kChunk + i, (*chunks_[c])[i])) {
                    return;
                }
            }
        }
    }
    std::size_t MadeChunks() const {
        std::size_t made = 0;
        for (const std::unique_ptr<Chunk>& chunk : chunks_) {
            made += chunk ? 1 : 0;
        }
        return made;
    }

private:
    using Chunk = std::array<T, kChunk>;
    static const T& Untouched() {
        static const T untouched{};
        return untouched;
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace client
