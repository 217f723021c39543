// Replacement global allocation functions whose large requests can be made to fail.
#include "support/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largest_allowed{0};  // 0: no limit
std::atomic<std::size_t> g_largest_requested{0};

void* Allocate(std::size_t size) {
    std::size_t seen = g_largest_requested.load();
    while (size > seen && !g_largest_requested.compare_exchange_weak(seen, size)) {
    }
    const std::size_t limit = g_largest_allowed.load();
    if (limit != 0 && size > limit) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace tess::test {

AllocationLimit::AllocationLimit(std::size_t bytes) {
    g_largest_allowed = bytes;
}

AllocationLimit::~AllocationLimit() {
    g_largest_allowed = 0;
}

std::size_t TakeLargestRequest() {
    return g_largest_requested.exchange(0);
}

}  // namespace tess::test

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
