#pragma once
// VorunEngine.UI.InstancePool<T>: a stack of reusable objects, the most recently given back on
// top, with optional callbacks on handing out and on taking back. It never destroys an element.
// Main thread; no locking.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Platform/Torvic/ClassLibrary/CorlibStack.h"

#include <type_traits>

namespace Managed::VorunEngine::UI
{
// One layout for every T. The callbacks are VorunEngine.Events.ListenerDelegate<T>.
struct InstancePool_1 : System::Object
{
    using OpenCallback = Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;

    System::Collections::Generic::Stack_1* stack;
    OpenCallback* onGet;
    OpenCallback* onRelease;
    int32_t totalCreated;

    int32_t get_totalCreated() { return totalCreated; }
    int32_t get_idleCount() { return stack->get_Count(); }
    int32_t get_inUseCount() { return totalCreated - get_idleCount(); }
    // Logs the error of an element given back twice in a row.
    static void ReportRepeatedRelease();

  protected:
    // The shared code's element: the type argument of this pool's class, and a new object of it
    // run through its (or its nearest base's) parameterless constructor.
    TorvicClass* SharedElementClass();
    static System::Object* NewSharedElement(TorvicClass* elementClass);
};

// T: a pointer to a reference type with a parameterless constructor (New, else Construct). Over
// TorvicGenericParameter<0>* it is the code every reference-type instance shares: the element
// class then comes from the pool's own class, and elements are made by their ".ctor".
template <class T> struct InstancePool : InstancePool_1
{
    using Layout = std::remove_pointer_t<T>;
    using Stack = System::Collections::Generic::Stack<T>;
    using Callback = Events::ListenerDelegateOf<T>;
    static constexpr bool kShared = TorvicIsGenericParameter<Layout>::value;

    static TorvicClass* Class()
    {
        TorvicClass* argument = System::Collections::Generic::TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<InstancePool_1>(), &argument, 1);
    }
    // VorunEngine.Events.ListenerDelegate<T>.
    static TorvicClass* CallbackClass()
    {
        TorvicClass* argument = System::Collections::Generic::TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<OpenCallback>(), &argument, 1);
    }
    static InstancePool* New(Callback* getCallback, Callback* releaseCallback)
    {
        auto* pool = reinterpret_cast<InstancePool*>(torvic_object_new(Class()));
        if (pool == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        pool->Construct(getCallback, releaseCallback);
        return pool;
    }
    // The stack comes first, as the field initialiser runs before the base constructor.
    void Construct(Callback* getCallback, Callback* releaseCallback)
    {
        stack = Stack::New(ElementClass());
        onGet = reinterpret_cast<OpenCallback*>(getCallback);
        onRelease = reinterpret_cast<OpenCallback*>(releaseCallback);
    }

    T Get()
    {
        T element;
        if (Elements()->get_Count() == 0)
        {
            element = NewElement();
            ++totalCreated;
        }
        else
            element = Elements()->Pop();
        if (onGet != nullptr)
            reinterpret_cast<Callback*>(onGet)->Invoke(element);
        return element;
    }
    // Only an immediate repetition is caught: it is logged, and the element is still taken back.
    void Release(T element)
    {
        if (Elements()->get_Count() > 0 && Elements()->Peek() == element)
            ReportRepeatedRelease();
        if (onRelease != nullptr)
            reinterpret_cast<Callback*>(onRelease)->Invoke(element);
        Elements()->Push(element);
    }

  private:
    Stack* Elements() { return static_cast<Stack*>(stack); }
    TorvicClass* ElementClass()
    {
        if constexpr (kShared)
            return SharedElementClass();
        else
            return System::Collections::Generic::TorvicElementClass<T>();
    }
    T NewElement()
    {
        if constexpr (kShared)
            return reinterpret_cast<T>(NewSharedElement(ElementClass()));
        else if constexpr (requires { Layout::New(); })
            return Layout::New();
        else
        {
            T element = reinterpret_cast<T>(torvic_object_new(ElementClass()));
            if (element == nullptr)
                TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
            if constexpr (requires { element->Construct(); })
                element->Construct();
            return element;
        }
    }
};
} // namespace Managed::VorunEngine::UI
