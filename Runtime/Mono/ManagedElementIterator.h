#pragma once
// Steps through the elements of a managed array for the element commands of an array command:
// each step gives the element's target and rewinds the element cursor to the first command.
#include "Runtime/Mono/ManagedFieldTransfer.h"

class ManagedElementIterator
{
  public:
    // cursor runs over the element commands; it is rewound at every step.
    ManagedElementIterator(const ManagedArrayValue& value, ScriptingClassPtr elementClass,
                           ManagedCommandCursor& cursor);

    // False past the last element. A value element is addressed in place in the array; a null
    // reference element is first replaced by a new object of the element class, its constructor
    // run, stored into the array.
    bool Next();
    const ManagedTransferTarget& GetTarget() const { return m_Target; }

  private:
    const ManagedArrayValue& m_Value;
    ScriptingClassPtr m_ElementClass;
    ManagedCommandCursor& m_Cursor;
    const ManagedTransferCommand* m_First;
    int32_t m_Index = 0;
    ManagedTransferTarget m_Target = {};
};
