#pragma once
// Test-only: runs compiled code the way the runtime does at its boundary.
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicObject.h"

#include <string>

// The class name of the managed exception that left the body, or "".
template <class F> std::string CorlibRaisedClassName(F body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
    return "";
}
