#pragma once
// The record that describes one engine class (or one pseudo type used as a message parameter).
// Numbering gives every class and its descendants one contiguous range of runtime type
// indices, so the derived-from test is one subtraction and one comparison.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class Object;

using PersistentTypeID = int32_t;
using RuntimeTypeIndex = uint32_t;

// Creation modes of a factory and of Object::Produce.
enum ObjectCreationMode : int32_t
{
    // Registers the new object under the object-creation lock.
    kCreateObjectDefault = 0,
    // Leaves registration to the caller: objects built on a loading thread are handed over to
    // the main thread, which registers them.
    kCreateObjectFromNonMainThread = 1,
    // The caller already holds the object-creation lock.
    kCreateObjectDefaultNoLock = 2,
};

class RuntimeTypeAttributeKind;

struct RuntimeTypeAttribute
{
    const RuntimeTypeAttributeKind* kind;
    const void* data;
};

struct RuntimeType
{
    using Factory = Object* (*)(MemLabelId label, ObjectCreationMode mode);

    static constexpr RuntimeTypeIndex kUndefinedTypeIndex = 0x80000000u;

    const RuntimeType* base = nullptr;
    Factory factory = nullptr;
    const char* className = "";
    const char* classNamespace = "";
    const char* module = "undefined";
    PersistentTypeID persistentTypeID = -1;
    int32_t size = 0;
    RuntimeTypeIndex runtimeTypeIndex = kUndefinedTypeIndex;
    uint32_t descendantCount = 0;
    bool isAbstract = false;
    // Not read by the registry.
    bool isSealed = false;
    bool isEditorOnly = false;
    // Left out of the name index and of the numbering.
    bool isStripped = false;
    const RuntimeTypeAttribute* attributes = nullptr;
    size_t attributeCount = 0;

    bool IsDerivedFrom(const RuntimeType* baseType) const { return IsDerivedFrom(runtimeTypeIndex, baseType); }
    // The object form: the index comes from the object's flags word, so no record is read.
    static bool IsDerivedFrom(RuntimeTypeIndex index, const RuntimeType* baseType)
    {
        return index - baseType->runtimeTypeIndex < baseType->descendantCount;
    }
    static bool IsDerivedFrom(const RuntimeType* type, const RuntimeType* baseType)
    {
        return type->IsDerivedFrom(baseType);
    }

    // Queries on the process-wide registry.
    static const RuntimeType* FindTypeByName(const char* name, bool caseInsensitive = false);
    static const RuntimeType* FindTypeByPersistentTypeID(PersistentTypeID id);
    // The registered class, else a placeholder "[UNREGISTERED]" record for the id, made on first
    // request; safe from loading threads.
    static const RuntimeType* GetDeserializationStubForPersistentTypeID(PersistentTypeID id);
    static const RuntimeType* GetTypeByIndex(RuntimeTypeIndex index);
    // Appends the type and every class in its range in index order.
    static void FindAllDerivedClasses(const RuntimeType* type, dynamic_array<const RuntimeType*>& out,
                                      bool onlyNonAbstract);
    static uint32_t GetRuntimeTypeCount();

    // The data of the class's own attribute of that kind, or null.
    const void* FindAttribute(const RuntimeTypeAttributeKind& kind) const;
};
