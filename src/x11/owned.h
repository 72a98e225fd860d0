#pragma once

// Memory from malloc, and replies from libxcb (which come from malloc),
// freed when they go out of scope.

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Room for `count` elements; never null for want of a byte to ask for, so
// that an empty list is not taken for a lack of memory. Only for types that
// need no constructor or destructor, since malloc and free run none.
template <typename T>
Owned<T> allocate(std::size_t count)
{
    static_assert(std::is_trivial_v<T>, "allocate() runs no constructor");
    return Owned<T>(static_cast<T*>(std::malloc(count * sizeof(T) + 1)));
}

// Room for `count` records built as their type's defaults say, for types
// that need no destructor.
template <typename T>
Owned<T> allocate_records(std::size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>, "free() runs no destructor");
    Owned<T> records(static_cast<T*>(std::malloc(count * sizeof(T) + 1)));
    for (std::size_t i = 0; records && i < count; ++i)
        new (records.get() + i) T{};
    return records;
}
