// System.Collections: the interfaces, ArrayList and Hashtable; the generic List<T> and
// Dictionary<TKey, TValue> definitions.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <string>

using namespace Managed::System;
using namespace Managed::System::Collections;
using namespace Managed::System::Collections::Generic;

namespace Managed::System::Collections
{
// ArrayList's enumerator (a nested private class).
struct ArrayListEnumerator : Object
{
    ArrayList* list;
    // Position of current: -1 before the first element, the list's size once the walk has ended.
    int32_t index;
    // The list's _version when the enumerator was made; a difference means the list has changed
    // since.
    int32_t version;
    Object* current;

    bool MoveNext()
    {
        // Tested before the size and the elements are read, so a loop that adds to the list it
        // walks gets an exception and never sees the new element.
        if (version != list->_version)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                        "Collection was modified; enumeration operation may not execute.");
        // For two elements index goes -1, 0, 1; the third call finds 2 >= 2, parks index at 2 and
        // returns false. Further calls on the unchanged list return false again.
        if (index + 1 >= list->_size)
        {
            index = list->_size;
            return false;
        }
        current = TorvicArrayAt(list->_items, ++index);
        return true;
    }
    Object* get_Current() { return current; }
    // Does not compare versions; a list changed in the meantime is noticed by the next MoveNext.
    void Reset() { index = -1, current = nullptr; }
};
} // namespace Managed::System::Collections

namespace
{
// Views the new managed array as an array of T, so elementClass must describe elements laid out as
// T is. A failed allocation throws here, which lets callers use the result without a null test.
template <class T> TorvicArrayOf<T>* NewArray(TorvicClass* elementClass, int32_t length)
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

// Identity is tried first and saves the virtual call; otherwise a's own Equals decides. A null a
// equals only a null b.
bool KeysEqual(Object* a, Object* b) { return a == b || (a != nullptr && TorvicCallVirtual<&Object::Equals>(a, b)); }
} // namespace

Object* ArrayList::get_Item(int32_t index)
{
    // The bound is _size and not the array's length, because the array can have spare slots behind
    // the last element.
    if (index < 0 || index >= _size)
        ThrowIndex();
    return TorvicArrayAt(_items, index);
}

void ArrayList::set_Item(int32_t index, Object* value)
{
    if (index < 0 || index >= _size)
        ThrowIndex();
    TorvicArrayAt(_items, index) = value;
    // Replacing an element counts as a change too: enumerators already running fail at their next
    // MoveNext.
    ++_version;
}

// Appends and returns the index the value was stored at. The array is allocated on the first Add
// when there is none and doubles when full, so capacities run 4, 8, 16, and the fifth Add to a new
// list copies four elements.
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
    // The used slots are emptied so that the array no longer refers to the old elements. The array
    // itself stays and is filled again by later calls to Add.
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

