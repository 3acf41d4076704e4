#pragma once
// The one way to write a managed class in C++. See README.md in this folder.
//
// A managed class is a C++ layout struct (reference types derive from their managed base's
// layout, so the 16-byte header comes first; value types are plain structs) plus one
// TORVIC_CLASS block that names it and describes its members. Methods are the struct's own
// member functions (instance methods) or static functions; their parameter and return types
// come from the C++ signature.
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicException.h"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// ---- layouts ------------------------------------------------------------------------------
// A reference to a managed array of T: only its pointer is used (it points at a TorvicArray).
template <class T> struct TorvicArrayOf
{
    TorvicArrayOf() = delete;
};

template <class T> struct TorvicIsArrayRef : std::false_type
{
};
template <class T> struct TorvicIsArrayRef<TorvicArrayOf<T>> : std::true_type
{
    using Element = T;
};

// The generic parameter at a position of the class being described, in signatures and fields:
// `TorvicGenericParameter<0>*` is T0. Code written over it serves every reference-type argument
// there; value-type arguments need instances of their own (TorvicClassBuilder::GenericInstance).
template <int Position> struct TorvicGenericParameter : TorvicObject
{
};
template <class T> struct TorvicIsGenericParameter : std::false_type
{
};
template <int Position> struct TorvicIsGenericParameter<TorvicGenericParameter<Position>> : std::true_type
{
    static constexpr int kPosition = Position;
};

// Pointer types that are managed references (passed as the object itself).
template <class P>
inline constexpr bool
    kTorvicIsReference = std::is_pointer_v<P> &&
                         (std::is_base_of_v<TorvicObject, std::remove_cv_t<std::remove_pointer_t<P>>> ||
                          std::is_same_v<std::remove_cv_t<std::remove_pointer_t<P>>, TorvicString> ||
                          std::is_same_v<std::remove_cv_t<std::remove_pointer_t<P>>, TorvicArray> ||
                          TorvicIsArrayRef<std::remove_cv_t<std::remove_pointer_t<P>>>::value);

// The class record of a layout type, set when the runtime builds its images.
template <class T> inline TorvicClass* g_TorvicClass = nullptr;
template <class T> TorvicClass* TorvicClassOf() { return g_TorvicClass<std::remove_cv_t<T>>; }
// The method record of a compiled method.
template <auto F> inline TorvicMethod* g_TorvicMethod = nullptr;
template <auto F> const TorvicMethod* TorvicMethodOf() { return g_TorvicMethod<F>; }

// ---- signatures ---------------------------------------------------------------------------
template <class F> struct TorvicSignature;
template <class R, class... P> struct TorvicSignature<R (*)(P...)>
{
    using Self = void;
    using Return = R;
    using Direct = R (*)(P...);
    static constexpr bool kInstance = false;
    static constexpr size_t kCount = sizeof...(P);
};
template <class R, class C, class... P> struct TorvicSignature<R (C::*)(P...)>
{
    using Self = C;
    using Return = R;
    using Direct = R (*)(void*, P...);
    static constexpr bool kInstance = true;
    static constexpr size_t kCount = sizeof...(P);
};
template <class R, class C, class... P> struct TorvicSignature<R (C::*)(P...) const> : TorvicSignature<R (C::*)(P...)>
{
};

