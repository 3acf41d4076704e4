/*
 * Answers questions about managed classes, methods, fields and types, and creates and converts
 * managed objects, strings and arrays. Metadata queries either read the runtime's own records or
 * forward to a torvic call, and hand back the runtime's pointers rather than copies. Functions
 * that allocate check first that the calling thread is attached. Object creation builds up in
 * steps: allocate, find the nearest parameterless constructor, invoke it, and report a managed
 * exception through an out parameter. The collection helpers at the end recognise the core
 * library's list and dictionary by image and definition name.
 */
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>

ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaze, const char* name)
{
    return torvic_class_from_name(image, namespaze, name);
}
const char* ScriptingClassGetName(ScriptingClassPtr klass) { return klass == nullptr ? nullptr : klass->name; }
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : klass->namespaze;
}
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : klass->parent;
}
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : klass->declaringType;
}
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass) { return klass == nullptr ? nullptr : klass->image; }
const char* ScriptingClassGetImageName(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : klass->image->assemblyName;
}
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : &klass->byValType;
}
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass) { return torvic_class_get_system_type(klass); }
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type) { return torvic_class_from_type(type); }
bool ScriptingClassIsValueType(ScriptingClassPtr klass) { return klass != nullptr && klass->valueType; }
bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return klass != nullptr && klass->enumType; }
bool ScriptingClassIsGeneric(ScriptingClassPtr klass) { return klass != nullptr && klass->isGenericDefinition; }
// True for an instantiation only. An open definition has no genericDefinition of its own, so it
// answers false here and is reported by ScriptingClassIsGeneric instead.
bool ScriptingClassIsInflatedGeneric(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->genericDefinition != nullptr;
}
bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    // A generic parameter counts as an interface too, even when its flags lack the interface bit.
    return klass != nullptr && ((klass->flags & kTorvicTypeInterface) != 0 || klass->isGenericParameter);
}
bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return klass != nullptr && (klass->flags & kTorvicTypeAbstract) != 0;
}
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass) { return klass == nullptr ? 0 : klass->flags; }
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return torvic_class_is_subclass_of(klass, base, true);
}
bool ScriptingClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return torvic_class_has_parent(klass, base);
}
int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass) { return klass == nullptr ? 0 : klass->instanceSize; }
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass) { return torvic_class_array_element_size(klass); }
// Takes the array class itself, whereas ScriptingClassArrayElementSize takes the class of the
// elements. Passing one where the other is expected compiles, since both are ScriptingClassPtr.
int32_t ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass)
{
    return arrayClass == nullptr ? 0 : arrayClass->arrayElementSize;
}
ScriptingTypePtr ScriptingClassGetElementType(ScriptingClassPtr klass)
{
    // A class that is its own element class has no separate element type, so it gives null. An
    // enum's element class is its underlying integer class, so an enum passes this test and yields
    // that integer type.
    if (klass == nullptr || klass->elementClass == klass)
        return nullptr;
    return &klass->elementClass->byValType;
}
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass)
{
    if (klass == nullptr || !klass->enumType)
        return nullptr;
    return &klass->elementClass->byValType;
}
ScriptingClassPtr ScriptingArrayClassOf(ScriptingClassPtr elementClass, int32_t rank)
{
    // The rank is tested while still signed: a rank of -1 cast to uint32_t would ask the runtime
    // for 4294967295 dimensions.
    return rank <= 0 ? nullptr : torvic_array_class_get(elementClass, static_cast<uint32_t>(rank));
}
// Appends to the vector without clearing it, so a caller can gather several classes into one list
// by calling once per class. A null class leaves the vector as it was. The field and nested type
// versions follow the same rule.
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    if (klass != nullptr)
        for (const TorvicMethod* method : klass->methods)
            methods.push_back(method);
}
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    if (klass != nullptr)
        for (TorvicField* field : klass->fields)
            fields.push_back(field);
}
void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nested)
{
    if (klass != nullptr)
        for (TorvicClass* inner : klass->nestedTypes)
            nested.push_back(inner);
}
ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name)
{
    return klass == nullptr || name == nullptr ? nullptr : torvic_class_get_field_from_name(klass, name);
}
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return klass != nullptr && torvic_class_has_attribute(klass->attributes, attributeClass);
}
ScriptingImagePtr ScriptingGetCorlib() { return torvic_get_corlib(); }

