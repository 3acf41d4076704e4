#pragma once
// List<T> and Dictionary<TKey, TValue> for compiled code. One layout per generic definition
// (List_1, Dictionary_2 in Corlib.h); these templates add the typed operations over it and
// create instances of the inflated class for their type arguments.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstring>
#include <type_traits>

namespace Managed::System::Collections::Generic
{
// EqualityComparer<T>.Default: references by their virtual Equals, values by their bytes.
template <class T> bool TorvicEquals(const T& a, const T& b)
{
    if constexpr (kTorvicIsReference<T>)
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        return TorvicCallVirtual<&Object::Equals>(reinterpret_cast<Object*>(a), reinterpret_cast<Object*>(b));
    }
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T> int32_t TorvicHashCode(const T& value)
{
    if constexpr (kTorvicIsReference<T>)
        return value == nullptr ? 0 : TorvicCallVirtual<&Object::GetHashCode>(reinterpret_cast<Object*>(value));
    else if constexpr ((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) <= 4)
        return static_cast<int32_t>(value);
    else
    {
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < sizeof(T); ++i)
            hash = (hash ^ reinterpret_cast<const unsigned char*>(&value)[i]) * 16777619u;
        return static_cast<int32_t>(hash);
    }
}

// A class template of this library (List<U>*, ...) by its inflated class, other types by theirs.
template <class T> TorvicClass* TorvicElementClass()
{
    if constexpr (std::is_pointer_v<T> && requires { std::remove_pointer_t<T>::Class(); })
        return std::remove_pointer_t<T>::Class();
    else
        return TorvicTypeOf<T>()->klass;
}

template <class T> TorvicArrayOf<T>* TorvicNewArrayOf(int32_t length)
{
    if (length < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), nullptr);
    TorvicArray* array = torvic_array_new(TorvicElementClass<T>(), static_cast<uint64_t>(length));
    if (array == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    return reinterpret_cast<TorvicArrayOf<T>*>(array);
}

[[noreturn]] inline void TorvicThrowCollectionIndex()
{
    TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(),
                "Index was out of range. Must be non-negative and less than the size of the collection.");
}

template <class T> struct List : List_1
{
    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<List_1>(), &argument, 1);
    }
    static List* New(int32_t capacity = 0)
    {
        List* list = reinterpret_cast<List*>(torvic_object_new(Class()));
        if (list == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        list->_items = reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<T>(capacity));
        return list;
    }

    TorvicArrayOf<T>* Items() { return reinterpret_cast<TorvicArrayOf<T>*>(_items); }
    int32_t get_Capacity() { return TorvicArrayLength(Items()); }
    T get_Item(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            TorvicThrowCollectionIndex();
        return TorvicArrayAt(Items(), index);
    }
    void set_Item(int32_t index, T value)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            TorvicThrowCollectionIndex();
        TorvicArrayAt(Items(), index) = value;
        ++_version;
    }
    void Add(T value)
    {
        if (_size == get_Capacity())
            Grow(_size + 1);
        TorvicArrayAt(Items(), _size++) = value;
        ++_version;
    }
    void Insert(int32_t index, T value)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            TorvicThrowCollectionIndex();
        if (_size == get_Capacity())
            Grow(_size + 1);
        for (int32_t i = _size; i > index; --i)
            TorvicArrayAt(Items(), i) = TorvicArrayAt(Items(), i - 1);
        TorvicArrayAt(Items(), index) = value;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            TorvicThrowCollectionIndex();
        for (int32_t i = index + 1; i < _size; ++i)
            TorvicArrayAt(Items(), i - 1) = TorvicArrayAt(Items(), i);
        TorvicArrayAt(Items(), --_size) = T{};
        ++_version;
    }
    int32_t IndexOf(T value)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (TorvicEquals(TorvicArrayAt(Items(), i), value))
                return i;
        return -1;
    }
    bool Contains(T value) { return IndexOf(value) >= 0; }
    bool Remove(T value)
    {
        const int32_t index = IndexOf(value);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    // The used slots are zeroed, so references are dropped; plain values (T{} is all zero bytes)
    // in one pass over their bytes.
    void Clear()
    {
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>)
        {
            if (_size > 0)
            {
                // Bounds-checked as each slot is below: the last used slot lies in the array.
                T* const last = &TorvicArrayAt(Items(), _size - 1);
                std::memset(last - (_size - 1), 0, sizeof(T) * static_cast<size_t>(_size));
            }
        }
        else
        {
            for (int32_t i = 0; i < _size; ++i)
                TorvicArrayAt(Items(), i) = T{};
        }
        _size = 0;
        ++_version;
    }

  private:
    // Doubles (at least 4), as .NET's List<T>.
    void Grow(int32_t needed)
    {
        int32_t capacity = get_Capacity() == 0 ? 4 : get_Capacity() * 2;
        if (capacity < needed)
            capacity = needed;
        TorvicArrayOf<T>* grown = TorvicNewArrayOf<T>(capacity);
        for (int32_t i = 0; i < _size; ++i)
            TorvicArrayAt(grown, i) = TorvicArrayAt(Items(), i);
        _items = reinterpret_cast<TorvicArray*>(grown);
    }
};

