// Generic instances: the generic parameters that stand in a definition's fields and signatures,
// instances declared with code of their own, and inflating a definition over type arguments.
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace
{
using Arguments = std::vector<TorvicClass*>;

// Every instance, keyed by its definition followed by its arguments. Guarded by the metadata mutex.
std::map<Arguments, TorvicClass*>& Instances()
{
    static auto* instances = new std::map<Arguments, TorvicClass*>();
    return *instances;
}

Arguments Key(TorvicClass* definition, const Arguments& arguments)
{
    Arguments key{definition};
    key.insert(key.end(), arguments.begin(), arguments.end());
    return key;
}

TorvicClass* GenericParameterClass(int position)
{
    static auto* classes = new std::map<int, TorvicClass*>();
    std::lock_guard lock(TorvicMetadataMutex());
    TorvicClass*& klass = (*classes)[position];
    if (klass == nullptr)
    {
        const std::string name = "T" + std::to_string(position);
        klass = TorvicNewClassRecord(torvic_image_create(kTorvicCorlib), "", name.c_str(), nullptr, kTorvicTypePublic);
        klass->isGenericParameter = true;
        klass->genericParameterPosition = static_cast<uint8_t>(position);
        TorvicBeginClass(klass);
        klass->byValType.elementType = klass->thisArgType.elementType = kTorvicTypeVar;
    }
    return klass;
}

// The number of parameters a definition's name gives ("List`1").
size_t Arity(const TorvicClass* definition)
{
    const char* tick = std::strrchr(definition->name, '`');
    return tick != nullptr ? std::strtoul(tick + 1, nullptr, 10) : 0;
}

// T0, T1, ... in their own positions: the definition itself.
bool AreOwnParameters(const Arguments& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i)
        if (!arguments[i]->isGenericParameter || arguments[i]->genericParameterPosition != i)
            return false;
    return true;
}

bool IsOpen(const TorvicClass* klass)
{
    if (klass == nullptr)
        return false;
    if (klass->isGenericParameter || klass->isGenericDefinition)
        return true;
    for (const TorvicClass* argument : klass->genericArguments)
        if (IsOpen(argument))
            return true;
    return false;
}

// A definition named inside a generic class stands for its instance over that class's parameters.
TorvicClass* Substitute(TorvicClass* klass, const Arguments& arguments)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->isGenericParameter)
        return klass->genericParameterPosition < arguments.size() ? arguments[klass->genericParameterPosition] : klass;
    if (klass->isGenericDefinition)
    {
        const size_t arity = Arity(klass);
        return arity == 0 || arity > arguments.size() ? klass : torvic_class_inflate(klass, arguments.data(), arity);
    }
    if (klass->genericDefinition != nullptr && IsOpen(klass))
    {
        Arguments inner;
        for (TorvicClass* argument : klass->genericArguments)
            inner.push_back(Substitute(argument, arguments));
        return torvic_class_inflate(klass->genericDefinition, inner.data(), inner.size());
    }
    return klass;
}

bool IsOpen(const TorvicType* type) { return type != nullptr && IsOpen(type->klass); }

const TorvicType* SubstituteType(const TorvicType* type, const Arguments& arguments)
{
    if (!IsOpen(type))
        return type;
    return TorvicTypeOfClass(Substitute(type->klass, arguments), type->byRef);
}

// The class whose code an instance runs: the declared instance with exactly these arguments, or
// the one with generic parameters where these have reference types, else the definition.
TorvicClass* CodeSource(TorvicClass* definition, const Arguments& arguments)
{
    Arguments shared(arguments);
    for (size_t i = 0; i < shared.size(); ++i)
        if (!shared[i]->valueType)
            shared[i] = GenericParameterClass(static_cast<int>(i));
    if (AreOwnParameters(shared))
        return definition;
    auto it = Instances().find(Key(definition, shared));
    return it != Instances().end() ? it->second : definition;
}

