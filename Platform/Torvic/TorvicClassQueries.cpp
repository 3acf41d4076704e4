// Questions about classes and types: hierarchy, arrays, type objects, sizes.
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

bool torvic_class_has_parent(const TorvicClass* klass, const TorvicClass* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    return base->depth <= klass->depth && klass->ancestors[base->depth] == base;
}

bool torvic_class_implements(const TorvicClass* klass, const TorvicClass* interface)
{
    if (klass == interface)
        return true;
    for (const TorvicInterfaceEntry& entry : klass->interfaces)
        if (entry.interface == interface)
            return true;
    return false;
}

bool torvic_class_is_subclass_of(const TorvicClass* klass, const TorvicClass* base, bool checkInterfaces)
{
    if (klass == nullptr || base == nullptr)
        return false;
    if (torvic_class_has_parent(klass, base))
        return true;
    return checkInterfaces && (base->flags & kTorvicTypeInterface) != 0 && torvic_class_implements(klass, base);
}

bool torvic_class_is_assignable_from(const TorvicClass* to, const TorvicClass* from)
{
    if (to == nullptr || from == nullptr)
        return false;
    if (torvic_class_is_subclass_of(from, to, true))
        return true;
    // Arrays of reference types are covariant.
    if (to->rank != 0 && to->rank == from->rank && !to->elementClass->valueType && !from->elementClass->valueType)
        return torvic_class_is_assignable_from(to->elementClass, from->elementClass);
    return false;
}

namespace
{
// "[]" for a vector, "[,]" for rank 2 and so on.
std::string ArrayNameSuffix(uint32_t rank)
{
    std::string suffix(1, '[');
    suffix.append(rank > 1 ? rank - 1 : 0, ',');
    suffix += ']';
    return suffix;
}
} // namespace

TorvicClass* torvic_array_class_get(TorvicClass* elementClass, uint32_t rank)
{
    if (elementClass == nullptr || rank == 0)
        return nullptr;
    // A vector class made before was made after its element was described.
    if (rank == 1)
        if (TorvicClass* cached = elementClass->szArrayClass.load(std::memory_order_acquire))
            return cached;
    // The element's kind decides the element size: describe it first (during start-up a field's
    // array type may be met before its element class).
    TorvicEnsureClassDescribed(elementClass);
    static std::map<std::pair<TorvicClass*, uint32_t>, TorvicClass*>* multi =
        new std::map<std::pair<TorvicClass*, uint32_t>, TorvicClass*>();
    std::lock_guard lock(TorvicMetadataMutex());
    if (rank == 1)
    {
        if (TorvicClass* cached = elementClass->szArrayClass.load(std::memory_order_acquire))
            return cached;
    }
    else if (auto it = multi->find({elementClass, rank}); it != multi->end())
        return it->second;

    std::string name(elementClass->name);
    name += ArrayNameSuffix(rank);
    TorvicClass* arrayBase = TorvicCore().array;
    TorvicEnsureClassDescribed(arrayBase);
    TorvicClass* klass = TorvicNewClassRecord(elementClass->image, elementClass->namespaze, name.c_str(), arrayBase,
                                              kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable);
    klass->rank = static_cast<uint8_t>(rank);
    klass->elementClass = elementClass;
    klass->instanceSize = static_cast<int32_t>(kTorvicArrayHeaderSize);
    TorvicBeginClass(klass);
    klass->byValType.elementType = klass->thisArgType.elementType = rank == 1 ? kTorvicTypeSzArray : kTorvicTypeArray;
    klass->arrayElementSize = torvic_class_array_element_size(elementClass);
    // Arrays of primitives hold no references.
    klass->pointerFree = elementClass->valueType && elementClass->byValType.elementType != kTorvicTypeValueType;
    TorvicEndClass(klass);
    if (rank == 1)
        elementClass->szArrayClass.store(klass, std::memory_order_release);
    else
        multi->emplace(std::make_pair(elementClass, rank), klass);
    return klass;
}

TorvicField* torvic_class_get_field_from_name(const TorvicClass* klass, const char* name)
{
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        for (TorvicField* field : c->fields)
            if (std::strcmp(field->name, name) == 0)
                return field;
    return nullptr;
}

namespace
{
// Where a System.Type object keeps the class it stands for. Resolved on first use, which may
// describe System.Type under the metadata lock: callers ask before taking the type-object lock.
int32_t TypeObjectClassOffset()
{
    static const int32_t offset = TorvicCoreFieldOffset(TorvicCore().type, "_impl");
    return offset;
}
} // namespace

constinit TorvicTypeObjectLayout g_TorvicTypeObjectLayout{};