// The descriptor of a C++ parameter, field or return type.
const TorvicType* TorvicTypeOfClass(TorvicClass* klass, bool byRef);
TorvicClass* TorvicIntPtrClass();
TorvicClass* TorvicVoidClass();
// The descriptor of the generic parameter at a position (element type Var), one per position.
const TorvicType* TorvicGenericParameterType(int position);
// System.Array: the type of an array reference whose element type the layout leaves open.
TorvicClass* TorvicArrayBaseClass();
template <class T> const TorvicType* TorvicTypeOf()
{
    if constexpr (std::is_void_v<T>)
        return TorvicTypeOfClass(TorvicVoidClass(), false);
    else if constexpr (std::is_lvalue_reference_v<T>)
    {
        const TorvicType* value = TorvicTypeOf<std::remove_reference_t<T>>();
        return TorvicTypeOfClass(value->klass, true);
    }
    else if constexpr (kTorvicIsReference<T>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (TorvicIsArrayRef<Pointee>::value)
        {
            const TorvicType* element = TorvicTypeOf<typename TorvicIsArrayRef<Pointee>::Element>();
            return TorvicTypeOfClass(torvic_array_class_get(element->klass, 1), false);
        }
        else if constexpr (TorvicIsGenericParameter<Pointee>::value)
            return TorvicGenericParameterType(TorvicIsGenericParameter<Pointee>::kPosition);
        else if constexpr (std::is_same_v<Pointee, TorvicArray>)
            return TorvicTypeOfClass(TorvicArrayBaseClass(), false);
        // A typed template over a generic layout (List<T>) names its inflated class.
        else if constexpr (requires {
                               {
                                   Pointee::Class()
                                   } -> std::same_as<TorvicClass*>;
                           })
            return TorvicTypeOfClass(Pointee::Class(), false);
        else
            return TorvicTypeOfClass(TorvicClassOf<Pointee>(), false);
    }
    else if constexpr (std::is_pointer_v<T>)
        return TorvicTypeOfClass(TorvicIntPtrClass(), false);
    else
        return TorvicTypeOfClass(TorvicClassOf<T>(), false);
}

// ---- invocation ---------------------------------------------------------------------------
// Raise the managed exceptions of the runtime's own checks.
[[noreturn]] void TorvicRaiseNullReference();
[[noreturn]] void TorvicRaiseIndexOutOfRange();
[[noreturn]] void TorvicRaiseMissingInternalCall(const char* signature);
[[noreturn]] void TorvicRaiseArgumentNull(const char* parameterName);
// System.MissingMethodException for a call without a body to run (method may be null).
[[noreturn]] void TorvicRaiseMissingMethod(const TorvicMethod* method);
// An invoke that passes no argument array to a method with parameters.
[[noreturn]] void TorvicRaiseParameterCountMismatch();

template <class P> decltype(auto) TorvicUnpackArgument(void* arg)
{
    if constexpr (kTorvicIsReference<P>)
        return static_cast<P>(arg);
    else if constexpr (std::is_lvalue_reference_v<P>)
        return static_cast<P>(*static_cast<std::remove_reference_t<P>*>(arg));
    else
        return static_cast<P>(*static_cast<P*>(arg));
}

template <class R> TorvicObject* TorvicPackResult(R&& result)
{
    using V = std::remove_cvref_t<R>;
    if constexpr (kTorvicIsReference<V>)
        return reinterpret_cast<TorvicObject*>(result);
    else if constexpr (std::is_pointer_v<V>)
        return torvic_value_box(TorvicIntPtrClass(), &result);
    else
        return torvic_value_box(TorvicClassOf<V>(), &result);
}

// Makes the method's compiled function and call wrappers known to stack traces.
void TorvicRegisterCompiledMethod(const TorvicMethod* method);

template <auto F, class Sig> struct TorvicCompiled;
template <auto F, class R, class... P> struct TorvicCompiled<F, R (*)(P...)>
{
    static R Direct(P... p) { return F(std::forward<P>(p)...); }
    static TorvicObject* Invoke(const TorvicMethod*, void*, void** args)
    {
        if (sizeof...(P) != 0 && args == nullptr)
            TorvicRaiseParameterCountMismatch();
        return Call(args, std::index_sequence_for<P...>{});
    }
    template <size_t... I> static TorvicObject* Call(void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            F(TorvicUnpackArgument<P>(args[I])...);
            return nullptr;
        }
        else
            return TorvicPackResult(F(TorvicUnpackArgument<P>(args[I])...));
    }
};
template <auto F, class R, class C, class... P> struct TorvicCompiled<F, R (C::*)(P...)>
{
    static R Direct(void* self, P... p) { return (static_cast<C*>(self)->*F)(std::forward<P>(p)...); }
    static TorvicObject* Invoke(const TorvicMethod*, void* target, void** args)
    {
        if (sizeof...(P) != 0 && args == nullptr)
            TorvicRaiseParameterCountMismatch();
        return Call(static_cast<C*>(target), args, std::index_sequence_for<P...>{});
    }
    template <size_t... I> static TorvicObject* Call(C* self, void** args, std::index_sequence<I...>)
    {
        if (self == nullptr)
            torvic_raise_exception(torvic_get_null_reference_exception(nullptr));
        if constexpr (std::is_void_v<R>)
        {
            (self->*F)(TorvicUnpackArgument<P>(args[I])...);
            return nullptr;
        }
        else
            return TorvicPackResult((self->*F)(TorvicUnpackArgument<P>(args[I])...));
    }
};
template <auto F, class R, class C, class... P>
struct TorvicCompiled<F, R (C::*)(P...) const> : TorvicCompiled<F, R (C::*)(P...)>
{
};

