#pragma once
// System.Collections.Generic.Stack<T>: one layout for every T (Stack_1); compiled code uses the
// typed template, whose instances belong to the inflated class of their argument.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::System::Collections::Generic
{
struct Stack_1 : Object
{
    TorvicArray* _array;
    int32_t _size;
    int32_t _version;
    int32_t get_Count() { return _size; }
};

template <class T> struct Stack : Stack_1
{
    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<Stack_1>(), &argument, 1);
    }
    static Stack* New() { return New(TorvicElementClass<T>()); }
    // For code shared by reference types, which learns the element class at run time.
    static Stack* New(TorvicClass* elementClass)
    {
        Stack* stack = reinterpret_cast<Stack*>(
            torvic_object_new(torvic_class_inflate(TorvicClassOf<Stack_1>(), &elementClass, 1)));
        TorvicArray* array = stack != nullptr ? torvic_array_new(elementClass, 0) : nullptr;
        if (array == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        stack->_array = array;
        return stack;
    }

    void Push(T value)
    {
        if (_size == TorvicArrayLength(Items()))
            Grow();
        TorvicArrayAt(Items(), _size++) = value;
        ++_version;
    }
    // System.InvalidOperationException on an empty stack.
    T Pop()
    {
        T value = Peek();
        TorvicArrayAt(Items(), --_size) = T{};
        ++_version;
        return value;
    }
    T Peek()
    {
        if (_size == 0)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Stack empty.");
        return TorvicArrayAt(Items(), _size - 1);
    }
    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(Items(), i) = T{};
        _size = 0;
        ++_version;
    }

  private:
    TorvicArrayOf<T>* Items() { return reinterpret_cast<TorvicArrayOf<T>*>(_array); }
    // Doubles (at least 4), as .NET's Stack<T>.
    void Grow()
    {
        const int32_t capacity = _size == 0 ? 4 : _size * 2;
        TorvicArrayOf<T>* grown = TorvicNewArrayOf<T>(capacity);
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(Items(), i);
        _array = reinterpret_cast<TorvicArray*>(grown);
    }
};
} // namespace Managed::System::Collections::Generic
