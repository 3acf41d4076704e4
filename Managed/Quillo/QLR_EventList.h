#pragma once
// Quillo.QLR_EventList and its forms `1, `2 and `3: a multicast list of handlers taking none to
// three arguments. Subscribing twice keeps one entry; handlers compare as delegates do (the same
// method on the same target). A raise walks the entries as they are at each step: a handler added
// meanwhile is reached, one that removes itself ends the walk, and a handler's exception leaves
// the raise. Main thread; not locked.
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibLinkedList.h"

namespace Managed::Quillo
{
// A... are the handlers' argument types; over TorvicGenericParameter<k>* the form's definition.
template <class... A> struct QLR_EventListOf : System::Object
{
    using Handler = System::MulticastDelegate;
    using Handlers = System::Collections::Generic::LinkedList<Handler*>;
    using Entry = System::Collections::Generic::LinkedListNode<Handler*>;
    using Index = System::Collections::Generic::Dictionary<Handler*, Entry*>;

    Handlers* handlers;
    Index* handlerIndex;

    // The class of this list over the arguments, inflated from the form's definition.
    static TorvicClass* Class()
    {
        if constexpr (sizeof...(A) == 0)
            return TorvicClassOf<QLR_EventListOf>();
        else
        {
            TorvicClass* arguments[] = {System::Collections::Generic::TorvicElementClass<A>()...};
            return torvic_class_inflate(TorvicClassOf<Definition>(), arguments, sizeof...(A));
        }
    }
    static QLR_EventListOf* New()
    {
        auto* list = reinterpret_cast<QLR_EventListOf*>(torvic_object_new(Class()));
        if (list == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        list->Construct();
        return list;
    }

    void Construct()
    {
        handlers = Handlers::New();
        handlerIndex = Index::New();
    }
    // System.ArgumentNullException for null, before anything changes.
    void Subscribe(Handler* handler)
    {
        if (handlerIndex->ContainsKey(handler))
            return;
        handlerIndex->Add(handler, handlers->AddLast(handler));
    }
    void Unsubscribe(Handler* handler)
    {
        Entry* entry = nullptr;
        if (!handlerIndex->TryGetValue(handler, entry))
            return;
        handlerIndex->Remove(handler);
        handlers->Remove(entry);
    }
    void Raise(A... arguments)
    {
        for (Entry* entry = handlers->get_First(); entry != nullptr; entry = entry->get_Next())
            System::TorvicInvokeDelegate(entry->get_Value(), arguments...);
    }

  private:
    template <int... K>
    static auto DefinitionOver(std::integer_sequence<int, K...>) -> QLR_EventListOf<TorvicGenericParameter<K>*...>;
    using Definition = decltype(DefinitionOver(std::make_integer_sequence<int, sizeof...(A)>()));
};

using QLR_EventList = QLR_EventListOf<>;
} // namespace Managed::Quillo