// ---- calls from compiled code -------------------------------------------------------------

// A virtual or interface call: the override of the object's class runs.
template <auto F, class Self, class... A> decltype(auto) TorvicCallVirtual(Self* self, A&&... args)
{
    using Sig = TorvicSignature<decltype(F)>;
    static_assert(Sig::kInstance, "virtual calls need an instance method");
    if (self == nullptr)
        TorvicRaiseNullReference();
    TorvicObject* object = reinterpret_cast<TorvicObject*>(self);
    const TorvicMethod* method = torvic_object_get_virtual_method(object, TorvicMethodOf<F>());
    // A method never declared with the builder, or an abstract slot nothing implements.
    if (method == nullptr || method->directCall == nullptr)
        TorvicRaiseMissingMethod(method);
    void* target = method->klass->valueType ? torvic_object_unbox(object) : object;
    return reinterpret_cast<typename Sig::Direct>(method->directCall)(target, std::forward<A>(args)...);
}

template <class Fn> void TorvicStoreInternalCall(void* slot, const void* function)
{
    static_cast<std::atomic<Fn*>*>(slot)->store(reinterpret_cast<Fn*>(const_cast<void*>(function)),
                                                std::memory_order_release);
}

// The internal call bound to a compiled method: resolved by its full signature on first use,
// cached in the caller's slot (which torvic_replace_internal_call updates); a missing one raises
// System.MissingMethodException.
template <class Fn> Fn* TorvicInternalCall(std::atomic<Fn*>& slot, const char* signature)
{
    Fn* function = slot.load(std::memory_order_acquire);
    if (function != nullptr)
        return function;
    function =
        reinterpret_cast<Fn*>(const_cast<void*>(torvic_bind_icall(signature, &slot, &TorvicStoreInternalCall<Fn>)));
    if (function == nullptr)
        TorvicRaiseMissingInternalCall(signature);
    return function;
}

// Array elements with the bounds check managed code gets (System.IndexOutOfRangeException).
template <class T> T& TorvicArrayAt(TorvicArrayOf<T>* array, int64_t index)
{
    if (array == nullptr)
        TorvicRaiseNullReference();
    TorvicArray* raw = reinterpret_cast<TorvicArray*>(array);
    if (index < 0 || static_cast<uint64_t>(index) >= raw->length)
        TorvicRaiseIndexOutOfRange();
    return reinterpret_cast<T*>(raw->elements)[index];
}
template <class T> int32_t TorvicArrayLength(TorvicArrayOf<T>* array)
{
    if (array == nullptr)
        TorvicRaiseNullReference();
    return static_cast<int32_t>(reinterpret_cast<TorvicArray*>(array)->length);
}

// Throws a new exception of a managed class with a message (the managed `throw new X(msg)`).
[[noreturn]] void TorvicThrow(TorvicClass* exceptionClass, const char* message);

// ---- class declarations -------------------------------------------------------------------
struct TorvicMemberAttributes
{
    TorvicCustomAttributes* list;
    // Set for methods.
    TorvicMethod* method = nullptr;

    // A generic method definition (never found by name lookups) or one of its instantiations.
    TorvicMemberAttributes& GenericDefinition()
    {
        method->isGenericDefinition = true;
        return *this;
    }
    TorvicMemberAttributes& GenericInstance()
    {
        method->isGenericDefinition = true;
        method->isGenericInstance = true;
        return *this;
    }
    // The attributes of the method's parameter at index (from 0), to add to in the same way.
    TorvicMemberAttributes Parameter(size_t index)
    {
        if (method->parameterAttributes.size() < method->parameters.size())
            method->parameterAttributes.resize(method->parameters.size());
        return {&method->parameterAttributes.at(index)};
    }
    // Adds an attribute of class A; init fills its fields.
    template <class A, class Init> TorvicMemberAttributes& Attribute(Init init);
    template <class A> TorvicMemberAttributes& Attribute()
    {
        return Attribute<A>([](A*) {});
    }
};

