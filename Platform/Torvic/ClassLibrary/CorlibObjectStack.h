#pragma once
// System.Collections.Stack: the non-generic last-in first-out collection of objects.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::System::Collections
{
struct Stack : Object
{
    TorvicArrayOf<Object*>* _array;
    int32_t _size;
    int32_t _version;

    // Capacity 10.
    void Construct();
    // System.ArgumentOutOfRangeException below 0; below 10 it is 10.
    void Construct(int32_t initialCapacity);
    int32_t get_Count() { return _size; }
    int32_t Capacity() { return TorvicArrayLength(_array); }
    void Push(Object* value);
    // System.InvalidOperationException on an empty stack.
    Object* Pop();
    Object* Peek();
    void Clear();
};
} // namespace Managed::System::Collections
