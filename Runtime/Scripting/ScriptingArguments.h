#pragma once
// The argument list of an engine-to-managed call: up to 12 typed arguments, built on the
// caller's stack. The runtime receives `arguments`: for by-value kinds the address of the
// matching value slot, for reference kinds the object itself, for structs and out arguments the
// caller's address (which must stay valid until the call returns).
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

enum ScriptingArgumentKind : int32_t
{
    kScriptingArgumentBoolean = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentReserved8Byte = 3,
    kScriptingArgumentString = 4,
    kScriptingArgumentObject = 5,
    kScriptingArgumentStruct = 6,
    kScriptingArgumentArray = 7,
    kScriptingArgumentEnum = 8,
    kScriptingArgumentInt64 = 9,
    kScriptingArgumentIntPtr = 10,
    kScriptingArgumentReserved8ByteB = 11,
    kScriptingArgumentOut = 12,
};

class ScriptingArguments
{
  public:
    static constexpr int32_t kMaxArguments = 12;

    // Clears the argument pointers and the count; values and kinds are left as they are.
    ScriptingArguments() : m_Count(0) { ClearArgumentPointers(std::make_index_sequence<kMaxArguments>{}); }
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other);

    // Each adder writes at index count and increments it. A 13th argument is refused with an
    // error and not added, so nothing is written past the record.
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // Creates a managed string from NUL-terminated UTF-8 text.
    void AddString(const char* text);
    void AddManagedString(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    // The caller's data address; it must stay valid until the call returns.
    void AddStruct(void* data);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);
    // The address of the caller's reference slot, into which the method stores its out value.
    void AddOutArgument(void* slot);

    int32_t GetCount() const { return m_Count; }
    int32_t GetKind(int32_t index) const { return m_Kinds[index]; }
    void** GetArgumentPointers() { return m_Arguments; }
    void* const* GetArgumentPointers() const { return m_Arguments; }

    // Lowers count to the method's parameter count when it is larger; returns that count.
    int32_t ClampCountToMethod(ScriptingMethodPtr method);
    bool CountMatchesMethod(ScriptingMethodPtr method) const;

    void CopyFrom(const ScriptingArguments& source);

  private:
    union Value
    {
        uint8_t boolean;
        int32_t int32;
        float single;
        int64_t int64;
        void* pointer;
    };
    static_assert(sizeof(Value) == 8);

    // Straight-line stores: a 96-byte clear otherwise becomes a string instruction, which costs
    // more than the managed call this record usually serves.
    template <size_t... I> void ClearArgumentPointers(std::index_sequence<I...>) { ((m_Arguments[I] = nullptr), ...); }
    bool Reserve();
    void AddValue(int32_t kind, Value value);
    void AddReference(int32_t kind, void* argument);

    Value m_Values[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count;
};
