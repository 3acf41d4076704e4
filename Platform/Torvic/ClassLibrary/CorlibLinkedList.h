#pragma once
// System.Collections.Generic.LinkedList<T> and LinkedListNode<T>: a circular doubly linked list
// whose head's `prev` is the last node. Only reference-type elements: every T then shares the
// definitions' layouts (over T0) and code, and instances belong to the inflated classes. A node
// that was removed keeps its value but no list, successor or predecessor. Not locked.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::System::Collections::Generic
{
template <class T> struct LinkedList;

template <class T> struct LinkedListNode : Object
{
    static_assert(kTorvicIsReference<T>, "linked lists hold references only");

    LinkedList<T>* list;
    LinkedListNode* next;
    LinkedListNode* prev;
    T item;

    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<LinkedListNode<TorvicGenericParameter<0>*>>(), &argument, 1);
    }

    LinkedList<T>* get_List() { return list; }
    // Null after the last node, and for a removed node.
    LinkedListNode* get_Next() { return next == nullptr || next == list->head ? nullptr : next; }
    // Null before the first node, and for a removed node.
    LinkedListNode* get_Previous() { return prev == nullptr || this == list->head ? nullptr : prev; }
    T get_Value() { return item; }
};

template <class T> struct LinkedList : Object
{
    using Node = LinkedListNode<T>;

    Node* head;
    int32_t count;
    int32_t version;

    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<LinkedList<TorvicGenericParameter<0>*>>(), &argument, 1);
    }
    static LinkedList* New()
    {
        auto* list = reinterpret_cast<LinkedList*>(torvic_object_new(Class()));
        if (list == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        return list;
    }

    void Construct() {}
    int32_t get_Count() { return count; }
    Node* get_First() { return head; }
    Node* get_Last() { return head == nullptr ? nullptr : head->prev; }

    // A new node holding the value, after the last one.
    Node* AddLast(T value)
    {
        auto* node = reinterpret_cast<Node*>(torvic_object_new(Node::Class()));
        if (node == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        node->list = this;
        node->item = value;
        if (head == nullptr)
        {
            node->next = node;
            node->prev = node;
            head = node;
        }
        else
        {
            node->next = head;
            node->prev = head->prev;
            head->prev->next = node;
            head->prev = node;
        }
        ++count;
        ++version;
        return node;
    }
    // System.ArgumentNullException for null, System.InvalidOperationException for a node of
    // another list or one already removed.
    void Remove(Node* node)
    {
        if (node == nullptr)
            TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.");
        if (node->list != this)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                        "The LinkedList node does not belong to current LinkedList.");
        if (node->next == node)
            head = nullptr;
        else
        {
            node->next->prev = node->prev;
            node->prev->next = node->next;
            if (head == node)
                head = node->next;
        }
        node->list = nullptr;
        node->next = nullptr;
        node->prev = nullptr;
        --count;
        ++version;
    }
    void Clear()
    {
        while (head != nullptr)
            Remove(head);
    }
};
} // namespace Managed::System::Collections::Generic
