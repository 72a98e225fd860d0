#pragma once

// Memory from malloc, and replies from libxcb (which come from malloc),
// freed when they go out of scope.

#include <cstdlib>
#include <memory>

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Room for `count` elements; never null for want of a byte to ask for, so
// that an empty list is not taken for a lack of memory.
template <typename T>
Owned<T> allocate(std::size_t count)
{
    return Owned<T>(static_cast<T*>(std::malloc(count * sizeof(T) + 1)));
}