// Open addressing with linear probing over a power-of-two bucket array, grown past a load of
// 0.72 as .NET's; a removed entry leaves a marker so later probes continue past it.
namespace
{
// An object that is never a key; it has a class so walks over buckets can read it.
TorvicObject g_RemovedMarker;
// There is one static marker, so buckets are tested against it by address. Code that walks the
// buckets must skip it as well as null, since it is neither a key nor an empty bucket.
Object* RemovedKey()
{
    if (g_RemovedMarker.klass == nullptr)
        g_RemovedMarker.klass = TorvicClassOf<Object>();
    return static_cast<Object*>(&g_RemovedMarker);
}

// Clearing the sign bit keeps the hash non-negative, for example -1 becomes 0x7FFFFFFF. A null key
// is refused here, so the methods that take a key share this check by hashing first.
int32_t HashOf(Object* key)
{
    if (key == nullptr)
        TorvicRaiseArgumentNull("key");
    return TorvicCallVirtual<&Object::GetHashCode>(key) & 0x7FFFFFFF;
}

int32_t Capacity(Hashtable* table) { return table->buckets == nullptr ? 0 : TorvicArrayLength(table->buckets); }

// One bit of a hash in the table's key mask: a key whose bit is clear is absent, found without
// reading the buckets.
int64_t KeyBit(int32_t hash) { return int64_t(1) << (hash & 63); }

// Returns the key's bucket index or -1. Probing starts at the hash's low bits and ends at an empty
// bucket, because an insertion would have used that one; a removal marker does not end it. A clear
// key bit settles the answer early, while a set bit proves nothing, since 64 bits are shared by
// all hashes: 1 and 65 use the same one.
int32_t FindBucket(Hashtable* table, Object* key, int32_t hash)
{
    if ((table->keyBits & KeyBit(hash)) == 0)
        return -1;
    const int32_t capacity = Capacity(table);
    for (int32_t probe = 0, i = hash & (capacity - 1); probe < capacity; ++probe, i = (i + 1) & (capacity - 1))
    {
        HashtableBucket& bucket = TorvicArrayAt(table->buckets, i);
        if (bucket.key == nullptr)
            return -1;
        // The marker test must come first so that Equals is not called on the marker, and the
        // stored hash filters out most other keys before that virtual call.
        if (bucket.key != RemovedKey() && bucket.hash == hash && KeysEqual(bucket.key, key))
            return i;
    }
    return -1;
}

// Moves the live entries to a new array of the given capacity, which must be a power of two for
// the masks to work and leave room for them. Stored hashes are used again, so no key's GetHashCode
// is called. The allocation comes first: if it throws, the table is still unchanged.
void Rehash(Hashtable* table, int32_t capacity)
{
    auto* grown = NewArray<HashtableBucket>(TorvicClassOf<HashtableBucket>(), capacity);
    // Collected afresh from live entries, which drops the bits that removed keys left set.
    table->keyBits = 0;
    for (int32_t i = 0, old = Capacity(table); i < old; ++i)
    {
        const HashtableBucket& bucket = TorvicArrayAt(table->buckets, i);
        if (bucket.key == nullptr || bucket.key == RemovedKey())
            continue;
        table->keyBits |= KeyBit(bucket.hash);
        int32_t j = bucket.hash & (capacity - 1);
        // The keys are known to differ and the new array has no markers, so looking for an empty
        // bucket is enough.
        while (TorvicArrayAt(grown, j).key != nullptr)
            j = (j + 1) & (capacity - 1);
        TorvicArrayAt(grown, j) = bucket;
    }
    table->buckets = grown;
    // Markers were not copied, so the used buckets are now just the live ones.
    table->occupied = table->count;
}

// Integer form of used / capacity > 0.72: 11 of 16 gives 1100 against 1152 and is within the
// limit, 12 gives 1200 and is above. The products are 64-bit because a large int32_t count times
// 100 would overflow.
bool AboveLoad(int32_t used, int32_t capacity)
{
    return static_cast<int64_t>(used) * 100 > static_cast<int64_t>(capacity) * 72;
}
} // namespace

// A missing key and a key stored with a null value both give null; Contains tells them apart.
Object* Hashtable::get_Item(Object* key)
{
    const int32_t i = FindBucket(this, key, HashOf(key));
    return i < 0 ? nullptr : TorvicArrayAt(buckets, i).value;
}

// Overwrites the value of an equal key or inserts a new entry. The search for an existing key must
// finish before a marker is reused, or a key further along the probe path would be stored twice.
void Hashtable::set_Item(Object* key, Object* value)
{
    const int32_t hash = HashOf(key);
    if (const int32_t i = FindBucket(this, key, hash); i >= 0)
    {
        TorvicArrayAt(buckets, i).value = value;
        // Even an overwrite counts as a change, so assigning to an existing key during an
        // enumeration makes the next MoveNext throw.
        ++version;
        return;
    }
    int32_t capacity = Capacity(this);
    // The limit applies to occupied, which includes markers, so an empty bucket always remains to
    // end a probe. With 16 buckets and 11 occupied, the next insertion rebuilds: with 11 live
    // entries 12 is above the load of 8 buckets and the size becomes 32; with 3 live entries 4 is
    // not, and it stays 16.
    if (capacity == 0 || AboveLoad(occupied + 1, capacity))
    {
        // Many removal markers: rebuild at the same size; otherwise double.
        capacity = capacity == 0 ? 16 : (AboveLoad(count + 1, capacity / 2) ? capacity * 2 : capacity);
        Rehash(this, capacity);
    }
    // Computed from the current capacity, as Rehash may have changed both the size and the
    // positions.
    int32_t i = hash & (capacity - 1);
    while (TorvicArrayAt(buckets, i).key != nullptr && TorvicArrayAt(buckets, i).key != RemovedKey())
        i = (i + 1) & (capacity - 1);
    HashtableBucket& bucket = TorvicArrayAt(buckets, i);
    // A reused marker is already counted in occupied; only a bucket that was empty adds to it.
    if (bucket.key == nullptr)
        ++occupied;
    bucket = {key, value, hash};
    keyBits |= KeyBit(hash);
    ++count;
    ++version;
}