const char* ScriptingMethodGetName(ScriptingMethodPtr method) { return method == nullptr ? nullptr : method->name; }
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method)
{
    return method == nullptr ? nullptr : method->klass;
}
int ScriptingMethodGetParamCount(ScriptingMethodPtr method) { return method == nullptr ? 0 : method->parameterCount; }
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index)
{
    // Valid indices run from 0 to parameterCount - 1. With two parameters, 0 and 1 pass, while -1
    // and 2 give null. The lower bound has to be tested before the cast to size_t below.
    if (method == nullptr || index < 0 || index >= method->parameterCount)
        return nullptr;
    return method->parameters[static_cast<size_t>(index)];
}
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return method == nullptr ? nullptr : method->returnType;
}
// A null method also answers false, so false alone does not prove that the method is static.
bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return method != nullptr && (method->flags & kTorvicMethodStatic) == 0;
}
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return method != nullptr && torvic_class_has_attribute(method->attributes, attributeClass);
}
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return torvic_object_get_virtual_method(object, method);
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field) { return field == nullptr ? nullptr : field->name; }
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return field == nullptr ? nullptr : field->parent;
}
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field) { return field == nullptr ? 0 : field->offset; }
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field) { return field == nullptr ? nullptr : field->type; }
uint16_t ScriptingFieldGetFlags(ScriptingFieldPtr field) { return field == nullptr ? 0 : field->flags; }
// The class argument is ignored: the attributes are read from the field record itself.
bool ScriptingFieldHasAttribute(ScriptingClassPtr, ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return field != nullptr && torvic_class_has_attribute(field->attributes, attributeClass);
}
int ScriptingTypeGetType(ScriptingTypePtr type) { return type == nullptr ? 0 : type->elementType; }
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type)
{
    TorvicClass* klass = torvic_class_from_type(type);
    // Only one level is peeled off. An array of Derived gives Derived, but an array whose elements
    // are arrays gives the inner array class. Non-array classes have rank 0 and come back
    // unchanged.
    if (klass != nullptr && klass->rank != 0)
        return klass->elementClass;
    return klass;
}
EngineString ScriptingTypeGetName(ScriptingTypePtr type) { return EngineString(torvic_type_get_name(type)); }

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    return torvic_object_new(klass);
}
ScriptingObjectPtr ScriptingObjectNewIfClass(ScriptingClassPtr klass)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    // The attachment check above runs before this null test, so a null class does not excuse an
    // unattached thread.
    return klass == nullptr ? nullptr : torvic_object_new(klass);
}

namespace
{
// Looks only at methods the class itself declares; walking up the bases is left to the caller. The
// class must not be null. The name is compared last, after the parameter count and static flag
// have ruled out most methods.
const TorvicMethod* FindParameterlessConstructor(const TorvicClass* klass)
{
    for (const TorvicMethod* method : klass->methods)
        if (method->parameterCount == 0 && (method->flags & kTorvicMethodStatic) == 0 &&
            std::strcmp(method->name, ".ctor") == 0)
            return method;
    return nullptr;
}
} // namespace

// Both pointers must be valid, as the object's class is read and *exception is written without a
// test. If no class on the chain declares a parameterless constructor, nothing runs and *exception
// stays null, which looks the same as success.
void ScriptingRunParameterlessConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    // Constructors chain to their base's: without one of its own a class runs the nearest base's.
    for (const TorvicClass* klass = object->klass; klass != nullptr; klass = klass->parent)
        if (const TorvicMethod* constructor = FindParameterlessConstructor(klass))
        {
            // Invoking stops the walk whether or not the constructor threw. Running a base's
            // constructor afterwards would initialise the base part twice, because the one invoked
            // here already chains upward.
            torvic_runtime_invoke_api(constructor, object, nullptr, exception);
            return;
        }
}

// The object is returned even when its constructor threw, so callers must look at *exception
// before using it. A null result with a null *exception means that nothing was allocated, for
// example because the class was null. *exception is cleared up front since that path never reaches
// the constructor call.
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr object = ScriptingObjectNewIfClass(klass);
    if (object != nullptr)
        ScriptingRunParameterlessConstructor(object, exception);
    return object;
}
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return object == nullptr ? nullptr : object->klass;
}
void* ScriptingObjectUnbox(ScriptingObjectPtr object) { return torvic_object_unbox(object); }
[[noreturn]] void ScriptingRaiseException(ScriptingExceptionPtr exception) { torvic_raise_exception(exception); }

ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    return utf8 == nullptr ? nullptr : torvic_string_new_utf8(utf8, std::strlen(utf8));
}
// The length is in UTF-8 bytes, not characters: an accented letter stored in two bytes counts as
// 2. The text needs no terminator, unlike in ScriptingStringNew, which measures it with strlen.
ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    return torvic_string_new_utf8(utf8, byteCount);
}
int32_t ScriptingStringGetLength(ScriptingStringPtr string) { return string == nullptr ? 0 : string->length; }
const char16_t* ScriptingStringGetChars(ScriptingStringPtr string)
{
    return string == nullptr ? nullptr : string->chars;
}

