// The generic Predicate<T> and Comparison<T> delegate definitions.
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"

namespace Managed::System
{
// Registered as an open definition, without an element type; TorvicDelegateClassOver inflates it
// with one argument to get a usable delegate class.
TORVIC_CLASS(kTorvicCorlib, Predicate_1, MulticastDelegate, "System", "Predicate`1",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    SetGenericDefinition();
}
TORVIC_CLASS(kTorvicCorlib, Comparison_1, MulticastDelegate, "System", "Comparison`1",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    // Also takes one type argument, though its delegates receive two values.
    SetGenericDefinition();
}
} // namespace Managed::System