bool Hashtable::Contains(Object* key) { return FindBucket(this, key, HashOf(key)) >= 0; }

// An absent key is ignored and leaves version alone. occupied is not lowered, because the marker
// still lengthens probes, and the key bit stays set, because another key may share it; a stale bit
// costs only a search.
void Hashtable::Remove(Object* key)
{
    const int32_t i = FindBucket(this, key, HashOf(key));
    if (i < 0)
        return;
    TorvicArrayAt(buckets, i) = {RemovedKey(), nullptr, 0};
    --count;
    ++version;
}

void Hashtable::Construct(int32_t capacity)
{
    if (capacity < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "Non-negative number required.");
    // Room for that many entries under the load limit, so a small table needs no more than it holds.
    if (capacity == 0)
        return;
    // For 10 entries, 4 and 8 buckets are above the load and 16 is chosen; for 2 entries 4 are
    // enough. Doubling from 4 keeps the size a power of two, as the masks require.
    int32_t size = 4;
    while (AboveLoad(capacity, size))
        size *= 2;
    Rehash(this, size);
}

// Unlike set_Item, refuses a key that is already present. The message prints the text of the key
// passed in for both places, not that of the stored key.
void Hashtable::Add(Object* key, Object* value)
{
    if (Contains(key))
    {
        const std::string text = TorvicStringToUtf8(TorvicCallVirtual<&Object::ToString>(key));
        const std::string message =
            "Item has already been added. Key in dictionary: '" + text + "'  Key being added: '" + text + "'";
        TorvicThrow(TorvicClassOf<ArgumentException>(), message.c_str());
    }
    set_Item(key, value);
}

namespace
{
void ThrowIfChanged(int32_t seen, int32_t now)
{
    if (seen != now)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                    "Collection was modified; enumeration operation may not execute.");
}
} // namespace

// The enumerator refers to the table and makes no copy; the version noted here is what later
// reveals a change.
Object* Hashtable::GetEnumerator()
{
    auto* enumerator = reinterpret_cast<HashtableEnumerator*>(torvic_object_new(TorvicClassOf<HashtableEnumerator>()));
    if (enumerator == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    enumerator->table = this;
    enumerator->bucket = -1;
    enumerator->version = version;
    return enumerator;
}

// Advances to the next live bucket, so entries come in bucket order and not in the order they were
// added. Key and value are copied into the enumerator, which lets get_Entry answer without reading
// the table.
bool HashtableEnumerator::MoveNext()
{
    ThrowIfChanged(version, table->version);
    const int32_t capacity = Capacity(table);
    while (++bucket < capacity)
    {
        const HashtableBucket& entry = TorvicArrayAt(table->buckets, bucket);
        if (entry.key == nullptr || entry.key == RemovedKey())
            continue;
        currentKey = entry.key;
        currentValue = entry.value;
        current = true;
        return true;
    }
    // The loop leaves bucket at or past the end; setting it to capacity keeps repeated calls
    // returning false without the index creeping upwards.
    bucket = capacity;
    current = false;
    currentKey = currentValue = nullptr;
    return false;
}

// The current flag is false before the first MoveNext, after the last and after Reset, and in
// those states there is no entry to return.
Collections::DictionaryEntry HashtableEnumerator::get_Entry()
{
    if (!current)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                    "Enumeration has either not started or has already finished.");
    return {currentKey, currentValue};
}

// Boxes a new DictionaryEntry on each call, so two reads at the same position give different
// objects with the same key and value.
Object* HashtableEnumerator::get_Current()
{
    Collections::DictionaryEntry entry = get_Entry();
    return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<Collections::DictionaryEntry>(), &entry));
}

