// The generic Stack<T> definition.
#include "Platform/Torvic/ClassLibrary/CorlibStack.h"

namespace Managed::System::Collections::Generic
{
// The suffix `1 is .NET's mark for one type parameter. This registers the open definition, which
// Stack<T> inflates with the class of T to create its instances.
TORVIC_CLASS(kTorvicCorlib, Stack_1, Object, "System.Collections.Generic", "Stack`1",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    SetGenericDefinition();
    Field("_array", &Stack_1::_array, kTorvicFieldPrivate);
    Field("_size", &Stack_1::_size, kTorvicFieldPrivate);
    Field("_version", &Stack_1::_version, kTorvicFieldPrivate);
    Method<&Stack_1::get_Count>("get_Count");
}
} // namespace Managed::System::Collections::Generic
