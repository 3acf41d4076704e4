#pragma once
// The typed serializable events VorunEvent`1 to `4, their typed listener calls and callback
// types, and the fixed-argument call. Each is one template over its argument types: over
// TorvicGenericParameter<k>* it is the generic definition, whose code serves every reference type
// at position k; value-type arguments run instances of their own (listed where the classes are
// declared). Main thread, as the argument-less event.
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <tuple>
#include <utility>
#include <vector>

namespace Managed::VorunEngine::Events
{
// The generic definition of a template of N arguments: the template over T0 ... T(N-1).
template <template <class...> class C, class Positions> struct OpenTemplate;
template <template <class...> class C, size_t... I> struct OpenTemplate<C, std::index_sequence<I...>>
{
    using Type = C<TorvicGenericParameter<static_cast<int>(I)>*...>;
};
template <template <class...> class C, size_t N>
using GenericDefinitionOf = typename OpenTemplate<C, std::make_index_sequence<N>>::Type;

// The arguments of the instance of `definition` that `klass` is or derives from; empty when none.
const std::vector<TorvicClass*>& ClosedArgumentsOf(const TorvicClass* klass, const TorvicClass* definition);
// The instance of `definition` over `arguments`, or the definition when they do not fit it.
TorvicClass* InstanceOver(TorvicClass* definition, const std::vector<TorvicClass*>& arguments);

template <class T> System::Object* BoxArgument(T value)
{
    if constexpr (kTorvicIsReference<T>)
        return reinterpret_cast<System::Object*>(value);
    else
        return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// An element of an untyped argument array as T: a value type unboxed (null raises
// System.NullReferenceException), a reference cast (null stays null).
template <class T> T UnboxArgument(System::Object* element)
{
    if constexpr (kTorvicIsReference<T>)
        return reinterpret_cast<T>(element);
    else
    {
        if (element == nullptr)
            TorvicRaiseNullReference();
        return *static_cast<T*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(element)));
    }
}

// A callback with these arguments and without result.
template <class... T> struct ListenerDelegateOf : System::MulticastDelegate
{
    void Invoke(T... arguments) { System::TorvicInvokeDelegate(this, arguments...); }
    // The instance of the definition over the arguments' classes (the declared one for value
    // types), which fields and parameters of this type name.
    static TorvicClass* Class()
    {
        return InstanceOver(TorvicClassOf<GenericDefinitionOf<ListenerDelegateOf, sizeof...(T)>>(),
                            {System::Collections::Generic::TorvicElementClass<T>()...});
    }
};

// The runtime call of a callback with these arguments.
template <class... T> struct ListenerCallOf : ListenerCallBase
{
    using Callback = ListenerDelegateOf<T...>;
    Callback* m_Callback;

    void Construct(System::Object* target, System::Reflection::MethodInfo* method)
    {
        ListenerCallBase::Construct(target, method);
        AddCallback(static_cast<Callback*>(BindCallback(CallbackClassOf(klass), target, method)));
    }
    void Construct(Callback* callback)
    {
        ListenerCallBase::Construct();
        AddCallback(callback);
    }
    void AddCallback(Callback* callback) { SwapCallback(m_Callback, CallbackClassOf(klass), callback, true); }
    void RemoveCallback(Callback* callback) { SwapCallback(m_Callback, CallbackClassOf(klass), callback, false); }
    // The untyped path: the array's length and element types are checked, in argument order,
    // before the liveness test.
    void Invoke(CallArguments* arguments)
    {
        CheckArgumentCount(arguments, static_cast<int32_t>(sizeof...(T)));
        CheckArguments(arguments, std::index_sequence_for<T...>{});
        if (TargetPermitsCall(m_Callback))
            InvokeUnboxed(arguments, std::index_sequence_for<T...>{});
    }
    void Invoke(T... arguments)
    {
        if (TargetPermitsCall(m_Callback))
            m_Callback->Invoke(arguments...);
    }
    bool Find(System::Object* target, System::Reflection::MethodInfo* method)
    {
        return CallbackMatches(m_Callback, target, method);
    }

  private:
    // The class of argument I: a value type is its own; a reference type is this instance's.
    template <size_t I> TorvicClass* ArgumentClass()
    {
        using A = std::tuple_element_t<I, std::tuple<T...>>;
        if constexpr (!kTorvicIsReference<A>)
            return TorvicClassOf<A>();
        else
        {
            const std::vector<TorvicClass*>& arguments = klass->genericArguments;
            return I < arguments.size() ? arguments[I] : TorvicClassOf<System::Object>();
        }
    }
    template <size_t... I> void CheckArguments(CallArguments* arguments, std::index_sequence<I...>)
    {
        (CheckArgumentType(ArgumentClass<I>(), TorvicArrayAt(arguments, I)), ...);
    }
    template <size_t... I> void InvokeUnboxed(CallArguments* arguments, std::index_sequence<I...>)
    {
        // Braces convert the elements in argument order.
        std::tuple<T...> values{UnboxArgument<T>(TorvicArrayAt(arguments, I))...};
        m_Callback->Invoke(std::get<I>(values)...);
    }
};

