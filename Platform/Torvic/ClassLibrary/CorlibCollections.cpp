// System.Collections: the interfaces, ArrayList and Hashtable; the generic List<T> and
// Dictionary<TKey, TValue> definitions.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

using namespace Managed::System;
using namespace Managed::System::Collections;
using namespace Managed::System::Collections::Generic;

namespace Managed::System::Collections
{
// ArrayList's enumerator (a nested private class).
struct ArrayListEnumerator : Object
{
    ArrayList* list;
    int32_t index;
    int32_t version;
    Object* current;

    bool MoveNext()
    {
        if (version != list->_version)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                        "Collection was modified; enumeration operation may not execute.");
        if (index + 1 >= list->_size)
        {
            index = list->_size;
            return false;
        }
        current = TorvicArrayAt(list->_items, ++index);
        return true;
    }
    Object* get_Current() { return current; }
    void Reset() { index = -1, current = nullptr; }
};
} // namespace Managed::System::Collections

namespace
{
template <class T>
TorvicArrayOf<T>* NewArray(TorvicClass* elementClass, int32_t length)
{
    TorvicArray* array = torvic_array_new(elementClass, static_cast<uint64_t>(length));
    if (array == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    return reinterpret_cast<TorvicArrayOf<T>*>(array);
}

[[noreturn]] void ThrowIndex()
{
    TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                "Index was out of range. Must be non-negative and less than the size of the collection.");
}

bool KeysEqual(Object* a, Object* b)
{
    return a == b || (a != nullptr && TorvicCallVirtual<&Object::Equals>(a, b));
}
} // namespace

Object* ArrayList::get_Item(int32_t index)
{
    if (index < 0 || index >= _size)
        ThrowIndex();
    return TorvicArrayAt(_items, index);
}

void ArrayList::set_Item(int32_t index, Object* value)
{
    if (index < 0 || index >= _size)
        ThrowIndex();
    TorvicArrayAt(_items, index) = value;
    ++_version;
}

int32_t ArrayList::Add(Object* value)
{
    const int32_t capacity = _items == nullptr ? 0 : TorvicArrayLength(_items);
    if (_size == capacity)
    {
        TorvicArrayOf<Object*>* grown = NewArray<Object*>(TorvicClassOf<Object>(), capacity == 0 ? 4 : capacity * 2);
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(_items, i);
        _items = grown;
    }
    TorvicArrayAt(_items, _size) = value;
    ++_version;
    return _size++;
}

void ArrayList::Clear()
{
    for (int32_t i = 0; i < _size; ++i)
        TorvicArrayAt(_items, i) = nullptr;
    _size = 0;
    ++_version;
}

Object* ArrayList::GetEnumerator()
{
    auto* enumerator = reinterpret_cast<ArrayListEnumerator*>(torvic_object_new(TorvicClassOf<ArrayListEnumerator>()));
    enumerator->list = this;
    enumerator->index = -1;
    enumerator->version = _version;
    return enumerator;
}

// Entries are kept in insertion order and searched by hash code, then Equals.
Object* Hashtable::get_Item(Object* key)
{
    if (key == nullptr)
        TorvicRaiseArgumentNull("key");
    const int32_t hash = TorvicCallVirtual<&Object::GetHashCode>(key);
    for (int32_t i = 0; i < count; ++i)
    {
        HashtableBucket& bucket = TorvicArrayAt(buckets, i);
        if (bucket.hash == hash && KeysEqual(bucket.key, key))
            return bucket.value;
    }
    return nullptr;
}

