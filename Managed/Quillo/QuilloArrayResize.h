#pragma once
// The package's System.Array.Resize: a new array of the same class holding the leading elements,
// added ones zero; a null array becomes a new one; the same array when the length is unchanged.
// A negative length raises System.ArgumentOutOfRangeException.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <cstring>

namespace Managed::Quillo
{
template <class T> void QuilloArrayResize(TorvicArrayOf<T>*& array, int32_t length)
{
    TorvicArray* old = reinterpret_cast<TorvicArray*>(array);
    if (length < 0)
        TorvicThrow(TorvicClassOf<System::ArgumentOutOfRangeException>(), nullptr);
    if (old == nullptr)
    {
        array = System::Collections::Generic::TorvicNewArrayOf<T>(length);
        return;
    }
    if (old->length == static_cast<uint64_t>(length))
        return;
    TorvicArray* resized = torvic_array_new_specific(old->klass, static_cast<uint64_t>(length));
    if (resized == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    std::memcpy(resized->elements, old->elements,
                (old->length < resized->length ? old->length : resized->length) * sizeof(T));
    array = reinterpret_cast<TorvicArrayOf<T>*>(resized);
}
} // namespace Managed::Quillo