// Fills an instance from its code source with the arguments in place of the parameters. Methods
// whose signatures name no parameter are shared with the source.
void FillInstance(TorvicClass* klass, TorvicClass* source, const Arguments& arguments)
{
    std::unordered_map<const TorvicMethod*, TorvicMethod*> copies;
    auto inflated = [&](const TorvicMethod* method) -> const TorvicMethod*
    {
        if (method == nullptr)
            return nullptr;
        if (auto it = copies.find(method); it != copies.end())
            return it->second;
        bool open = IsOpen(method->returnType);
        for (const TorvicType* parameter : method->parameters)
            open = open || IsOpen(parameter);
        if (!open)
            return method;
        auto* copy = new TorvicMethod();
        copy->name = method->name;
        copy->klass = method->klass == source ? klass : Substitute(method->klass, arguments);
        copy->returnType = SubstituteType(method->returnType, arguments);
        for (const TorvicType* parameter : method->parameters)
            copy->parameters.push_back(SubstituteType(parameter, arguments));
        copy->parameterCount = method->parameterCount;
        copy->flags = method->flags;
        copy->slot = method->slot;
        copy->invoker = method->invoker;
        copy->directCall = method->directCall;
        copy->isGenericDefinition = method->isGenericDefinition;
        copy->isGenericInstance = method->isGenericInstance;
        copy->attributes = method->attributes;
        copies.emplace(method, copy);
        return copy;
    };
    for (const TorvicField* field : source->fields)
    {
        auto* copy = new TorvicField(*field);
        copy->parent = klass;
        copy->type = SubstituteType(field->type, arguments);
        klass->fields.push_back(copy);
    }
    for (const TorvicMethod* method : source->methods)
        klass->methods.push_back(const_cast<TorvicMethod*>(inflated(method)));
    klass->vtable.clear();
    for (const TorvicMethod* method : source->vtable)
        klass->vtable.push_back(inflated(method));
    klass->interfaces = source->interfaces;
    for (TorvicInterfaceEntry& entry : klass->interfaces)
        for (const TorvicMethod*& method : entry.methods)
            method = inflated(method);
    klass->attributes = source->attributes;
}
} // namespace

const TorvicType* TorvicGenericParameterType(int position) { return &GenericParameterClass(position)->byValType; }

void TorvicClassBuilderBase::SetGenericInstance(TorvicClass* definition, std::vector<TorvicClass*> arguments)
{
    std::lock_guard lock(TorvicMetadataMutex());
    m_Class->genericDefinition = definition;
    m_Class->byValType.elementType = m_Class->thisArgType.elementType = kTorvicTypeGenericInst;
    Instances().emplace(Key(definition, arguments), m_Class);
    m_Class->genericArguments = std::move(arguments);
}

TorvicClass* torvic_class_inflate(TorvicClass* definition, TorvicClass* const* arguments, size_t count)
{
    // A field of a class being described may name an instance of a definition described later.
    if (definition != nullptr && !definition->isGenericDefinition)
        TorvicEnsureClassDescribed(definition);
    if (definition == nullptr)
        return nullptr;
    const Arguments given(arguments, arguments + count);
    for (TorvicClass* argument : given)
        if (argument == nullptr)
            return nullptr;
    // An instance that leaves positions open (Pair<T0, int>) takes the arguments at its parameters'
    // positions: the definition's instance over its closed arguments and these.
    if (!definition->isGenericDefinition)
        return definition->genericDefinition != nullptr && IsOpen(definition) ? Substitute(definition, given) : nullptr;
    if (count == Arity(definition) && AreOwnParameters(given))
        return definition;
    std::lock_guard lock(TorvicMetadataMutex());
    if (auto it = Instances().find(Key(definition, given)); it != Instances().end())
        return it->second;
    // Fields of a class being described may name an instance before its definition is described,
    // or before the declared instance for these arguments is.
    TorvicEnsureClassDescribed(definition);
    TorvicDescribeDeclaredInstances(definition);
    if (auto it = Instances().find(Key(definition, given)); it != Instances().end())
        return it->second;
    TorvicClass* source = CodeSource(definition, given);
    TorvicClass* klass =
        TorvicNewClassRecord(definition->image, definition->namespaze, definition->name, nullptr, source->flags);
    klass->genericDefinition = definition;
    klass->genericArguments = given;
    klass->instanceSize = source->instanceSize;
    klass->valueType = source->valueType;
    klass->declaringType = source->declaringType;
    // Registered before its members are made: their signatures may name the instance itself.
    Instances().emplace(Key(definition, given), klass);
    klass->parent = Substitute(source->parent, given);
    TorvicBeginClass(klass);
    klass->byValType.elementType = klass->thisArgType.elementType = kTorvicTypeGenericInst;
    FillInstance(klass, source, given);
    TorvicEndClass(klass);
    TorvicAddClassToImage(klass);
    return klass;
}
