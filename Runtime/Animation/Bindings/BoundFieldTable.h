#pragma once
// The bindable fields of one class, read from a live object's type tree once and kept sorted by
// the hash of each field's dotted path ("m_Color.r"), so that a curve's attribute finds its field
// by binary search. One block per table.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class Object;
struct RuntimeType;

enum BoundKind : int32_t
{
    kBoundNone = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundGameObjectActive = 7,
    kBoundObjectReference = 9,
    kBoundInt = 10,
    kBoundEnum = 11,
};

struct BoundFieldEntry
{
    // Complemented CRC-32 of the dotted path from the object's root.
    uint32_t id;
    // From the native object's start, or from the managed instance's for a script field.
    int32_t offset;
    int32_t kind;
    // The engine type that a script's object-reference field holds; else null.
    const RuntimeType* klass;
};
static_assert(sizeof(BoundFieldEntry) == 24);

struct BoundFieldTable
{
    // Null for a native class.
    ScriptingClassPtr scriptClass;
    const RuntimeType* type;
    uint32_t count;
    // Ascending by id.
    BoundFieldEntry* entries;
};
static_assert(sizeof(BoundFieldTable) == 32);

// A native class's fields from the object's type tree: float, bool and int fields with a known
// offset. Null when the memory runs out.
BoundFieldTable* BuildNativeFieldTable(Object& object);
// A script's fields inside its managed instance: float, bool, int and enum fields, and the
// top-level references to engine objects.
BoundFieldTable* BuildScriptFieldTable(Object& behaviour, ScriptingObjectPtr instance);
void FreeBoundFieldTable(BoundFieldTable* table);
// Null when no field has the id.
const BoundFieldEntry* FindBoundField(const BoundFieldTable& table, uint32_t id);
