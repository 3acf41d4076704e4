#pragma once
// Queue<T> for compiled code: a ring over one array, first in first out. One layout (Queue_1)
// for every T; Queue<T> adds the typed operations and creates instances of the inflated class.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::System::Collections::Generic
{
struct Queue_1 : Object
{
    TorvicArray* _array;
    int32_t _head;
    int32_t _tail;
    int32_t _size;
    int32_t _version;
    int32_t get_Count() { return _size; }
};

template <class T> struct Queue : Queue_1
{
    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<Queue_1>(), &argument, 1);
    }
    // System.ArgumentOutOfRangeException for a negative capacity.
    static Queue* New(int32_t capacity = 0)
    {
        Queue* queue = reinterpret_cast<Queue*>(torvic_object_new(Class()));
        if (queue == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        queue->_array = reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<T>(capacity));
        return queue;
    }

    TorvicArrayOf<T>* Items() { return reinterpret_cast<TorvicArrayOf<T>*>(_array); }
    int32_t Capacity() { return static_cast<int32_t>(TorvicArrayLength(Items())); }
    void Enqueue(T item)
    {
        if (_size == Capacity())
            Grow();
        TorvicArrayAt(Items(), _tail) = item;
        _tail = (_tail + 1) % Capacity();
        ++_size;
        ++_version;
    }
    // System.InvalidOperationException when empty.
    T Dequeue()
    {
        T item = Peek();
        TorvicArrayAt(Items(), _head) = T{};
        _head = (_head + 1) % Capacity();
        --_size;
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(), "Queue empty.");
        return TorvicArrayAt(Items(), _head);
    }
    void Clear()
    {
        for (int32_t i = 0; i < Capacity(); ++i)
            TorvicArrayAt(Items(), i) = T{};
        _head = _tail = _size = 0;
        ++_version;
    }

  private:
    // Doubles the ring (at least 4), oldest item first.
    void Grow()
    {
        const int32_t capacity = Capacity() < 2 ? 4 : Capacity() * 2;
        TorvicArrayOf<T>* grown = TorvicNewArrayOf<T>(capacity);
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(Items(), (_head + i) % Capacity());
        _array = reinterpret_cast<TorvicArray*>(grown);
        _head = 0;
        _tail = _size;
    }
};
} // namespace Managed::System::Collections::Generic