void Hashtable::set_Item(Object* key, Object* value)
{
    if (key == nullptr)
        TorvicRaiseArgumentNull("key");
    const int32_t hash = TorvicCallVirtual<&Object::GetHashCode>(key);
    for (int32_t i = 0; i < count; ++i)
    {
        HashtableBucket& bucket = TorvicArrayAt(buckets, i);
        if (bucket.hash == hash && KeysEqual(bucket.key, key))
        {
            bucket.value = value;
            ++version;
            return;
        }
    }
    const int32_t capacity = buckets == nullptr ? 0 : TorvicArrayLength(buckets);
    if (count == capacity)
    {
        auto* grown = NewArray<HashtableBucket>(TorvicClassOf<HashtableBucket>(), capacity == 0 ? 8 : capacity * 2);
        for (int32_t i = 0; i < count; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(buckets, i);
        buckets = grown;
    }
    TorvicArrayAt(buckets, count++) = {key, value, hash};
    occupied = count;
    ++version;
}

bool Hashtable::Contains(Object* key)
{
    if (key == nullptr)
        TorvicRaiseArgumentNull("key");
    const int32_t hash = TorvicCallVirtual<&Object::GetHashCode>(key);
    for (int32_t i = 0; i < count; ++i)
    {
        HashtableBucket& bucket = TorvicArrayAt(buckets, i);
        if (bucket.hash == hash && KeysEqual(bucket.key, key))
            return true;
    }
    return false;
}

void Hashtable::Remove(Object* key)
{
    if (key == nullptr)
        TorvicRaiseArgumentNull("key");
    const int32_t hash = TorvicCallVirtual<&Object::GetHashCode>(key);
    for (int32_t i = 0; i < count; ++i)
    {
        HashtableBucket& bucket = TorvicArrayAt(buckets, i);
        if (bucket.hash == hash && KeysEqual(bucket.key, key))
        {
            for (int32_t j = i + 1; j < count; ++j)
                TorvicArrayAt(buckets, j - 1) = TorvicArrayAt(buckets, j);
            TorvicArrayAt(buckets, --count) = {};
            occupied = count;
            ++version;
            return;
        }
    }
}

void Hashtable::Clear()
{
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(buckets, i) = {};
    count = occupied = 0;
    ++version;
}

constexpr uint32_t kInterface = kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract;
constexpr uint32_t kPublicClass = kTorvicTypePublic | kTorvicTypeSerializable;

TORVIC_CLASS(kTorvicCorlib, IEnumerable, void, "System.Collections", "IEnumerable", kInterface)
{
    Abstract<&IEnumerable::GetEnumerator>("GetEnumerator");
}
TORVIC_CLASS(kTorvicCorlib, IEnumerator, void, "System.Collections", "IEnumerator", kInterface)
{
    Abstract<&IEnumerator::MoveNext>("MoveNext");
    Abstract<&IEnumerator::get_Current>("get_Current");
    Abstract<&IEnumerator::Reset>("Reset");
}
TORVIC_CLASS(kTorvicCorlib, ICollection, void, "System.Collections", "ICollection", kInterface)
{
    Implements<IEnumerable>();
    Abstract<&ICollection::get_Count>("get_Count");
}
TORVIC_CLASS(kTorvicCorlib, IList, void, "System.Collections", "IList", kInterface)
{
    Implements<ICollection>();
    Abstract<&IList::get_Item>("get_Item");
    Abstract<&IList::set_Item>("set_Item");
    Abstract<&IList::Add>("Add");
    Abstract<&IList::Clear>("Clear");
}
TORVIC_CLASS(kTorvicCorlib, IDictionary, void, "System.Collections", "IDictionary", kInterface)
{
    Implements<ICollection>();
    Abstract<&IDictionary::get_Item>("get_Item");
    Abstract<&IDictionary::set_Item>("set_Item");
    Abstract<&IDictionary::Contains>("Contains");
    Abstract<&IDictionary::Remove>("Remove");
    Abstract<&IDictionary::Clear>("Clear");
}

TORVIC_CLASS(kTorvicCorlib, ArrayList, Object, "System.Collections", "ArrayList", kPublicClass)
{
    Implements<IList>();
    Field("_items", &ArrayList::_items, kTorvicFieldPrivate);
    Field("_size", &ArrayList::_size, kTorvicFieldPrivate);
    Field("_version", &ArrayList::_version, kTorvicFieldPrivate);
    Virtual<&ArrayList::get_Count>("get_Count");
    Virtual<&ArrayList::get_Item>("get_Item");
    Virtual<&ArrayList::set_Item>("set_Item");
    Virtual<&ArrayList::Add>("Add");
    Virtual<&ArrayList::Clear>("Clear");
    Virtual<&ArrayList::GetEnumerator>("GetEnumerator");
}
TORVIC_CLASS(kTorvicCorlib, ArrayListEnumerator, Object, "", "ArrayListEnumerator",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<ArrayList>();
    Implements<IEnumerator>();
    Field("list", &ArrayListEnumerator::list, kTorvicFieldPrivate);
    Field("index", &ArrayListEnumerator::index, kTorvicFieldPrivate);
    Field("version", &ArrayListEnumerator::version, kTorvicFieldPrivate);
    Field("current", &ArrayListEnumerator::current, kTorvicFieldPrivate);
    Virtual<&ArrayListEnumerator::MoveNext>("MoveNext");
    Virtual<&ArrayListEnumerator::get_Current>("get_Current");
    Virtual<&ArrayListEnumerator::Reset>("Reset");
}

TORVIC_CLASS(kTorvicCorlib, Hashtable, Object, "System.Collections", "Hashtable", kPublicClass)
{
    Implements<IDictionary>();
    Field("buckets", &Hashtable::buckets, kTorvicFieldPrivate);
    Field("count", &Hashtable::count, kTorvicFieldPrivate);
    Field("occupied", &Hashtable::occupied, kTorvicFieldPrivate);
    Field("version", &Hashtable::version, kTorvicFieldPrivate);
    Virtual<&Hashtable::get_Count>("get_Count");
    Virtual<&Hashtable::get_Item>("get_Item");
    Virtual<&Hashtable::set_Item>("set_Item");
    Virtual<&Hashtable::Contains>("Contains");
    Virtual<&Hashtable::Remove>("Remove");
    Virtual<&Hashtable::Clear>("Clear");
}
TORVIC_CLASS(kTorvicCorlib, HashtableBucket, ValueType, "", "bucket", kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Hashtable>();
    Field("key", &HashtableBucket::key);
    Field("val", &HashtableBucket::value);
    Field("hash_coll", &HashtableBucket::hash);
}

TORVIC_CLASS(kTorvicCorlib, List_1, Object, "System.Collections.Generic", "List`1", kPublicClass)
{
    SetGenericDefinition();
    Field("_items", &List_1::_items, kTorvicFieldPrivate);
    Field("_size", &List_1::_size, kTorvicFieldPrivate);
    Field("_version", &List_1::_version, kTorvicFieldPrivate);
    Method<&List_1::get_Count>("get_Count");
}
TORVIC_CLASS(kTorvicCorlib, Dictionary_2, Object, "System.Collections.Generic", "Dictionary`2", kPublicClass)
{
    SetGenericDefinition();
    Field("buckets", &Dictionary_2::buckets, kTorvicFieldPrivate);
    Field("entries", &Dictionary_2::entries, kTorvicFieldPrivate);
    Field("count", &Dictionary_2::count, kTorvicFieldPrivate);
    Field("version", &Dictionary_2::version, kTorvicFieldPrivate);
    Field("freeList", &Dictionary_2::freeList, kTorvicFieldPrivate);
    Field("freeCount", &Dictionary_2::freeCount, kTorvicFieldPrivate);
    Method<&Dictionary_2::get_Count>("get_Count");
}
