/*
 * Registers both classes without members of their own; OverflowException derives from
 * ArithmeticException, so a handler for the latter catches both.
 */
#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"

namespace Managed::System
{
TORVIC_CLASS(kTorvicCorlib, ArithmeticException, SystemException, "System", "ArithmeticException",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
}

TORVIC_CLASS(kTorvicCorlib, OverflowException, ArithmeticException, "System", "OverflowException",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
}
} // namespace Managed::System
