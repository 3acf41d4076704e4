#pragma once
// The engine's one vocabulary over the managed runtime: classes, methods, fields, types,
// objects, strings, arrays, threads, collection and internal-call registration. Most calls
// forward to the runtime; null-safe ones answer null, 0 or false for a null handle. The
// calling thread must be attached (ScopedScriptingThreadAttach).
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

// For the doors through which native code calls into the runtime or allocates in its heap: a
// thread must be attached before it touches managed objects.
#define VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED()                                                                       \
    VORUN_ASSERT(torvic_thread_current() != nullptr, "called on a thread not attached to the managed runtime")

// ---- classes ----------------------------------------------------------------------------
ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaze, const char* name);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
// The file name without its extension ("mscorlib").
const char* ScriptingClassGetImageName(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
inline ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return torvic_class_from_system_type(systemType);
}
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsInflatedGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base);
int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass);
int32_t ScriptingArrayClassGetElementSize(ScriptingClassPtr arrayClass);
ScriptingTypePtr ScriptingClassGetElementType(ScriptingClassPtr klass);
// The underlying integer type of an enum class; null for other classes.
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingArrayClassOf(ScriptingClassPtr elementClass, int32_t rank);
// Declared members only, in metadata order; the vectors grow under TempAlloc.
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nested);
ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
ScriptingImagePtr ScriptingGetCorlib();

// ---- methods ----------------------------------------------------------------------------
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
int ScriptingMethodGetParamCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
// arguments: the argument pointer array of a ScriptingArguments record (count entries). With
// convert set they are boxed objects. A managed exception lands in *exception and the result is
// null; *exception is null otherwise.
// Inline: the engine's hot call paths pay one call into the runtime.
inline ScriptingObjectPtr ScriptingInvokeMethod(ScriptingMethodPtr method, void* target, void** arguments,
                                                int32_t count, ScriptingExceptionPtr* exception, bool convert)
{
    VORUN_ASSERT_SCRIPTING_THREAD_ATTACHED();
    if (convert)
        return torvic_runtime_invoke_array(method, target, reinterpret_cast<TorvicObject* const*>(arguments), count,
                                           exception);
    return torvic_runtime_invoke_api(method, target, arguments, exception);
}

// ---- fields and types ---------------------------------------------------------------------
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
uint16_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingClassPtr ignored, ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
int ScriptingTypeGetType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// Owned by the caller.
EngineString ScriptingTypeGetName(ScriptingTypePtr type);

// ---- objects ------------------------------------------------------------------------------
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingObjectNewIfClass(ScriptingClassPtr klass);
// Runs the parameterless constructor of an existing object (the nearest declared along its bases).
void ScriptingRunParameterlessConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass, ScriptingExceptionPtr* exception);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
void* ScriptingObjectUnbox(ScriptingObjectPtr object);
// Hands the exception to the runtime, which unwinds to the nearest managed handler.
[[noreturn]] void ScriptingRaiseException(ScriptingExceptionPtr exception);

// ---- strings ------------------------------------------------------------------------------
ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount);
int32_t ScriptingStringGetLength(ScriptingStringPtr string);
const char16_t* ScriptingStringGetChars(ScriptingStringPtr string);
// A null string gives "". Up to 499 characters convert without heap memory.
EngineString ScriptingStringToCore(ScriptingStringPtr string);
// The same for an argument slot holding a managed string pointer (internal-call bodies).
EngineString ScriptingStringRefToCore(ScriptingStringPtr const& slot);
int32_t ScriptingStringRefGetLength(ScriptingStringPtr const& slot);
const char16_t* ScriptingStringRefGetChars(ScriptingStringPtr const& slot);

// ---- arrays ---------------------------------------------------------------------------------
// The element size argument is not used: the runtime derives it from the class.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t elementSize, uint64_t length);
inline void* ScriptingArrayElementPtr(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return array->elements + index * elementSize;
}
inline ScriptingObjectPtr* ScriptingArrayObjectElementPtr(ScriptingArrayPtr array, size_t index)
{
    return reinterpret_cast<ScriptingObjectPtr*>(array->elements) + index;
}
// No bounds check, no write barrier (the collector is non-moving and not generational).
inline void SetScriptingArrayObjectElement(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    *ScriptingArrayObjectElementPtr(array, index) = object;
}
inline ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, size_t index)
{
    return *ScriptingArrayObjectElementPtr(array, index);
}
inline uint32_t ScriptingArrayGetLength(ScriptingArrayPtr array) { return static_cast<uint32_t>(array->length); }
inline uint32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array == nullptr ? 0 : static_cast<uint32_t>(array->length);
}
inline uint32_t GetScriptingArraySize(ScriptingArrayPtr array) { return ScriptingArrayLength(array); }
ScriptingArrayPtr CreateScriptingArrayFromObjects(ScriptingClassPtr elementClass, const ScriptingObjectPtr* objects,
                                                  size_t count);

// ---- domain, threads, collection ----------------------------------------------------------
ScriptingDomainPtr ScriptingDomainGet();
ScriptingThreadPtr ScriptingThreadCurrent();
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);
bool ScriptingThreadIsAttached();
void ScriptingGCCollect();

// ---- internal calls -------------------------------------------------------------------------
void ScriptingAddInternalCall(const char* name, const void* function);

// ---- core-library collections -------------------------------------------------------------
bool ScriptingClassIsCorlibList(ScriptingClassPtr klass);
bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass);
// For a core-library list class, its backing array field (the first declared at offset 16).
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr listClass);
EngineString FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field);
