/*
 * Steps over one managed array, pairing each element's target with a rewound command cursor.
 */
#include "Runtime/Mono/ManagedElementIterator.h"

#include "Runtime/Mono/ManagedTransferHandlers.h"

ManagedElementIterator::ManagedElementIterator(const ManagedArrayValue& value, ScriptingClassPtr elementClass,
                                               ManagedCommandCursor& cursor)
    : m_Value(value), m_ElementClass(elementClass), m_Cursor(cursor), m_First(cursor.begin)
{
}

bool ManagedElementIterator::Next()
{
    if (m_Value.array == nullptr || m_Index >= m_Value.count)
        return false;
    m_Target = PrepareNestedArrayElement(m_ElementClass, m_Value, m_Index++);
    // The cursor is shared with the code that runs the commands, so each element has to start it
    // from the first command again.
    m_Cursor.current = m_First;
    m_Cursor.remaining = m_Cursor.count;
    return true;
}
