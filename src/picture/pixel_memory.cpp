#include "picture/pixel_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// One freed block of pixel memory kept for the next picture of about the same size.
// Small blocks come cheaply from the allocator; only large ones are kept, up to a limit.
constexpr std::size_t kKeepFrom = std::size_t(4) << 20;
constexpr std::size_t kKeepUpTo = std::size_t(512) << 20;

struct SpareBlock {
    std::mutex lock;
    uchar *block = nullptr;
    std::size_t capacity = 0;
};

std::atomic<dibdetail::SharedSlot *> g_slot{nullptr};

SpareBlock &spare()
{
    static SpareBlock *s = new SpareBlock; // never destroyed: freed pictures may outlive statics
    return *s;
}

// Large blocks are mapped from the system in pieces of 2 MiB, aligned to them, and asked for as
// huge pages: the system then maps a fresh picture's memory 2 MiB at a time on first touch
// instead of 4 KiB at a time (a 6000 x 4000 picture takes 36 faults instead of 17,600; under a
// hypervisor a fault can cost tens of microseconds). Such memory comes zeroed. Where the system
// gives no huge pages, the same block is mapped in small pages. Under the address sanitizer
// they come from the allocator, so that reads and writes past a picture are still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLarge = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLarge = false;
#else
constexpr bool kMapLarge = true;
#endif
#else
constexpr bool kMapLarge = true;
#endif
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A zeroed block of `length` bytes (a multiple of kHugePage) at a kHugePage boundary, or nullptr.
uchar *mapLarge(std::size_t length)
{
    const std::size_t span = length + kHugePage;
    void *raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    // The unaligned head and the tail beyond the block go back at once.
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const std::size_t tail = span - (aligned - start) - length; tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + length), tail);
    auto *p = reinterpret_cast<uchar *>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(p, length, MADV_HUGEPAGE);
#endif
    return p;
}

// Gives a block back: mapped ones to the system, small ones to the allocator.
void releaseBlock(uchar *p, std::size_t capacity)
{
    if (!p)
        return;
    if (kMapLarge && capacity >= kKeepFrom)
        ::munmap(p, capacity);
    else
        std::free(p);
}

// A block of at least `bytes` bytes (and not much more) from the store, or nullptr.
uchar *takeSpare(std::size_t bytes, std::size_t &capacity)
{
    if (bytes < kKeepFrom)
        return nullptr;
    SpareBlock &s = spare();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.block || s.capacity < bytes || s.capacity / 2 > bytes)
        return nullptr;
    uchar *p = s.block;
    capacity = s.capacity;
    s.block = nullptr;
    s.capacity = 0;
    return p;
}

} // namespace

void dibdetail::PixelDeleter::operator()(uchar *p) const noexcept
{
    if (p && source == Source::Slot) {
        if (SharedSlot *slot = g_slot.load())
            slot->returned(p);
        return;
    }
    // The block kept is the larger of this one and the one kept so far; the other goes back
    // (outside the lock).
    uchar *gone = p;
    std::size_t goneCapacity = capacity;
    if (p && capacity >= kKeepFrom && capacity <= kKeepUpTo) {
        SpareBlock &s = spare();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.block == nullptr || s.capacity < capacity) {
            gone = s.block;
            goneCapacity = s.capacity;
            s.block = p;
            s.capacity = capacity;
        }
    }
    releaseBlock(gone, goneCapacity);
}

dibdetail::PixelBlock dibdetail::allocatePixels(std::size_t bytes, bool zeroed)
{
    std::size_t capacity = bytes;
    if (SharedSlot *slot = g_slot.load(); slot && bytes >= kKeepFrom) {
        if (uchar *lent = slot->lend(bytes, capacity)) {
            if (zeroed)
                std::memset(lent, 0, bytes);
            return PixelBlock(lent, PixelDeleter{capacity, PixelDeleter::Source::Slot});
        }
        capacity = bytes;
    }
    uchar *p = takeSpare(bytes, capacity);
    if (p) {
        if (zeroed)
            std::memset(p, 0, bytes);
    } else if (kMapLarge && bytes >= kKeepFrom) {
        // Fresh mapped memory is zeroed.
        capacity = mappedLength(bytes);
        p = mapLarge(capacity);
    } else {
        p = static_cast<uchar *>(std::calloc(std::max<std::size_t>(bytes, 1), 1));
    }
    return PixelBlock(p, PixelDeleter{p ? capacity : 0});
}


uchar *dibdetail::allocateSamples(std::size_t bytes)
{
    if (kMapLarge && bytes >= kKeepFrom)
        return mapLarge(mappedLength(bytes));
    return static_cast<uchar *>(std::malloc(std::max<std::size_t>(bytes, 1)));
}

void dibdetail::freeSamples(uchar *p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (kMapLarge && bytes >= kKeepFrom)
        ::munmap(p, mappedLength(bytes));
    else
        std::free(p);
}

void dibdetail::givePixelsBack(PixelBlock &block, std::size_t from)
{
    const std::size_t capacity = block.get_deleter().capacity;
    if (!block || !kMapLarge || capacity < kKeepFrom || block.get_deleter().source != PixelDeleter::Source::Own)
        return;
    // Mapped blocks start at a huge page and span whole ones.
    const std::size_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
    if (start < capacity)
        ::madvise(block.get() + start, capacity - start, MADV_DONTNEED);
}

void dibdetail::releaseSpare()
{
    uchar *gone = nullptr;
    std::size_t goneCapacity = 0;
    {
        SpareBlock &s = spare();
        std::lock_guard<std::mutex> guard(s.lock);
        gone = std::exchange(s.block, nullptr);
        goneCapacity = std::exchange(s.capacity, 0);
    }
    releaseBlock(gone, goneCapacity);
}

void dibdetail::setSharedSlot(SharedSlot *slot)
{
    g_slot.store(slot);
}

std::size_t dibdetail::spareCapacity()
{
    SpareBlock &s = spare();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.capacity;
}
