#pragma once
// VorunEngine.UI.ListBackedSet<T>: unique items in a list plus an item-to-position table, with
// constant-time membership, position lookup and removal (the last item moves into the gap, so
// removal reorders). Read by position only: enumerating raises. Main thread; no locking.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibListSort.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"

namespace Managed::VorunEngine::UI
{
// One layout for every T; T is a reference type.
struct ListBackedSet_1 : System::Object
{
    System::Collections::Generic::List_1* items;
    System::Collections::Generic::Dictionary_2* positions;

    int32_t get_Count() { return items->_size; }
    bool get_IsReadOnly() { return false; }
    // System.NotSupportedException: the set decides positions itself.
    void Insert(int32_t index, System::Object* item);
    // System.NotImplementedException.
    System::Object* GetEnumerator();

    // The interface members over the shared reference form (ListBackedSet<System.Object>).
    void AddItem(System::Object* item);
    bool RemoveItem(System::Object* item);
    bool ContainsItem(System::Object* item);
    int32_t IndexOfItem(System::Object* item);
    System::Object* GetItem(int32_t index);
    void SetItem(int32_t index, System::Object* value);
    void RemoveItemAt(int32_t index);
    void ClearItems();
    void CopyItemsTo(TorvicArrayOf<System::Object*>* array, int32_t arrayIndex);
    bool AddIfAbsentItem(System::Object* item);
    void RemoveAllItems(System::Predicate_1* match);
    void SortItems(System::Comparison_1* comparison);
    void Construct();
};

template <class T> struct ListBackedSet : ListBackedSet_1
{
    using Items = System::Collections::Generic::List<T>;
    using Positions = System::Collections::Generic::Dictionary<T, int32_t>;

    static TorvicClass* Class()
    {
        TorvicClass* argument = System::Collections::Generic::TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<ListBackedSet_1>(), &argument, 1);
    }
    static ListBackedSet* New()
    {
        auto* set = reinterpret_cast<ListBackedSet*>(torvic_object_new(Class()));
        if (set == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        set->Construct();
        return set;
    }
    void Construct()
    {
        items = Items::New();
        positions = Positions::New();
    }

    Items* ItemList() { return static_cast<Items*>(items); }
    Positions* PositionTable() { return static_cast<Positions*>(positions); }

    // A null item raises System.ArgumentNullException, one already present
    // System.ArgumentException; either way the set is unchanged.
    void Add(T item)
    {
        PositionTable()->Add(item, ItemList()->get_Count());
        ItemList()->Add(item);
    }
    bool AddIfAbsent(T item)
    {
        if (PositionTable()->ContainsKey(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        int32_t position;
        if (!PositionTable()->TryGetValue(item, position))
            return false;
        RemoveAt(position);
        return true;
    }
    bool Contains(T item) { return PositionTable()->ContainsKey(item); }
    int32_t IndexOf(T item)
    {
        int32_t position;
        return PositionTable()->TryGetValue(item, position) ? position : -1;
    }
    T get_Item(int32_t index) { return ItemList()->get_Item(index); }
    // A value held at another position raises System.ArgumentException, a null value
    // System.ArgumentNullException; either way the set is unchanged. The same value is kept.
    void set_Item(int32_t index, T value)
    {
        T old = ItemList()->get_Item(index);
        if (System::Collections::Generic::TorvicEquals(old, value))
            PositionTable()->Remove(old);
        PositionTable()->Add(value, index);
        if (!System::Collections::Generic::TorvicEquals(old, value))
            PositionTable()->Remove(old);
        ItemList()->set_Item(index, value);
    }
    void RemoveAt(int32_t index)
    {
        T item = ItemList()->get_Item(index);
        PositionTable()->Remove(item);
        const int32_t last = ItemList()->get_Count() - 1;
        if (index != last)
        {
            T moved = ItemList()->get_Item(last);
            ItemList()->set_Item(index, moved);
            PositionTable()->set_Item(moved, index);
        }
        ItemList()->RemoveAt(last);
    }
    // System.NullReferenceException for a null predicate on a set that is not empty.
    void RemoveAll(System::Predicate_1* match)
    {
        int32_t i = 0;
        while (i < get_Count())
        {
            if (match == nullptr)
                TorvicRaiseNullReference();
            T item = ItemList()->get_Item(i);
            if (System::TorvicCallPredicate(match, item))
                Remove(item);
            else
                ++i;
        }
    }
    // Unstable; positions follow the sorted order.
    void Sort(System::Comparison_1* comparison)
    {
        System::Collections::Generic::TorvicSortList(ItemList(), comparison);
        for (int32_t i = 0; i < get_Count(); ++i)
            PositionTable()->set_Item(ItemList()->get_Item(i), i);
    }
    void Clear()
    {
        ItemList()->Clear();
        PositionTable()->Clear();
    }
    // The class library list's copy: System.ArgumentNullException for a null array,
    // System.ArgumentException when the items do not fit from arrayIndex.
    void CopyTo(TorvicArrayOf<T>* array, int32_t arrayIndex)
    {
        if (array == nullptr)
            TorvicRaiseArgumentNull("array");
        if (arrayIndex < 0 || TorvicArrayLength(array) - arrayIndex < get_Count())
            TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                        "Destination array was not long enough. Check destIndex and length, and the array's lower "
                        "bounds.");
        for (int32_t i = 0; i < get_Count(); ++i)
            TorvicArrayAt(array, arrayIndex + i) = ItemList()->get_Item(i);
    }
};
} // namespace Managed::VorunEngine::UI
