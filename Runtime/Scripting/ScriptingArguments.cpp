#include "Runtime/Scripting/ScriptingArguments.h"

#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

ScriptingArguments::ScriptingArguments(const ScriptingArguments& other) : ScriptingArguments() { CopyFrom(other); }

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

bool ScriptingArguments::Reserve()
{
    if (m_Count < kMaxArguments)
        return true;
    ErrorString("A scripting call cannot take more than 12 arguments; the argument was not added.");
    return false;
}

void ScriptingArguments::AddValue(int32_t kind, Value value)
{
    if (!Reserve())
        return;
    m_Values[m_Count] = value;
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ScriptingArguments::AddReference(int32_t kind, void* argument)
{
    if (!Reserve())
        return;
    m_Arguments[m_Count] = argument;
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    Value slot{};
    slot.boolean = value ? 1 : 0;
    AddValue(kScriptingArgumentBoolean, slot);
}

void ScriptingArguments::AddInt(int32_t value)
{
    Value slot{};
    slot.int32 = value;
    AddValue(kScriptingArgumentInt, slot);
}

void ScriptingArguments::AddFloat(float value)
{
    Value slot{};
    slot.single = value;
    AddValue(kScriptingArgumentFloat, slot);
}

void ScriptingArguments::AddEnum(int32_t value)
{
    Value slot{};
    slot.int32 = value;
    AddValue(kScriptingArgumentEnum, slot);
}

void ScriptingArguments::AddInt64(int64_t value)
{
    Value slot{};
    slot.int64 = value;
    AddValue(kScriptingArgumentInt64, slot);
}

void ScriptingArguments::AddIntPtr(void* value)
{
    Value slot{};
    slot.pointer = value;
    AddValue(kScriptingArgumentIntPtr, slot);
}

void ScriptingArguments::AddString(const char* text)
{
    // Checked first so that a refused argument allocates no string.
    if (Reserve())
        AddReference(kScriptingArgumentString, ScriptingStringNew(text));
}

void ScriptingArguments::AddManagedString(ScriptingStringPtr string) { AddReference(kScriptingArgumentString, string); }

void ScriptingArguments::AddObject(ScriptingObjectPtr object) { AddReference(kScriptingArgumentObject, object); }

void ScriptingArguments::AddStruct(void* data) { AddReference(kScriptingArgumentStruct, data); }

void ScriptingArguments::AddArray(ScriptingArrayPtr array) { AddReference(kScriptingArgumentArray, array); }

void ScriptingArguments::AddOutArgument(void* slot) { AddReference(kScriptingArgumentOut, slot); }

int32_t ScriptingArguments::ClampCountToMethod(ScriptingMethodPtr method)
{
    const int32_t parameters = ScriptingMethodGetParamCount(method);
    if (m_Count > parameters)
        m_Count = parameters;
    return parameters;
}

bool ScriptingArguments::CountMatchesMethod(ScriptingMethodPtr method) const
{
    return ScriptingMethodGetParamCount(method) == m_Count;
}

void ScriptingArguments::CopyFrom(const ScriptingArguments& source)
{
    m_Count = 0;
    for (int32_t i = 0; i < source.m_Count; ++i)
    {
        const int32_t kind = source.m_Kinds[i];
        Value value{};
        switch (kind)
        {
        case kScriptingArgumentBoolean:
            value.boolean = source.m_Values[i].boolean != 0 ? 1 : 0;
            AddValue(kind, value);
            break;
        case kScriptingArgumentInt:
        case kScriptingArgumentFloat:
        case kScriptingArgumentEnum:
            std::memcpy(&value, &source.m_Values[i], 4);
            AddValue(kind, value);
            break;
        case kScriptingArgumentReserved8Byte:
        case kScriptingArgumentInt64:
        case kScriptingArgumentIntPtr:
        case kScriptingArgumentReserved8ByteB:
            value = source.m_Values[i];
            AddValue(kind, value);
            break;
        default: AddReference(kind, source.m_Arguments[i]); break;
        }
    }
}
