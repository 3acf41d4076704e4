#pragma once
// Declaring and registering an engine class. A class body uses DECLARE_OBJECT_CLASS; its unit
// uses IMPLEMENT_OBJECT_CLASS, which defines the class's static record and its registration
// function; the start-up registration list (ClassRegistrationList.cpp) calls that function with
// one REGISTER_CLASS(<Class>) line, where `registry` names the registry.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

#include <new>

enum ClassRegistrationFlags : uint32_t
{
    kClassFlagsNone = 0,
    kClassAbstract = 1u << 0,
    kClassSealed = 1u << 1,
};

#define DECLARE_OBJECT_CLASS(Class)                                                                                    \
  public:                                                                                                              \
    static RuntimeType s_RuntimeType;                                                                                  \
    static const RuntimeType* GetClassType() { return &s_RuntimeType; }                                                \
    const RuntimeType* GetTypeDescriptor() const override { return &s_RuntimeType; }                                   \
    static Object* ProduceInstance(MemLabelId label, ObjectCreationMode mode);                                         \
    static void RegisterClass(TypeRegistry& registry);                                                                 \
                                                                                                                       \
  private:

namespace ClassRegistration
{
// The factory: allocates the object under the label (alignment at least 16) and constructs it with
// the label and the creation mode. Abstract classes register a factory that makes nothing.
template <typename Class, bool IsAbstract> Object* Produce(MemLabelId label, ObjectCreationMode mode)
{
    if constexpr (IsAbstract)
    {
        return nullptr;
    }
    else
    {
        void* memory = AllocateWithLabel(sizeof(Class), alignof(Class) < 16 ? 16 : alignof(Class), label,
                                         kAllocateOptionNone, "", __LINE__);
        return new (memory) Class(label, mode);
    }
}

// Fills the record's common fields; the flags are ClassRegistrationFlags.
TypeRegistrationRecord MakeRecord(RuntimeType* destination, const RuntimeType* base, RuntimeType::Factory factory,
                                  const char* className, const char* classNamespace, const char* module,
                                  PersistentTypeID id, int32_t size, uint32_t flags);
} // namespace ClassRegistration

// Class: the C++ class; Base: its C++ base class; Callbacks: a TypeCallbacks expression.
#define IMPLEMENT_OBJECT_CLASS_FULL(Class, Base, ClassName, Namespace, Module, PersistentID, Flags, Callbacks)         \
    RuntimeType Class::s_RuntimeType;                                                                                  \
    Object* Class::ProduceInstance(MemLabelId label, ObjectCreationMode mode)                                          \
    {                                                                                                                  \
        return ClassRegistration::Produce<Class, ((Flags)&kClassAbstract) != 0>(label, mode);                          \
    }                                                                                                                  \
    void Class::RegisterClass(TypeRegistry& registry)                                                                  \
    {                                                                                                                  \
        TypeRegistrationRecord record = ClassRegistration::MakeRecord(                                                 \
            &Class::s_RuntimeType, &Base::s_RuntimeType, &Class::ProduceInstance, ClassName, Namespace, Module,        \
            PersistentID, static_cast<int32_t>(sizeof(Class)), Flags);                                                 \
        record.callbacks = Callbacks;                                                                                  \
        registry.RegisterType(record);                                                                                 \
    }

#define IMPLEMENT_OBJECT_CLASS(Class, Base, Module, PersistentID, Flags)                                               \
    IMPLEMENT_OBJECT_CLASS_FULL(Class, Base, #Class, "", Module, PersistentID, Flags, TypeCallbacks{})

#define REGISTER_CLASS(Class) Class::RegisterClass(registry)
