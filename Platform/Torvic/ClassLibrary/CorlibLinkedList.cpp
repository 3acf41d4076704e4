// The generic LinkedList<T> and LinkedListNode<T> definitions.
#include "Platform/Torvic/ClassLibrary/CorlibLinkedList.h"

namespace Managed::System::Collections::Generic
{
namespace
{
using T0 = TorvicGenericParameter<0>*;
using ListDefinition = LinkedList<T0>;
using NodeDefinition = LinkedListNode<T0>;
} // namespace

// Describes the list once, over the placeholder element type. LinkedList<T>::Class inflates this
// class with the real element class, so the field positions recorded here have to hold for every
// T.
TORVIC_CLASS(kTorvicCorlib, ListDefinition, Object, "System.Collections.Generic", "LinkedList`1",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    // Marks the class as the open definition, which the inflated classes point back to through
    // genericDefinition.
    SetGenericDefinition();
    Field("head", &ListDefinition::head, kTorvicFieldPrivate);
    Field("count", &ListDefinition::count, kTorvicFieldPrivate);
    Field("version", &ListDefinition::version, kTorvicFieldPrivate);
    // The constructor body is empty and New does not run it: an empty list relies on new objects
    // starting zeroed, with a null head and a count of 0.
    Constructor<&ListDefinition::Construct>();
    Method<&ListDefinition::get_Count>("get_Count", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&ListDefinition::get_First>("get_First", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&ListDefinition::get_Last>("get_Last", kTorvicMethodPublic | kTorvicMethodSpecialName);
    // Taking the address works while the name has a single function; an overload of AddLast would
    // make it ambiguous.
    Method<&ListDefinition::AddLast>("AddLast");
    Method<&ListDefinition::Remove>("Remove");
    Method<&ListDefinition::Clear>("Clear");
}

// No constructor is described for nodes: AddLast creates them and sets their list, links and item
// together.
TORVIC_CLASS(kTorvicCorlib, NodeDefinition, Object, "System.Collections.Generic", "LinkedListNode`1",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    SetGenericDefinition();
    Field("list", &NodeDefinition::list, kTorvicFieldPrivate);
    Field("next", &NodeDefinition::next, kTorvicFieldPrivate);
    Field("prev", &NodeDefinition::prev, kTorvicFieldPrivate);
    Field("item", &NodeDefinition::item, kTorvicFieldPrivate);
    Method<&NodeDefinition::get_List>("get_List", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&NodeDefinition::get_Next>("get_Next", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&NodeDefinition::get_Previous>("get_Previous", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&NodeDefinition::get_Value>("get_Value", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::System::Collections::Generic
