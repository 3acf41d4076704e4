/*
 * Registers the single open layout that every inflated queue class shares; the typed operations
 * live in the Queue<T> template, so get_Count is the one method bound here.
 */
#include "Platform/Torvic/ClassLibrary/CorlibQueue.h"

namespace Managed::System::Collections::Generic
{
TORVIC_CLASS(kTorvicCorlib, Queue_1, Object, "System.Collections.Generic", "Queue`1",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    SetGenericDefinition();
    Field("_array", &Queue_1::_array, kTorvicFieldPrivate);
    Field("_head", &Queue_1::_head, kTorvicFieldPrivate);
    Field("_tail", &Queue_1::_tail, kTorvicFieldPrivate);
    Field("_size", &Queue_1::_size, kTorvicFieldPrivate);
    Field("_version", &Queue_1::_version, kTorvicFieldPrivate);
    Method<&Queue_1::get_Count>("get_Count");
}
} // namespace Managed::System::Collections::Generic
