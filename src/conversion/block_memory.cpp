#include "block_memory.h"

#include <cassert>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace {

#if defined(__linux__)
constexpr std::size_t kLargePage = std::size_t{1} << 21;  // x86-64 and most others
#endif
constexpr std::size_t kLineSize = 64;

}  // namespace

BlockMemory::BlockMemory(std::size_t blockSize, int blocks)
    : blockSize_(blockSize > 0 ? blockSize : 1), blocks_(blocks > 0 ? blocks : 1) {
    const std::size_t size = blockSize_ * static_cast<std::size_t>(blocks_);
#if defined(__linux__)
    // Mapped one large page longer, and the unaligned ends given back.
    if (size >= kLargePage) {
        const std::size_t mapped = size + kLargePage;
        void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) throw std::bad_alloc();
        auto* start = static_cast<char*>(map);
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        char* aligned = start + ((kLargePage - address % kLargePage) % kLargePage);
        if (aligned != start) munmap(start, static_cast<std::size_t>(aligned - start));
        char* end = aligned + size;
        const std::size_t tail = static_cast<std::size_t>(start + mapped - end);
        if (tail > 0) munmap(end, tail);
        madvise(aligned, size, MADV_HUGEPAGE);  // only advice: small pages do as well
        base_ = aligned;
        mappedSize_ = size;
        return;
    }
#endif
    base_ = static_cast<char*>(::operator new(size, std::align_val_t{kLineSize}));
}

BlockMemory::~BlockMemory() {
#if defined(__linux__)
    if (mappedSize_ > 0) {
        munmap(base_, mappedSize_);
        return;
    }
#endif
    ::operator delete(base_, std::align_val_t{kLineSize});
}

BlockMemory::Part BlockMemory::Blocks(int first, int count) const {
    assert(first >= 0 && count > 0 && first + count <= blocks_);
    return Part{base_ + static_cast<std::size_t>(first) * blockSize_, blockSize_, count};
}
