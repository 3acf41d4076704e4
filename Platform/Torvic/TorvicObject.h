#pragma once
// Managed object records as compiled managed code lays them out. Every object, array and
// string begins with the 16-byte header; a boxed value and the first instance field of any
// class start right after it.
#include <cstddef>
#include <cstdint>

struct TorvicClass;

struct TorvicObject
{
    TorvicClass* klass;
    // Lock word of the object; null until someone locks it.
    void* monitor;
};

static_assert(sizeof(TorvicObject) == 16);
static_assert(offsetof(TorvicObject, klass) == 0);
static_assert(offsetof(TorvicObject, monitor) == 8);

inline constexpr size_t kTorvicObjectHeaderSize = sizeof(TorvicObject);

// Bounds of one dimension of a multi-dimensional array.
struct TorvicArrayBounds
{
    uint64_t length;
    int32_t lowerBound;
};

struct TorvicArray
{
    TorvicClass* klass;
    void* monitor;
    // Null for one-dimensional, zero-based arrays.
    TorvicArrayBounds* bounds;
    // A 64-bit slot; readers take the low 32 bits.
    uint64_t length;
    alignas(8) unsigned char elements[];
};

static_assert(offsetof(TorvicArray, bounds) == 16);
static_assert(offsetof(TorvicArray, length) == 24);
static_assert(offsetof(TorvicArray, elements) == 32);

inline constexpr size_t kTorvicArrayHeaderSize = offsetof(TorvicArray, elements);

// Element i of an array of element size s, without a bounds check.
inline void* TorvicArrayAddressAt(TorvicArray* array, size_t index, size_t elementSize)
{
    return array->elements + index * elementSize;
}
