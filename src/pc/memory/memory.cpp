#include "memory.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

namespace pc {

namespace {

// Walks `count` bytes from `linear` in runs that do not wrap: each run is
// given as its address, its offset in the walk and its length.
template <typename Run> void forEachRun(uint32_t linear, size_t count, Run run)
{
    size_t done = 0;
    while (done < count) {
        const uint32_t at = static_cast<uint32_t>(linear + done) & (memory_map::addressSpace - 1);
        const size_t length = std::min<size_t>(count - done, memory_map::addressSpace - at);
        run(at, done, length);
        done += length;
    }
}

constexpr size_t smallestHostPage = 4096;
using PageResidence = std::array<unsigned char, memory_map::addressSpace / smallestHostPage>;

// The pages of the last machine gone, kept for the next in the process: a
// batch faults each page in once per worker, not once per image.
std::atomic<uint8_t*> sparePages{nullptr};
// Locks are not inherited: a child's pages are no longer known to be kept.
std::atomic<uint32_t> forkGeneration{0};
// A process that builds one machine (a single run) keeps nothing: pages are
// kept from the second on.
std::atomic<uint32_t> machinesMapped{0};

void unmap(uint8_t* bytes) { ::munmap(bytes, memory_map::addressSpace); }

extern "C" void forgetSparePagesInChild()
{
    forkGeneration.fetch_add(1);
    if (uint8_t* spare = sparePages.exchange(nullptr)) unmap(spare);
}

size_t hostPageSize()
{
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

bool reusableHere()
{
    static const bool registered = ::pthread_atfork(nullptr, nullptr, forgetSparePagesInChild) == 0;
    const size_t page = hostPageSize();
    return registered && page >= smallestHostPage && memory_map::addressSpace % page == 0;
}

// Clears the pages a machine touched, which are those resident: locked as
// they were faulted in, none can have gone to swap, where it would not be.
bool clearTouchedPages(uint8_t* bytes)
{
    PageResidence resident{};
    if (::mincore(bytes, memory_map::addressSpace, resident.data()) != 0) return false;
    const size_t page = hostPageSize();
    for (size_t i = 0; i < memory_map::addressSpace / page; ++i) {
        if ((resident[i] & 1) != 0) std::fill_n(bytes + i * page, page, uint8_t{0});
    }
    return true;
}

}  // namespace

// Pages of its own, all zero: fresh ones, or those of a machine before it,
// cleared where that one touched them. A run touches only a few dozen of
// the 256, each emulated page on one host page.
Memory::Memory() : bytes_(takePages()) {}

Memory::Pages Memory::takePages()
{
    uint8_t* pages = sparePages.exchange(nullptr);
    if (pages != nullptr && clearTouchedPages(pages)) return Pages(pages, Unmap{true, forkGeneration.load()});
    if (pages != nullptr) unmap(pages);
    void* fresh = ::mmap(nullptr, memory_map::addressSpace, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) throw std::bad_alloc();
    const bool kept = machinesMapped.fetch_add(1) > 0 && reusableHere() &&
        ::mlock2(fresh, memory_map::addressSpace, MLOCK_ONFAULT) == 0;
    return Pages(static_cast<uint8_t*>(fresh), Unmap{kept, forkGeneration.load()});
}

void Memory::Unmap::operator()(uint8_t* bytes) const
{
    if (!kept || generation != forkGeneration.load()) return unmap(bytes);
    if (uint8_t* other = sparePages.exchange(bytes)) unmap(other);
}

void Memory::read(uint32_t linear, std::span<uint8_t> into) const
{
    forEachRun(linear, into.size(),
               [&](uint32_t at, size_t done, size_t length) { std::copy_n(&bytes_[at], length, &into[done]); });
}

void Memory::write(uint32_t linear, std::span<const uint8_t> from)
{
    forEachRun(linear, from.size(),
               [&](uint32_t at, size_t done, size_t length) { std::copy_n(&from[done], length, &bytes_[at]); });
}

void Memory::fill(uint32_t linear, uint32_t count, uint8_t value)
{
    forEachRun(linear, count, [&](uint32_t at, size_t, size_t length) { std::fill_n(&bytes_[at], length, value); });
}

}  // namespace pc
