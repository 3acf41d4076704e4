/*
 * Logs where an assertion failed before throwing, because the exception carries only the
 * description and not the location.
 */
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include "Platform/Foundation/Assertions/NSLog.h"

void HandleAssertionFailure(const char* method, const char* file, int line, const std::string& description)
{
    NSLog("*** Assertion failure in %s, %s:%d", method, file, line);
    throw NSException("NSInternalInconsistencyException", description);
}