// The entry record of Dictionary<TKey, TValue>: a value type nested in the inflated class.
template <class K, class V> struct DictionaryEntry
{
    int32_t hashCode; // -1: free
    int32_t next;
    K key;
    V value;
};

template <class K, class V> struct Dictionary : Dictionary_2
{
    using Entry = DictionaryEntry<K, V>;

    static TorvicClass* Class()
    {
        TorvicClass* arguments[] = {TorvicElementClass<K>(), TorvicElementClass<V>()};
        return torvic_class_inflate(TorvicClassOf<Dictionary_2>(), arguments, 2);
    }
    static TorvicClass* EntryClass()
    {
        static TorvicClass* entry = []
        {
            TorvicClass* klass = torvic_class_define(
                Class()->image, "", "Entry", TorvicClassOf<ValueType>(),
                kTorvicTypeNestedPrivate | kTorvicTypeSealed | kTorvicTypeSequentialLayout, Class());
            klass->instanceSize = static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(Entry));
            TorvicClassBuilder<Entry> builder(klass);
            builder.Field("hashCode", &Entry::hashCode, kTorvicFieldPrivate);
            builder.Field("next", &Entry::next, kTorvicFieldPrivate);
            builder.Field("key", &Entry::key, kTorvicFieldPrivate);
            builder.Field("value", &Entry::value, kTorvicFieldPrivate);
            return klass;
        }();
        return entry;
    }
    static Dictionary* New()
    {
        Dictionary* dictionary = reinterpret_cast<Dictionary*>(torvic_object_new(Class()));
        if (dictionary == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        dictionary->freeList = -1;
        return dictionary;
    }

    bool TryGetValue(K key, V& value)
    {
        const int32_t i = FindEntry(key);
        value = i >= 0 ? EntryAt(i).value : V{};
        return i >= 0;
    }
    V get_Item(K key)
    {
        const int32_t i = FindEntry(key);
        if (i < 0)
            TorvicThrow(TorvicClassOf<KeyNotFoundException>(), nullptr);
        return EntryAt(i).value;
    }
    void set_Item(K key, V value) { Insert(key, value, false); }
    void Add(K key, V value) { Insert(key, value, true); }
    bool ContainsKey(K key) { return FindEntry(key) >= 0; }
    bool Remove(K key)
    {
        CheckKey(key);
        if (buckets == nullptr)
            return false;
        const int32_t hash = TorvicHashCode(key) & 0x7FFFFFFF;
        int32_t* bucket = &BucketAt(hash % BucketCount());
        for (int32_t last = -1, i = *bucket - 1; i >= 0; last = i, i = EntryAt(i).next)
        {
            Entry& entry = EntryAt(i);
            if (entry.hashCode == hash && TorvicEquals(entry.key, key))
            {
                if (last < 0)
                    *bucket = entry.next + 1;
                else
                    EntryAt(last).next = entry.next;
                entry = Entry{-1, freeList, K{}, V{}};
                freeList = i;
                ++freeCount;
                ++version;
                return true;
            }
        }
        return false;
    }
    // Each live entry's key and value in the order a .NET enumerator visits them (entry order);
    // System.InvalidOperationException when the visit changes the dictionary.
    template <class Visit> void ForEachEntry(Visit visit)
    {
        const int32_t expected = version;
        for (int32_t i = 0; i < count; ++i)
        {
            if (EntryAt(i).hashCode < 0)
                continue;
            Entry entry = EntryAt(i);
            visit(entry.key, entry.value);
            if (version != expected)
                TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                            "Collection was modified; enumeration operation may not execute.");
        }
    }
    void Clear()
    {
        for (int32_t i = 0; i < BucketCount(); ++i)
            BucketAt(i) = 0;
        for (int32_t i = 0; i < count; ++i)
            EntryAt(i) = Entry{};
        count = freeCount = 0;
        freeList = -1;
        ++version;
    }

  private:
    // Buckets hold entry index + 1 (0: empty); entries chain through next (-1 ends).
    int32_t BucketCount() { return buckets == nullptr ? 0 : static_cast<int32_t>(buckets->length); }
    int32_t& BucketAt(int32_t i) { return TorvicArrayAt(reinterpret_cast<TorvicArrayOf<int32_t>*>(buckets), i); }
    Entry& EntryAt(int32_t i) { return TorvicArrayAt(reinterpret_cast<TorvicArrayOf<Entry>*>(entries), i); }
    static void CheckKey(const K& key)
    {
        if constexpr (kTorvicIsReference<K>)
            if (key == nullptr)
                TorvicRaiseArgumentNull("key");
    }
    int32_t FindEntry(const K& key)
    {
        CheckKey(key);
        if (buckets == nullptr)
            return -1;
        const int32_t hash = TorvicHashCode(key) & 0x7FFFFFFF;
        for (int32_t i = BucketAt(hash % BucketCount()) - 1; i >= 0; i = EntryAt(i).next)
            if (EntryAt(i).hashCode == hash && TorvicEquals(EntryAt(i).key, key))
                return i;
        return -1;
    }
    void Resize(int32_t size)
    {
        TorvicArray* newBuckets = reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<int32_t>(size));
        TorvicArray* newEntries = torvic_array_new(EntryClass(), static_cast<uint64_t>(size));
        if (newEntries == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        auto* entryArray = reinterpret_cast<TorvicArrayOf<Entry>*>(newEntries);
        for (int32_t i = 0; i < count; ++i)
            TorvicArrayAt(entryArray, i) = EntryAt(i);
        buckets = newBuckets;
        entries = newEntries;
        for (int32_t i = 0; i < count; ++i)
        {
            Entry& entry = EntryAt(i);
            if (entry.hashCode < 0)
                continue;
            int32_t& bucket = BucketAt(entry.hashCode % size);
            entry.next = bucket - 1;
            bucket = i + 1;
        }
    }
    void Insert(const K& key, const V& value, bool add)
    {
        CheckKey(key);
        if (buckets == nullptr)
            Resize(3);
        const int32_t hash = TorvicHashCode(key) & 0x7FFFFFFF;
        for (int32_t i = BucketAt(hash % BucketCount()) - 1; i >= 0; i = EntryAt(i).next)
            if (EntryAt(i).hashCode == hash && TorvicEquals(EntryAt(i).key, key))
            {
                if (add)
                    TorvicThrow(TorvicClassOf<ArgumentException>(),
                                "An item with the same key has already been added.");
                EntryAt(i).value = value;
                ++version;
                return;
            }
        int32_t index;
        if (freeCount > 0)
        {
            index = freeList;
            freeList = EntryAt(index).next;
            --freeCount;
        }
        else
        {
            if (count == BucketCount())
                Resize(count * 2 + 1);
            index = count++;
        }
        int32_t& bucket = BucketAt(hash % BucketCount());
        EntryAt(index) = Entry{hash, bucket - 1, key, value};
        bucket = index + 1;
        ++version;
    }
};
} // namespace Managed::System::Collections::Generic