TorvicObject* TorvicNewAttribute(TorvicClass* attributeClass);
template <class A, class Init> TorvicMemberAttributes& TorvicMemberAttributes::Attribute(Init init)
{
    TorvicObject* instance = TorvicNewAttribute(TorvicClassOf<A>());
    init(reinterpret_cast<A*>(instance));
    list->push_back({TorvicClassOf<A>(), instance});
    return *this;
}

// Member offsets are measured on one never-constructed buffer per layout.
template <class C> unsigned char* TorvicLayoutProbe()
{
    alignas(C) static unsigned char probe[sizeof(C)];
    return probe;
}

// Untyped description steps; TorvicClassBuilder<T> gives them their types.
class TorvicClassBuilderBase
{
  public:
    explicit TorvicClassBuilderBase(TorvicClass* klass) : m_Class(klass) {}
    TorvicClass* GetClass() const { return m_Class; }

    TorvicMemberAttributes AddField(const char* name, const TorvicType* type, int32_t offset, uint16_t flags,
                                    void* staticAddress);
    // slot: -1 not virtual, -2 new or overriding virtual slot by name and parameter count, -3 abstract.
    TorvicMethod* AddMethod(const char* name, const TorvicType* returnType, std::vector<const TorvicType*> parameters,
                            bool instance, uint16_t flags, TorvicInvoker invoker, void* directCall, int32_t slot);
    void AddInterface(TorvicClass* interface);
    void SetDeclaringType(TorvicClass* outer);
    void AddFlags(uint32_t flags) { m_Class->flags |= flags; }
    void SetElementType(TorvicElementType code);
    void SetGenericDefinition();
    // Makes the class being described the instance of `definition` over `arguments`, with code of
    // its own: torvic_class_inflate returns it for these arguments, and builds the instances that
    // differ from them only in reference-type arguments at its generic-parameter positions from it.
    void SetGenericInstance(TorvicClass* definition, std::vector<TorvicClass*> arguments);
    void SetUnderlyingType(TorvicClass* underlying);
    void SetStaticConstructor(void (*constructor)()) { m_Class->staticConstructor = constructor; }
    TorvicMemberAttributes Attributes() { return {&m_Class->attributes}; }
    // Maps the interfaces of a class defined at run time to the methods described since; the
    // static declarations are finished by the runtime itself.
    void FinishInterfaces();

  protected:
    TorvicClass* m_Class;
};

