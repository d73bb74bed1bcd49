#include "memory.h"

#include <sys/mman.h>

#include <algorithm>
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

}  // namespace

// Fresh pages of its own, already zero: a run maps only the few dozen of the
// 256 that it touches, each emulated page on one host page, and a machine
// after the first is no reused heap to clear.
Memory::Memory()
{
    void* pages = ::mmap(nullptr, memory_map::addressSpace, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    bytes_.reset(static_cast<uint8_t*>(pages));
}

void Memory::Unmap::operator()(uint8_t* bytes) const { ::munmap(bytes, memory_map::addressSpace); }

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