EngineString ScriptingStringToCore(ScriptingStringPtr string)
{
    // A null string becomes an empty EngineString, so callers cannot tell null from empty in the
    // result.
    if (string == nullptr)
        return EngineString(MemLabelId(kMemString));
    const size_t units = static_cast<size_t>(string->length);
    // Four bytes per UTF-16 unit is an upper bound. One unit outside a surrogate pair needs at
    // most 3 bytes in UTF-8, and a pair needs 4 bytes for its 2 units. A string of 500 units
    // therefore reserves 2000 bytes, whatever it contains.
    const size_t capacity = 4 * units;
    // Up to 496 characters convert on the stack.
    FreeTempMemory memory(capacity);
    char* buffer = memory.As<char>();
    size_t bytes = 0;
    UTF16ToUTF8(string->chars, units, buffer, &bytes);
    // The result is built from the byte count the conversion reported, not from the capacity,
    // which is usually larger. It has to be built before the function returns, because the buffer
    // belongs to the temporary memory above.
    return EngineString(buffer, bytes, MemLabelId(kMemString));
}
// Reads the string pointer out of the slot at the time of the call; a slot holding null gives an
// empty string, as above.
EngineString ScriptingStringRefToCore(ScriptingStringPtr const& slot) { return ScriptingStringToCore(slot); }
int32_t ScriptingStringRefGetLength(ScriptingStringPtr const& slot) { return ScriptingStringGetLength(slot); }
const char16_t* ScriptingStringRefGetChars(ScriptingStringPtr const& slot) { return ScriptingStringGetChars(slot); }

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t, uint64_t length)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    return torvic_array_new(elementClass, length);
}
// The elements are stored as object pointers, so elementClass must be a reference type; a value
// type's array would hold the values inline. The objects array must have at least count entries,
// and is not read when count is 0. Nothing checks that an object fits the element class.
ScriptingArrayPtr CreateScriptingArrayFromObjects(ScriptingClassPtr elementClass, const ScriptingObjectPtr* objects,
                                                  size_t count)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    ScriptingArrayPtr array = torvic_array_new(elementClass, count);
    // A failed allocation is passed on as null, without touching the objects.
    if (array != nullptr)
        for (size_t i = 0; i < count; ++i)
            SetScriptingArrayObjectElement(array, i, objects[i]);
    return array;
}

ScriptingDomainPtr ScriptingDomainGet() { return torvic_domain_get(); }
ScriptingThreadPtr ScriptingThreadCurrent() { return torvic_thread_current(); }
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain) { return torvic_thread_attach(domain); }
void ScriptingThreadDetach(ScriptingThreadPtr thread) { torvic_thread_detach(thread); }
bool ScriptingThreadIsAttached() { return ScriptingThreadCurrent() != nullptr; }
void ScriptingGCCollect() { torvic_gc_collect(); }

void ScriptingAddInternalCall(const char* name, const void* function) { torvic_add_internal_call(name, function); }

namespace
{
// Array classes (rank 1 and up) are never generic definitions' instances: the array fields of
// every transfer are answered without comparing names.
bool IsCorlibGeneric(ScriptingClassPtr klass, const char* name)
{
    // The rank test comes before the image lookup, so arrays leave early. The image test keeps out
    // a class from another assembly that happens to be called List`1.
    if (klass == nullptr || klass->rank != 0 || klass->image != torvic_get_corlib())
        return false;
    // An instantiation is judged by its definition and an open definition by itself, so both
    // List`1 and a list of Derived match the name "List`1". The number after the backtick is the
    // count of type parameters.
    const TorvicClass* definition = klass->genericDefinition != nullptr ? klass->genericDefinition : klass;
    return std::strcmp(definition->name, name) == 0;
}
} // namespace

bool ScriptingClassIsCorlibList(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "List`1"); }
bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "Dictionary`2"); }
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr listClass)
{
    // This test also covers null, since IsCorlibGeneric answers false for it, so the loop can read
    // listClass directly.
    if (!ScriptingClassIsCorlibList(listClass))
        return nullptr;
    // Offset 16 is the first position after the object header. The field is found by its place and
    // not by name; for the core library's list it is _items.
    for (TorvicField* field : listClass->fields)
        if (field->offset == 16)
            return field;
    return nullptr;
}
// The field, its type and its parent must all be valid, as none is tested. The arguments follow
// the order of the placeholders: type name, field name, class name.
EngineString FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field)
{
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                        torvic_type_get_name(field->type), field->name, field->parent->name);
}