template <class T> class TorvicClassBuilder : public TorvicClassBuilderBase
{
  public:
    using Self = T;

    // An enum's layout is its C++ enum: the value__ field and the underlying class come from it.
    explicit TorvicClassBuilder(TorvicClass* klass) : TorvicClassBuilderBase(klass)
    {
        if constexpr (std::is_enum_v<T>)
        {
            using Underlying = std::underlying_type_t<T>;
            SetUnderlyingType(TorvicClassOf<Underlying>());
            AddField("value__", TorvicTypeOf<Underlying>(), static_cast<int32_t>(kTorvicObjectHeaderSize),
                     kTorvicFieldPublic | kTorvicFieldSpecialName, nullptr);
        }
    }

    // An instance field; the offset comes from the layout.
    template <class M, class C = T>
    TorvicMemberAttributes Field(const char* name, M C::*member, uint16_t flags = kTorvicFieldPublic)
    {
        unsigned char* probe = TorvicLayoutProbe<C>();
        int32_t offset =
            static_cast<int32_t>(reinterpret_cast<unsigned char*>(&(reinterpret_cast<C*>(probe)->*member)) - probe);
        if (!std::is_base_of_v<TorvicObject, T>)
            offset += static_cast<int32_t>(kTorvicObjectHeaderSize);
        return AddField(name, TorvicTypeOf<M>(), offset, flags, nullptr);
    }
    // A static field stored in a C++ static (scanned by the collector as program data).
    template <class M>
    TorvicMemberAttributes StaticField(const char* name, M* storage, uint16_t flags = kTorvicFieldPublic)
    {
        return AddField(name, TorvicTypeOf<M>(), -1, flags | kTorvicFieldStatic, storage);
    }
    // A named constant of an enum.
    TorvicMemberAttributes Value(const char* name, T value)
    {
        static_assert(std::is_enum_v<T>);
        TorvicMemberAttributes added = AddField(name, TorvicTypeOf<T>(), -1,
                                                kTorvicFieldPublic | kTorvicFieldStatic | kTorvicFieldLiteral, nullptr);
        m_Class->fields.back()->literalValue = static_cast<int64_t>(value);
        return added;
    }

    // A method: member functions are instance methods, plain functions static ones.
    template <auto F> TorvicMemberAttributes Method(const char* name, uint16_t flags = kTorvicMethodPublic)
    {
        TorvicMethod* method = Add<F>(name, flags, -1);
        return {&method->attributes, method};
    }
    // A virtual method: overrides the base's slot of the same name and parameter count, else
    // opens a new slot.
    template <auto F> TorvicMemberAttributes Virtual(const char* name, uint16_t flags = kTorvicMethodPublic)
    {
        TorvicMethod* method = Add<F>(name, flags | kTorvicMethodVirtual, -2);
        return {&method->attributes, method};
    }
    // A virtual slot without a body (interface methods, abstract methods); F is only declared.
    template <auto F> TorvicMemberAttributes Abstract(const char* name, uint16_t flags = kTorvicMethodPublic)
    {
        using Sig = TorvicSignature<decltype(F)>;
        TorvicMethod* method =
            AddMethod(name, TorvicTypeOf<typename Sig::Return>(), ParameterTypes(decltype(F){}), Sig::kInstance,
                      flags | kTorvicMethodVirtual | kTorvicMethodAbstract, nullptr, nullptr, -3);
        g_TorvicMethod<F> = method;
        return {&method->attributes, method};
    }
    // The parameterless instance constructor ".ctor".
    template <auto F> void Constructor() { Add<F>(".ctor", kTorvicMethodPublic | kTorvicMethodSpecialName, -1); }
    template <void (*F)()> void StaticConstructor() { SetStaticConstructor(F); }
    // Overrides System.Object.Finalize; instances are then finalised when collected.
    template <auto F> void Finalizer() { Add<F>("Finalize", kTorvicMethodVirtual, -2); }
    template <class I> void Implements() { AddInterface(TorvicClassOf<I>()); }
    // This layout is the instance of Definition's class over the arguments' classes (a
    // TorvicGenericParameter keeps its position open for reference types).
    template <class Definition, class... Arguments> void GenericInstance()
    {
        SetGenericInstance(TorvicClassOf<Definition>(), {TorvicTypeOf<Arguments>()->klass...});
    }
    template <class Outer> void NestedIn() { SetDeclaringType(TorvicClassOf<Outer>()); }
    template <class A, class Init> void Attribute(Init init) { Attributes().template Attribute<A>(init); }
    template <class A> void Attribute() { Attributes().template Attribute<A>(); }

  private:
    template <class R, class... P> static std::vector<const TorvicType*> ParameterTypes(R (*)(P...))
    {
        return {TorvicTypeOf<P>()...};
    }
    template <class R, class C, class... P> static std::vector<const TorvicType*> ParameterTypes(R (C::*)(P...))
    {
        return {TorvicTypeOf<P>()...};
    }
    template <class R, class C, class... P> static std::vector<const TorvicType*> ParameterTypes(R (C::*)(P...) const)
    {
        return {TorvicTypeOf<P>()...};
    }

    template <class Fn> static const void* CodeAddress(Fn function)
    {
        if constexpr (std::is_member_function_pointer_v<Fn>)
        {
            // Itanium C++ ABI: a non-virtual member pointer holds the code address first.
            static_assert(sizeof(Fn) == 2 * sizeof(void*));
            const void* address = nullptr;
            std::memcpy(&address, &function, sizeof(address));
            return address;
        }
        else
            return reinterpret_cast<const void*>(function);
    }

    template <auto F> TorvicMethod* Add(const char* name, uint16_t flags, int32_t slot)
    {
        using Sig = TorvicSignature<decltype(F)>;
        using Compiled = TorvicCompiled<F, decltype(F)>;
        if (!Sig::kInstance)
            flags |= kTorvicMethodStatic;
        TorvicMethod* method = AddMethod(name, TorvicTypeOf<typename Sig::Return>(), ParameterTypes(F), Sig::kInstance,
                                         flags, &Compiled::Invoke, reinterpret_cast<void*>(&Compiled::Direct), slot);
        method->compiledBody = CodeAddress(F);
        TorvicRegisterCompiledMethod(method);
        g_TorvicMethod<F> = method;
        return method;
    }
};