// Throws if the table has changed, so Reset cannot be used to resume over a modified table; a new
// enumerator is needed.
void HashtableEnumerator::Reset()
{
    ThrowIfChanged(version, table->version);
    bucket = -1;
    current = false;
    currentKey = currentValue = nullptr;
}

// Wipes entries and markers alike but keeps the bucket array at its size. With keyBits at zero,
// FindBucket reports each key as absent without probing.
void Hashtable::Clear()
{
    for (int32_t i = 0, capacity = Capacity(this); i < capacity; ++i)
        TorvicArrayAt(buckets, i) = {};
    count = occupied = 0;
    keyBits = 0;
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
    // ArrayList names only IList and Hashtable only IDictionary; those two lead here, and this one
    // leads to IEnumerable.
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
    Field("keyBits", &Hashtable::keyBits, kTorvicFieldPrivate);
    // The casts choose between the overloads of Construct, whose bare name would be ambiguous as a
    // template argument.
    Constructor<static_cast<void (Hashtable::*)()>(&Hashtable::Construct)>();
    Constructor<static_cast<void (Hashtable::*)(int32_t)>(&Hashtable::Construct)>();
    Virtual<&Hashtable::get_Count>("get_Count");
    Virtual<&Hashtable::get_Item>("get_Item");
    Virtual<&Hashtable::set_Item>("set_Item");
    Virtual<&Hashtable::Add>("Add");
    Virtual<&Hashtable::Contains>("Contains");
    Virtual<&Hashtable::Remove>("Remove");
    Virtual<&Hashtable::Clear>("Clear");
    Virtual<&Hashtable::GetEnumerator>("GetEnumerator");
}
TORVIC_CLASS(kTorvicCorlib, Collections::DictionaryEntry, ValueType, "System.Collections", "DictionaryEntry",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable | kTorvicTypeSequentialLayout)
{
    Field("_key", &Collections::DictionaryEntry::_key, kTorvicFieldPrivate);
    Field("_value", &Collections::DictionaryEntry::_value, kTorvicFieldPrivate);
    Method<&Collections::DictionaryEntry::get_Key>("get_Key");
    Method<&Collections::DictionaryEntry::get_Value>("get_Value");
}
TORVIC_CLASS(kTorvicCorlib, HashtableEnumerator, Object, "", "HashtableEnumerator",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Hashtable>();
    Implements<IEnumerator>();
    Field("table", &HashtableEnumerator::table, kTorvicFieldPrivate);
    Field("bucket", &HashtableEnumerator::bucket, kTorvicFieldPrivate);
    Field("version", &HashtableEnumerator::version, kTorvicFieldPrivate);
    Field("currentKey", &HashtableEnumerator::currentKey, kTorvicFieldPrivate);
    Field("currentValue", &HashtableEnumerator::currentValue, kTorvicFieldPrivate);
    Field("current", &HashtableEnumerator::current, kTorvicFieldPrivate);
    Virtual<&HashtableEnumerator::MoveNext>("MoveNext");
    Virtual<&HashtableEnumerator::get_Current>("get_Current");
    // get_Entry, get_Key and get_Value go beyond IEnumerator, the one interface this class lists.
    Virtual<&HashtableEnumerator::get_Entry>("get_Entry");
    Virtual<&HashtableEnumerator::get_Key>("get_Key");
    Virtual<&HashtableEnumerator::get_Value>("get_Value");
    Virtual<&HashtableEnumerator::Reset>("Reset");
}
TORVIC_CLASS(kTorvicCorlib, HashtableBucket, ValueType, "", "bucket", kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Hashtable>();
    // The registered names differ from the C++ members: value appears as val and hash as
    // hash_coll.
    Field("key", &HashtableBucket::key);
    Field("val", &HashtableBucket::value);
    Field("hash_coll", &HashtableBucket::hash);
}

// Gives an instantiated list a zero-length array of its first generic argument, so the array
// carries the element type from the start. A class without generic arguments has no element type,
// and _items is left as it was.
void List_1::Construct()
{
    if (!klass->genericArguments.empty())
        _items = torvic_array_new(klass->genericArguments.front(), 0);
}

TORVIC_CLASS(kTorvicCorlib, List_1, Object, "System.Collections.Generic", "List`1", kPublicClass)
{
    SetGenericDefinition();
    Constructor<&List_1::Construct>();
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
