#pragma once
// The memory of pictures: large blocks mapped from the system in huge pages, and the block a
// freed picture leaves kept for the next one, so that loading picture after picture does not map
// fresh memory each time. The picture buffer and the rows of a turn take their pixels here.

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace dibdetail {
// Gives large pixel blocks back to a one-block store, so that loading picture after picture
// does not map fresh memory from the system each time.
struct PixelDeleter {
    std::size_t capacity = 0;
    // Where the block came from: the program's own pixel memory, or the shared block a decoding
    // helper lends its pictures (see SharedSlot).
    enum class Source : uchar { Own, Slot } source = Source::Own;
    void operator()(uchar *p) const noexcept;
};
using PixelBlock = std::unique_ptr<uchar, PixelDeleter>;
// A block of at least `bytes` bytes of pixel memory, zeroed with `zeroed` (and wherever it is
// fresh): a large one mapped in huge pages where the system gives them (a fresh picture costs a
// fault every 2 MiB, not every 4 KiB) or the block a freed picture left. Null when the memory
// cannot be had.
PixelBlock allocatePixels(std::size_t bytes, bool zeroed);
// Gives the whole pages of `block` from byte `from` to its end back to the system, where the
// block is mapped memory (they read as zeros afterwards); a block from the allocator stays as it
// is. For a picture consumed from its end while its successor grows.
void givePixelsBack(PixelBlock &block, std::size_t from);
// Gives the block a freed picture left for the next one back to the system: for when no next
// picture is near (a view closed on a large picture), so that its memory does not stay with the
// program.
void releaseSpare();
// The bytes of the block kept for the next picture (0 when none is kept).
std::size_t spareCapacity();

// Memory of `bytes` bytes for samples the size of a picture held outside a picture buffer: a
// large block mapped in huge pages as pixel blocks are (not zeroed where it is not fresh), a small
// one from the allocator. Null when it cannot be had. Given back with freeSamples and its size.
uchar *allocateSamples(std::size_t bytes);
void freeSamples(uchar *p, std::size_t bytes) noexcept;

// An allocator of such memory, for a vector of samples.
template <class T>
struct SampleAllocator {
    using value_type = T;
    SampleAllocator() = default;
    template <class U>
    SampleAllocator(const SampleAllocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        if (uchar *p = allocateSamples(n * sizeof(T)))
            return reinterpret_cast<T *>(p);
        throw std::bad_alloc();
    }
    void deallocate(T *p, std::size_t n) noexcept { freeSamples(reinterpret_cast<uchar *>(p), n * sizeof(T)); }
    // Samples are written by their decoder before anything reads them: a vector grown by resize()
    // leaves them as the memory holds them rather than writing every sample twice.
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const SampleAllocator<U> &) const noexcept
    {
        return true;
    }
};

// In a decoding helper: the block of shared memory its results go back in, lent to the first
// large picture of a job, so that a decoder that makes its picture there hands it over without a
// copy. `lend` gives at least `bytes` bytes (their capacity in `capacity`) or null while the block
// is out or cannot grow; `returned` gets it back when that picture goes.
class SharedSlot
{
public:
    virtual ~SharedSlot() = default;
    virtual uchar *lend(std::size_t bytes, std::size_t &capacity) = 0;
    virtual void returned(uchar *p) = 0;
};
// Installs the slot large pictures are made in first (null: none, the start).
void setSharedSlot(SharedSlot *slot);
} // namespace dibdetail