// The base of a class that derives from an instance of a generic definition: the definition's
// layout and the arguments as in GenericInstance (`MessageArgs*` for a reference type). Named
// through an alias, as TORVIC_CLASS takes the base as one macro argument:
//   using MessageArgsEventBase = TorvicInstanceBase<VorunEventOf<TorvicGenericParameter<0>*>, MessageArgs*>;
// The layout itself derives from the definition's layout, which every instance shares.
template <class Definition, class... Arguments> struct TorvicInstanceBase
{
    static TorvicClass* Inflate()
    {
        TorvicClass* arguments[] = {TorvicTypeOf<Arguments>()->klass...};
        return torvic_class_inflate(TorvicClassOf<Definition>(), arguments, sizeof...(Arguments));
    }
};
// The function that makes a declaration's base when it is an instance; null for a plain base.
template <class Base> constexpr TorvicClass* (*TorvicInflatedBaseOf())()
{
    if constexpr (requires { Base::Inflate(); })
        return &Base::Inflate;
    else
        return nullptr;
}

// One registered class declaration; TORVIC_CLASS creates them as program statics.
struct TorvicClassDeclaration
{
    TorvicClassDeclaration(const char* assembly, const char* namespaze, const char* name, uint32_t flags,
                           TorvicClass** slot, TorvicClass** parentSlot, int32_t instanceSize, bool valueType,
                           void (*describe)(TorvicClass*), TorvicClass* (*inflateParent)() = nullptr);

    const char* assembly;
    const char* namespaze;
    const char* name;
    uint32_t flags;
    TorvicClass** slot;
    // Null for System.Object and for an instance base.
    TorvicClass** parentSlot;
    // An instance base, inflated when the class is described (its definition and arguments are
    // declared classes too).
    TorvicClass* (*inflateParent)();
    int32_t instanceSize;
    bool valueType;
    void (*describe)(TorvicClass*);
    const TorvicClassDeclaration* next;
};

template <class T> constexpr int32_t TorvicInstanceSize()
{
    if constexpr (std::is_void_v<T> || std::is_empty_v<T>)
        return static_cast<int32_t>(kTorvicObjectHeaderSize);
    else if constexpr (std::is_base_of_v<TorvicObject, T> || std::is_same_v<T, TorvicString>)
        return static_cast<int32_t>(sizeof(T));
    else
        return static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(T));
}

#define TORVIC_CAT_INNER(a, b) a##b
#define TORVIC_CAT(a, b) TORVIC_CAT_INNER(a, b)

// TORVIC_CLASS(assembly file name, layout type, base layout type (void for System.Object),
//              "Namespace", "Name", type attributes) { description }
#define TORVIC_CLASS(Assembly, Type, Base, Namespace, Name, Flags)                                                     \
    TORVIC_CLASS_NUMBERED(__COUNTER__, Assembly, Type, Base, Namespace, Name, Flags)
// The helpers' names take a number unique in the unit: a library compiles its sources in batches.
#define TORVIC_CLASS_NUMBERED(Number, Assembly, Type, Base, Namespace, Name, Flags)                                    \
    namespace                                                                                                          \
    {                                                                                                                  \
    using TORVIC_CAT(TorvicLayout, Number) = Type;                                                                     \
    struct TORVIC_CAT(TorvicDescribe, Number) final : TorvicClassBuilder<TORVIC_CAT(TorvicLayout, Number)>             \
    {                                                                                                                  \
        using TorvicClassBuilder<TORVIC_CAT(TorvicLayout, Number)>::TorvicClassBuilder;                                \
        void Describe();                                                                                               \
    };                                                                                                                 \
    const TorvicClassDeclaration TORVIC_CAT(g_TorvicDeclaration, Number)(                                              \
        Assembly, Namespace, Name, Flags, &g_TorvicClass<Type>, &g_TorvicClass<Base>, TorvicInstanceSize<Type>(),      \
        !(std::is_base_of_v<TorvicObject, Type> || std::is_same_v<Type, TorvicString>),                                \
        [](TorvicClass* klass) { TORVIC_CAT(TorvicDescribe, Number){klass}.Describe(); },                              \
        TorvicInflatedBaseOf<Base>());                                                                                 \
    }                                                                                                                  \
    void TORVIC_CAT(TorvicDescribe, Number)::Describe()