// A call that passes its fixed value whichever way an event reaches it.
template <class T> struct CachedListenerCallOf : ListenerCallOf<T>
{
    T m_FixedValue;

    void Construct(VorunEngine::Object* target, System::Reflection::MethodInfo* method, T value)
    {
        ListenerCallOf<T>::Construct(target, method);
        m_FixedValue = value;
    }
    void Invoke(CallArguments*) { ListenerCallOf<T>::Invoke(m_FixedValue); }
    void Invoke(T) { ListenerCallOf<T>::Invoke(m_FixedValue); }
};

// The event whose invoke passes these arguments to every listener.
template <class... T> struct VorunEventOf : VorunEventBase
{
    using Call = ListenerCallOf<T...>;
    using Callback = ListenerDelegateOf<T...>;
    static constexpr size_t kArity = sizeof...(T);
    CallArguments* m_ArgumentArray;

    void Construct()
    {
        m_ArgumentArray = nullptr;
        VorunEventBase::Construct();
    }
    void AddListener(Callback* callback) { AppendAddedCall(WrapCallback(callback)); }
    // System.NullReferenceException for a null callback.
    void RemoveListener(Callback* callback)
    {
        if (callback == nullptr)
            TorvicRaiseNullReference();
        VorunEventBase::RemoveListener(callback->m_target, DelegateUtility::GetMethodInfo(callback));
    }
    // Typed calls over the same arguments get them directly; argument-less calls none; any other
    // call the argument array, refilled (value types boxed anew) before each such call.
    void Invoke(T... arguments)
    {
        CallList* calls = CollectCallsForInvoke();
        const std::vector<TorvicClass*>& own = ClosedArgumentsOf(klass, EventDefinition());
        for (int32_t i = 0; i < calls->get_Count(); ++i)
        {
            ListenerCallBase* call = calls->get_Item(i);
            if (call != nullptr && ClosedArgumentsOf(call->klass, CallDefinition()) == own && !own.empty())
            {
                if constexpr (kArity == 1)
                    TorvicCallVirtual<static_cast<void (Call::*)(T...)>(&Call::Invoke)>(static_cast<Call*>(call),
                                                                                        arguments...);
                else
                    static_cast<Call*>(call)->Invoke(arguments...);
                continue;
            }
            if (call != nullptr && torvic_class_has_parent(call->klass, TorvicClassOf<ListenerCall>()))
            {
                static_cast<ListenerCall*>(call)->Invoke();
                continue;
            }
            if (m_ArgumentArray == nullptr)
                m_ArgumentArray =
                    System::Collections::Generic::TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(kArity));
            int64_t k = 0;
            ((TorvicArrayAt(m_ArgumentArray, k++) = BoxArgument(arguments)), ...);
            if (call == nullptr)
                TorvicRaiseNullReference();
            TorvicCallVirtual<&ListenerCallBase::Invoke>(call, m_ArgumentArray);
        }
    }
    static ListenerCallBase* WrapCallback(Callback* callback)
    {
        TorvicClass* callClass = CallDefinition();
        if (callback != nullptr)
            callClass = InstanceOver(callClass, ClosedArgumentsOf(callback->klass, CallbackDefinition()));
        else if constexpr (!(kTorvicIsReference<T> || ...))
            callClass = TorvicClassOf<Call>();
        auto* call = NewCall(callClass);
        call->Construct(callback);
        return call;
    }
    System::Reflection::MethodInfo* FindEventMethod(TorvicString* name, System::Object* target)
    {
        const std::vector<TorvicClass*>& own = ClosedArgumentsOf(klass, EventDefinition());
        return LookUpInstanceMethod(target, name, TypeListOf(own.data(), own.size()));
    }
    ListenerCallBase* CreateCall(System::Object* target, System::Reflection::MethodInfo* method)
    {
        auto* call = NewCall(InstanceOver(CallDefinition(), ClosedArgumentsOf(klass, EventDefinition())));
        call->Construct(target, method);
        return call;
    }

  private:
    static TorvicClass* EventDefinition() { return TorvicClassOf<GenericDefinitionOf<VorunEventOf, kArity>>(); }
    static TorvicClass* CallDefinition() { return TorvicClassOf<GenericDefinitionOf<ListenerCallOf, kArity>>(); }
    static TorvicClass* CallbackDefinition()
    {
        return TorvicClassOf<GenericDefinitionOf<ListenerDelegateOf, kArity>>();
    }
    static Call* NewCall(TorvicClass* callClass)
    {
        auto* call = reinterpret_cast<Call*>(torvic_object_new(callClass));
        if (call == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        return call;
    }
};
} // namespace Managed::VorunEngine::Events
