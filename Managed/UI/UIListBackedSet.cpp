#include "Managed/UI/UIListBackedSet.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using SharedSet = ListBackedSet<System::Object*>;
SharedSet* AsShared(ListBackedSet_1* set) { return static_cast<SharedSet*>(set); }
} // namespace

void ListBackedSet_1::Insert(int32_t, System::Object*)
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(),
                "A list-backed set places its items itself; use Add or AddIfAbsent instead of Insert.");
}

System::Object* ListBackedSet_1::GetEnumerator()
{
    TorvicThrow(TorvicClassOf<System::NotImplementedException>(), nullptr);
}

void ListBackedSet_1::Construct() { AsShared(this)->Construct(); }
void ListBackedSet_1::AddItem(System::Object* item) { AsShared(this)->Add(item); }
bool ListBackedSet_1::RemoveItem(System::Object* item) { return AsShared(this)->Remove(item); }
bool ListBackedSet_1::ContainsItem(System::Object* item) { return AsShared(this)->Contains(item); }
int32_t ListBackedSet_1::IndexOfItem(System::Object* item) { return AsShared(this)->IndexOf(item); }
System::Object* ListBackedSet_1::GetItem(int32_t index) { return AsShared(this)->get_Item(index); }
void ListBackedSet_1::SetItem(int32_t index, System::Object* value) { AsShared(this)->set_Item(index, value); }
void ListBackedSet_1::RemoveItemAt(int32_t index) { AsShared(this)->RemoveAt(index); }
void ListBackedSet_1::ClearItems() { AsShared(this)->Clear(); }
void ListBackedSet_1::CopyItemsTo(TorvicArrayOf<System::Object*>* array, int32_t arrayIndex)
{
    AsShared(this)->CopyTo(array, arrayIndex);
}
bool ListBackedSet_1::AddIfAbsentItem(System::Object* item) { return AsShared(this)->AddIfAbsent(item); }
void ListBackedSet_1::RemoveAllItems(System::Predicate_1* match) { AsShared(this)->RemoveAll(match); }
void ListBackedSet_1::SortItems(System::Comparison_1* comparison) { AsShared(this)->Sort(comparison); }

TORVIC_CLASS(kUIAssembly, ListBackedSet_1, System::Object, "VorunEngine.UI", "ListBackedSet`1", kUIClass)
{
    SetGenericDefinition();
    Implements<System::Collections::Generic::IList_1>();
    Implements<System::Collections::Generic::ICollection_1>();
    Implements<System::Collections::Generic::IEnumerable_1>();
    Implements<System::Collections::IEnumerable>();
    Field("items", &ListBackedSet_1::items, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("positions", &ListBackedSet_1::positions, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Constructor<&ListBackedSet_1::Construct>();
    Virtual<&ListBackedSet_1::AddItem>("Add");
    Method<&ListBackedSet_1::AddIfAbsentItem>("AddIfAbsent");
    Virtual<&ListBackedSet_1::RemoveItem>("Remove");
    Virtual<&ListBackedSet_1::ContainsItem>("Contains");
    Virtual<&ListBackedSet_1::IndexOfItem>("IndexOf");
    Virtual<&ListBackedSet_1::GetItem>("get_Item");
    Virtual<&ListBackedSet_1::SetItem>("set_Item");
    Virtual<&ListBackedSet_1::RemoveItemAt>("RemoveAt");
    Method<&ListBackedSet_1::RemoveAllItems>("RemoveAll");
    Method<&ListBackedSet_1::SortItems>("Sort");
    Virtual<&ListBackedSet_1::ClearItems>("Clear");
    Virtual<&ListBackedSet_1::get_Count>("get_Count");
    Virtual<&ListBackedSet_1::get_IsReadOnly>("get_IsReadOnly");
    Virtual<&ListBackedSet_1::CopyItemsTo>("CopyTo");
    Virtual<&ListBackedSet_1::Insert>("Insert");
    Virtual<&ListBackedSet_1::GetEnumerator>("GetEnumerator");
}
} // namespace Managed::VorunEngine::UI
