// The generic collection interface definitions.
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"

namespace Managed::System::Collections::Generic
{
namespace
{
// Marks each definition in this namespace block as a public interface; interfaces are abstract as
// well.
constexpr uint32_t kInterface = kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract;
} // namespace

// The base is void because an interface has no parent class, although the C++ struct derives from
// Object. The number at the end of the managed name counts the type parameters.
TORVIC_CLASS(kTorvicCorlib, IEnumerable_1, void, "System.Collections.Generic", "IEnumerable`1", kInterface)
{
    SetGenericDefinition();
    Implements<IEnumerable>();
    Abstract<&IEnumerable_1::GetEnumerator>("GetEnumerator");
}
// Inherits the non-generic IEnumerator and IDisposable, so only the typed get_Current is declared
// here.
TORVIC_CLASS(kTorvicCorlib, IEnumerator_1, void, "System.Collections.Generic", "IEnumerator`1", kInterface)
{
    SetGenericDefinition();
    Implements<IDisposable>();
    Implements<IEnumerator>();
    Abstract<&IEnumerator_1::get_Current>("get_Current");
}
TORVIC_CLASS(kTorvicCorlib, ICollection_1, void, "System.Collections.Generic", "ICollection`1", kInterface)
{
    SetGenericDefinition();
    Implements<IEnumerable_1>();
    Abstract<&ICollection_1::get_Count>("get_Count");
    Abstract<&ICollection_1::get_IsReadOnly>("get_IsReadOnly");
    Abstract<&ICollection_1::Add>("Add");
    Abstract<&ICollection_1::Clear>("Clear");
    Abstract<&ICollection_1::Contains>("Contains");
    Abstract<&ICollection_1::CopyTo>("CopyTo");
    Abstract<&ICollection_1::Remove>("Remove");
}
// Adds just the members that work by index; counting, adding and enumerating come through
// ICollection_1 and the IEnumerable_1 that it implements in turn.
TORVIC_CLASS(kTorvicCorlib, IList_1, void, "System.Collections.Generic", "IList`1", kInterface)
{
    SetGenericDefinition();
    Implements<ICollection_1>();
    Abstract<&IList_1::get_Item>("get_Item");
    Abstract<&IList_1::set_Item>("set_Item");
    Abstract<&IList_1::IndexOf>("IndexOf");
    Abstract<&IList_1::Insert>("Insert");
    Abstract<&IList_1::RemoveAt>("RemoveAt");
}
} // namespace Managed::System::Collections::Generic
