#pragma once
// Counts heap allocations, so a test or a benchmark can show that steady play allocates
// nothing. It replaces the global operator new of the executable: include it in exactly one
// source file of each test or benchmark program. Under AddressSanitizer, which brings its own
// allocator, nothing is replaced and `countingAllocations` is false.
#include <atomic>
#include <cstdlib>
#include <new>

namespace sf::test {
inline std::atomic<long> allocations{0};
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool countingAllocations = false;
#else
inline constexpr bool countingAllocations = true;
#endif
// True when the counting operator new is the one in use; tests check it first, so a
// counter that silently counts nothing cannot pass them. (A direct call to the global
// operator new is never elided, unlike a new-expression.)
inline bool counterCounts() {
    const long before = allocations.load();
    void* volatile p = ::operator new(8);
    ::operator delete(p);
    return allocations.load() > before;
}
} // namespace sf::test
using sf::test::allocations;

#ifndef __SANITIZE_ADDRESS__
namespace sf::test::detail {
// Out of line, so g++ does not pair the malloc below with these deletes and warn.
__attribute__((noinline)) inline void release(void* p) noexcept { std::free(p); }
} // namespace sf::test::detail
void* operator new(std::size_t n) {
    sf::test::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { sf::test::detail::release(p); }
void operator delete(void* p, std::size_t) noexcept { sf::test::detail::release(p); }
#endif
