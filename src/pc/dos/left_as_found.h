#pragma once
#include <memory>
#include <new>
#include <utility>

namespace pc {

// An allocator whose vectors grow by bytes left as they were found, not
// cleared: for a buffer always written before it is read, whose pages are
// then touched only as it fills.
template <typename T> struct LeftAsFound : std::allocator<T> {
    using value_type = T;
    LeftAsFound() = default;
    template <typename U> LeftAsFound(const LeftAsFound<U>&) noexcept {}
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace pc
