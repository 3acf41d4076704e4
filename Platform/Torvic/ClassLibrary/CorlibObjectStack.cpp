/*
 * Implements the object stack over one managed array whose first _size slots are in use, with the
 * top at _size - 1. Push replaces the array when it is full, Pop reads through Peek, and each
 * change to the contents raises _version.
 */
#include "Platform/Torvic/ClassLibrary/CorlibObjectStack.h"

namespace Managed::System::Collections
{
namespace
{
constexpr int32_t kDefaultCapacity = 10;
}

void Stack::Construct() { Construct(kDefaultCapacity); }

void Stack::Construct(int32_t initialCapacity)
{
    if (initialCapacity < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Non-negative number required.");
    // The floor of 10 also keeps the capacity above zero, which doubling in Push relies on.
    _array =
        Generic::TorvicNewArrayOf<Object*>(initialCapacity < kDefaultCapacity ? kDefaultCapacity : initialCapacity);
    _size = 0;
    _version = 0;
}

void Stack::Push(Object* value)
{
    if (_size == Capacity())
    {
        // Doubles, as .NET's Stack.
        TorvicArrayOf<Object*>* grown = Generic::TorvicNewArrayOf<Object*>(2 * Capacity());
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(_array, i);
        // Swapped in only after the copy. With the default capacity, the eleventh push moves ten
        // items into an array of 20.
        _array = grown;
    }
    TorvicArrayAt(_array, _size++) = value;
    ++_version;
}

Object* Stack::Pop()
{
    // Peek raises on an empty stack before anything here has changed.
    Object* value = Peek();
    // Emptying the slot stops the array from keeping the popped object reachable.
    TorvicArrayAt(_array, --_size) = nullptr;
    ++_version;
    return value;
}

Object* Stack::Peek()
{
    if (_size == 0)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Stack empty.");
    return TorvicArrayAt(_array, _size - 1);
}

void Stack::Clear()
{
    for (int32_t i = 0; i < _size; ++i)
        TorvicArrayAt(_array, i) = nullptr;
    // The array stays, so a cleared stack keeps its capacity.
    _size = 0;
    ++_version;
}

TORVIC_CLASS(kTorvicCorlib, Stack, Object, "System.Collections", "Stack", kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_array", &Stack::_array, kTorvicFieldPrivate);
    Field("_size", &Stack::_size, kTorvicFieldPrivate);
    Field("_version", &Stack::_version, kTorvicFieldPrivate);
    Constructor<static_cast<void (Stack::*)()>(&Stack::Construct)>();
    Constructor<static_cast<void (Stack::*)(int32_t)>(&Stack::Construct)>();
    Method<&Stack::get_Count>("get_Count");
    Virtual<&Stack::Push>("Push");
    Virtual<&Stack::Pop>("Pop");
    Virtual<&Stack::Peek>("Peek");
    Virtual<&Stack::Clear>("Clear");
}
} // namespace Managed::System::Collections
