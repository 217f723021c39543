#pragma once
// For test programs that replace the global allocation functions (link
// allocation_limit.cpp into the program): while an AllocationLimit lives, every
// request above its size fails as it would on a machine without the memory.
#include <cstddef>

namespace tess::test {

class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// The largest single request made since the last call, refused ones included.
std::size_t TakeLargestRequest();

}  // namespace tess::test
