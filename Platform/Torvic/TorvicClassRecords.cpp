// Class records: creation, inheritance of the parent's tables, and the description steps that
// TorvicClassBuilder forwards to.
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <unordered_set>

namespace
{
std::mutex g_InternMutex;
} // namespace

const char* TorvicInternString(const char* text)
{
    static std::unordered_set<std::string>* strings = new std::unordered_set<std::string>();
    std::lock_guard lock(g_InternMutex);
    return strings->emplace(text).first->c_str();
}

TorvicClass* TorvicNewClassRecord(TorvicImage* image, const char* namespaze, const char* name, TorvicClass* parent,
                                  uint32_t flags)
{
    TorvicClass* klass = new TorvicClass();
    klass->image = image;
    klass->namespaze = TorvicInternString(namespaze != nullptr ? namespaze : "");
    klass->name = TorvicInternString(name);
    klass->parent = parent;
    klass->elementClass = klass;
    klass->flags = flags;
    klass->instanceSize = static_cast<int32_t>(kTorvicObjectHeaderSize);
    klass->byValType = {klass, kTorvicTypeClass, false};
    klass->thisArgType = {klass, kTorvicTypeClass, true};
    return klass;
}

void TorvicBeginClass(TorvicClass* klass)
{
    TorvicClass* parent = klass->parent;
    if (parent != nullptr)
    {
        klass->vtable = parent->vtable;
        klass->interfaces = parent->interfaces;
        klass->ancestors = parent->ancestors;
        klass->pointerFree = parent->pointerFree;
    }
    klass->ancestors.push_back(klass);
    klass->depth = static_cast<uint16_t>(klass->ancestors.size() - 1);
    const TorvicCoreClasses& core = TorvicCore();
    klass->enumType = parent != nullptr && parent == core.enumBase;
    // System.Enum itself is a class; the enumerations under it are values.
    const bool isEnumBase = klass == core.enumBase;
    if (parent != nullptr && !isEnumBase && (parent->valueType || parent == core.valueType || klass->enumType))
        klass->valueType = true;
    if (klass->valueType)
        klass->byValType.elementType = klass->thisArgType.elementType = kTorvicTypeValueType;
    if (klass->flags & kTorvicTypeInterface)
        klass->flags |= kTorvicTypeAbstract;
}

namespace
{
// Overloads of one name and parameter count are told apart by their parameter types; a generic
// interface's open parameters match by name and count alone.
bool SameParameterTypes(const TorvicMethod* a, const TorvicMethod* b)
{
    if (a->parameters.size() != b->parameters.size())
        return false;
    for (size_t i = 0; i < a->parameters.size(); ++i)
        if (a->parameters[i] == nullptr || b->parameters[i] == nullptr ||
            torvic_class_from_type(a->parameters[i]) != torvic_class_from_type(b->parameters[i]))
            return false;
    return true;
}

const TorvicMethod* FindImplementation(const TorvicClass* klass, const TorvicMethod* interfaceMethod)
{
    for (const TorvicMethod* candidate : klass->vtable)
        if (candidate != nullptr && candidate->parameterCount == interfaceMethod->parameterCount &&
            std::strcmp(candidate->name, interfaceMethod->name) == 0 && SameParameterTypes(candidate, interfaceMethod))
            return candidate;
    for (const TorvicMethod* candidate : klass->vtable)
        if (candidate != nullptr && candidate->parameterCount == interfaceMethod->parameterCount &&
            std::strcmp(candidate->name, interfaceMethod->name) == 0)
            return candidate;
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        for (const TorvicMethod* candidate : c->methods)
            if (candidate->parameterCount == interfaceMethod->parameterCount &&
                std::strcmp(candidate->name, interfaceMethod->name) == 0)
                return candidate;
    return nullptr;
}
} // namespace