TorvicObject* torvic_class_get_system_type(TorvicClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (TorvicObject* type = klass->systemType.load(std::memory_order_acquire))
        return type;
    const int32_t classOffset = TypeObjectClassOffset();
    static std::mutex typeObjectMutex;
    std::lock_guard lock(typeObjectMutex);
    if (TorvicObject* type = klass->systemType.load(std::memory_order_acquire))
        return type;
    TorvicObject* type = TorvicAllocateUncollectable(TorvicCore().type);
    TorvicFieldAt<TorvicClass*>(type, classOffset) = klass;
    if (g_TorvicTypeObjectLayout.klass.load(std::memory_order_relaxed) == nullptr)
    {
        g_TorvicTypeObjectLayout.classOffset.store(classOffset, std::memory_order_relaxed);
        g_TorvicTypeObjectLayout.klass.store(TorvicCore().type, std::memory_order_release);
    }
    klass->systemType.store(type, std::memory_order_release);
    return type;
}

TorvicClass* torvic_class_from_system_type_checked(const TorvicObject* type)
{
    if (type == nullptr || !torvic_class_has_parent(type->klass, TorvicCore().type))
        return nullptr;
    return TorvicFieldAt<TorvicClass*>(type, TypeObjectClassOffset());
}

TorvicClass* torvic_class_from_type(const TorvicType* type)
{
    if (type == nullptr)
        return nullptr;
    if (TorvicClass* primitive = TorvicPrimitiveClass(type->elementType))
        return primitive;
    return type->klass;
}

int32_t torvic_class_array_element_size(const TorvicClass* klass)
{
    if (klass == nullptr)
        return -1;
    TorvicElementType code = klass->byValType.elementType;
    if (code == kTorvicTypeGenericInst && klass->genericDefinition != nullptr)
        return torvic_class_array_element_size(klass->genericDefinition);
    switch (code)
    {
    case kTorvicTypeVoid: return 0;
    case kTorvicTypeBoolean:
    case kTorvicTypeI1:
    case kTorvicTypeU1: return 1;
    case kTorvicTypeChar:
    case kTorvicTypeI2:
    case kTorvicTypeU2: return 2;
    case kTorvicTypeI4:
    case kTorvicTypeU4:
    case kTorvicTypeR4: return 4;
    case kTorvicTypeValueType:
        if (klass->enumType)
            return torvic_class_array_element_size(klass->elementClass);
        return klass->instanceSize - static_cast<int32_t>(kTorvicObjectHeaderSize);
    case kTorvicTypeByRef:
    case kTorvicTypeTypedByRef:
    case kTorvicTypeSentinel:
    case kTorvicTypeEnd: return -1;
    default: return 8;
    }
}

bool torvic_class_has_attribute(const TorvicCustomAttributes& attributes, const TorvicClass* attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    for (const TorvicCustomAttribute& attribute : attributes)
        if (torvic_class_is_subclass_of(attribute.klass, attributeClass, true))
            return true;
    return false;
}

void torvic_class_init(TorvicClass* klass)
{
    if (klass->initState.load(std::memory_order_acquire) == kTorvicClassInitialized)
        return;
    static std::recursive_mutex initMutex;
    std::lock_guard lock(initMutex);
    if (klass->initState.load(std::memory_order_relaxed) != kTorvicClassNotInitialized)
        return; // initialised, or being initialised further up this thread's stack
    klass->initState.store(kTorvicClassInitializing, std::memory_order_relaxed);
    if (klass->parent != nullptr)
        torvic_class_init(klass->parent);
    if (klass->staticConstructor != nullptr)
    {
        try
        {
            klass->staticConstructor();
        }
        catch (...)
        {
            // A failed static constructor leaves the class uninitialised: the next use retries.
            klass->initState.store(kTorvicClassNotInitialized, std::memory_order_relaxed);
            throw;
        }
    }
    klass->initState.store(kTorvicClassInitialized, std::memory_order_release);
}

namespace
{
std::string ClassDisplayName(const TorvicClass* klass)
{
    if (klass->declaringType != nullptr)
        return ClassDisplayName(klass->declaringType) + "+" + klass->name;
    if (klass->namespaze[0] == '\0')
        return klass->name;
    return std::string(klass->namespaze) + "." + klass->name;
}
} // namespace

const char* torvic_type_get_name(const TorvicType* type)
{
    if (type == nullptr)
        return "";
    TorvicClass* klass = torvic_class_from_type(type);
    std::string name = klass->rank != 0 ? ClassDisplayName(klass->elementClass) + ArrayNameSuffix(klass->rank)
                                        : ClassDisplayName(klass);
    if (type->byRef)
        name += "&";
    return TorvicInternString(name.c_str());
}
