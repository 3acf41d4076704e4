#pragma once
// Copies between managed objects of the engine-backed classes (AnimationCurve, Gradient,
// RectOffset and the immediate-mode GUI's style) and their native records, and between managed
// arrays and native lists of records, instance ids and strings. A managed object of these
// classes holds the pointer to its native record in its first field; its parameterless
// constructor creates the record. Main thread or an attached thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <vector>

// The record behind a managed object; null for a null object, or one whose constructor failed.
template <typename T> T* GetManagedNativeRecord(ScriptingObjectPtr object);

// For T = AnimationCurve, Gradient, RectOffset, GUIStyle. A null slot first receives a new object
// of the class with its parameterless constructor run. An object without a record copies
// nothing.
template <typename T> void CopyFromManaged(ScriptingClassPtr klass, ScriptingObjectPtr& slot, T& out);
template <typename T> void CopyToManaged(ScriptingClassPtr klass, const T& value, ScriptingObjectPtr& slot);

// The list gets the value's count of records; null elements leave a default record.
template <typename T> void CopyManagedArrayToNative(std::vector<T>& out, const ManagedArrayValue& value);
// A new managed array of the list's length replaces the value's when the counts differ; then
// every element receives its record, null elements becoming new objects first.
template <typename T>
void CopyNativeArrayToManaged(const std::vector<T>& list, ManagedArrayValue& value, ScriptingClassPtr elementClass);

// The read kinds, with a record just read: the field's object (created when null) receives it
// and is stored into the field; a GUI style then re-reads its record
// (InvokeManagedStyleAfterDeserialize).
template <typename T>
void StoreReadRecordInField(const ManagedTransferCommand& command, const ManagedTransferTarget& target,
                            const T& record);
// The same for an array's records (CopyNativeArrayToManaged), every style element re-reading its
// record afterwards.
template <typename T>
void StoreReadRecordsInArray(const std::vector<T>& records, ManagedArrayValue& value, ScriptingClassPtr elementClass);

// One instance id per element, the id behind the element's wrapper (0 for null).
void CopyManagedObjectArrayToIDs(dynamic_array<InstanceID>& out, const ManagedArrayValue& value);
// Element i becomes the wrapper of id i (ResolveManagedObjectReference with the transfer's
// options); the array is replaced when the counts differ.
void CopyIDsToManagedObjectArray(const dynamic_array<InstanceID>& ids, uint32_t transferOptions,
                                 ManagedArrayValue& value, ScriptingClassPtr elementClass);

// Element i becomes a new managed string of text i; the array is replaced when the counts differ.
void VectorToManagedStringArray(const dynamic_array<EngineString>& strings, ManagedArrayValue& value,
                                ScriptingClassPtr elementClass);
// Null elements become empty texts.
void ManagedStringArrayToVector(dynamic_array<EngineString>& out, const ManagedArrayValue& value);