void TorvicEndClass(TorvicClass* klass)
{
    if ((klass->flags & kTorvicTypeInterface) == 0)
    {
        for (TorvicInterfaceEntry& entry : klass->interfaces)
        {
            entry.methods.resize(entry.interface->vtable.size(), nullptr);
            for (size_t i = 0; i < entry.interface->vtable.size(); ++i)
                if (const TorvicMethod* implementation = FindImplementation(klass, entry.interface->vtable[i]))
                    entry.methods[i] = implementation;
        }
    }
    const TorvicClass* object = TorvicCore().object;
    for (const TorvicMethod* method : klass->vtable)
        if (method != nullptr && method->klass != object && std::strcmp(method->name, "Finalize") == 0 &&
            method->parameterCount == 0)
            klass->hasFinalizer = true;
}

const TorvicType* TorvicTypeOfClass(TorvicClass* klass, bool byRef)
{
    if (klass == nullptr)
        return nullptr;
    return byRef ? &klass->thisArgType : &klass->byValType;
}

TorvicMemberAttributes TorvicClassBuilderBase::AddField(const char* name, const TorvicType* type, int32_t offset,
                                                        uint16_t flags, void* staticAddress)
{
    TorvicField* field = new TorvicField();
    field->name = TorvicInternString(name);
    field->type = type;
    field->parent = m_Class;
    field->offset = offset;
    field->flags = flags;
    field->staticAddress = staticAddress;
    m_Class->fields.push_back(field);
    return {&field->attributes};
}

TorvicMethod* TorvicClassBuilderBase::AddMethod(const char* name, const TorvicType* returnType,
                                                std::vector<const TorvicType*> parameters, bool instance,
                                                uint16_t flags, TorvicInvoker invoker, void* directCall, int32_t slot)
{
    TorvicMethod* method = new TorvicMethod();
    method->name = TorvicInternString(name);
    method->klass = m_Class;
    method->returnType = returnType;
    method->parameterCount = static_cast<uint8_t>(parameters.size());
    method->parameters = std::move(parameters);
    method->flags = static_cast<uint16_t>(instance ? (flags & ~kTorvicMethodStatic) : (flags | kTorvicMethodStatic));
    method->invoker = invoker != nullptr ? invoker : &TorvicInvokeAbstract;
    method->directCall = directCall;
    method->slot = -1;
    if (slot != -1)
    {
        // Interfaces and new slots append; an override takes the base's slot of the same name
        // and parameter types, so overloads of one name keep slots of their own.
        int32_t found = -1;
        if ((m_Class->flags & kTorvicTypeInterface) == 0)
            for (size_t i = 0; i < m_Class->vtable.size(); ++i)
                if (m_Class->vtable[i]->parameters == method->parameters &&
                    std::strcmp(m_Class->vtable[i]->name, method->name) == 0)
                    found = static_cast<int32_t>(i);
        if (found < 0)
        {
            found = static_cast<int32_t>(m_Class->vtable.size());
            m_Class->vtable.push_back(method);
        }
        else
            m_Class->vtable[found] = method;
        method->slot = found;
    }
    m_Class->methods.push_back(method);
    return method;
}

void TorvicClassBuilderBase::AddInterface(TorvicClass* interface)
{
    TorvicEnsureClassDescribed(interface);
    for (const TorvicInterfaceEntry& entry : m_Class->interfaces)
        if (entry.interface == interface)
            return;
    m_Class->interfaces.push_back({interface, {}});
    // An interface's own interfaces come with it.
    for (const TorvicInterfaceEntry& inherited : interface->interfaces)
        AddInterface(inherited.interface);
}

void TorvicClassBuilderBase::SetDeclaringType(TorvicClass* outer)
{
    m_Class->declaringType = outer;
    outer->nestedTypes.push_back(m_Class);
}

void TorvicClassBuilderBase::SetElementType(TorvicElementType code)
{
    m_Class->byValType.elementType = code;
    m_Class->thisArgType.elementType = code;
}

void TorvicClassBuilderBase::FinishInterfaces() { TorvicEndClass(m_Class); }

void TorvicClassBuilderBase::SetGenericDefinition() { m_Class->isGenericDefinition = true; }

void TorvicClassBuilderBase::SetUnderlyingType(TorvicClass* underlying) { m_Class->elementClass = underlying; }

TorvicObject* TorvicNewAttribute(TorvicClass* attributeClass)
{
    TorvicEnsureClassDescribed(attributeClass);
    return TorvicAllocateUncollectable(attributeClass);
}
