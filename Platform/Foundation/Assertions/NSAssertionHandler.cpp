#include "Platform/Foundation/NSAssertionHandler.h"

#include "Platform/Foundation/NSLog.h"

void HandleAssertionFailure(const char* method, const char* file, int line, const std::string& description)
{
    NSLog("*** Assertion failure in %s, %s:%d", method, file, line);
    throw NSException("NSInternalInconsistencyException", description);
}
