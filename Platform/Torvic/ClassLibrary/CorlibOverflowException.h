#pragma once
// System.ArithmeticException and System.OverflowException, raised by checked conversions.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System
{
struct ArithmeticException : SystemException
{
};

struct OverflowException : ArithmeticException
{
};
} // namespace Managed::System
