#pragma once
// The generic collection interfaces IEnumerable<T>, IEnumerator<T>, ICollection<T> and IList<T>:
// one interface per definition, whose methods take the shared reference form of T.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Collections::Generic
{
struct IEnumerable_1 : Object
{
    Object* GetEnumerator();
};
struct IEnumerator_1 : Object
{
    Object* get_Current();
};
struct ICollection_1 : Object
{
    int32_t get_Count();
    bool get_IsReadOnly();
    void Add(Object* item);
    void Clear();
    bool Contains(Object* item);
    void CopyTo(TorvicArrayOf<Object*>* array, int32_t arrayIndex);
    bool Remove(Object* item);
};
struct IList_1 : Object
{
    Object* get_Item(int32_t index);
    void set_Item(int32_t index, Object* value);
    int32_t IndexOf(Object* item);
    void Insert(int32_t index, Object* item);
    void RemoveAt(int32_t index);
};
} // namespace Managed::System::Collections::Generic
