#include "Runtime/Mono/ManagedElementIterator.h"

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

ManagedElementIterator::ManagedElementIterator(const ManagedArrayValue& value, ScriptingClassPtr elementClass,
                                               ManagedCommandCursor& cursor)
    : m_Value(value), m_ElementClass(elementClass), m_Cursor(cursor), m_First(cursor.begin),
      m_IsValueType(ScriptingClassIsValueType(elementClass)),
      m_ElementSize(static_cast<size_t>(ScriptingClassArrayElementSize(elementClass)))
{
}

bool ManagedElementIterator::Next()
{
    if (m_Value.array == nullptr || m_Index >= m_Value.count)
        return false;
    const size_t index = static_cast<size_t>(m_Index++);
    if (m_IsValueType)
    {
        uint8_t* address = static_cast<uint8_t*>(ScriptingArrayElementPtr(m_Value.array, index, m_ElementSize));
        // The element's value starts at array + valueOffset.
        const int32_t valueOffset = static_cast<int32_t>(address - reinterpret_cast<uint8_t*>(m_Value.array));
        m_Target = {0, m_Value.array, m_ElementClass, valueOffset};
    }
    else
    {
        ScriptingObjectPtr object = GetScriptingArrayObjectElement(m_Value.array, index);
        if (object == nullptr)
        {
            object = ScriptingObjectNewAndConstructLogged(m_ElementClass);
            SetScriptingArrayObjectElement(m_Value.array, index, object);
        }
        m_Target = {1, object, m_ElementClass, -1};
    }
    m_Cursor.current = m_First;
    m_Cursor.remaining = m_Cursor.count;
    return true;
}
