/*
 * Kept out of line behind ReportFMODResult's inline success test; its constant false becomes that
 * function's answer for the failed call.
 */
#include "Modules/Audio/Public/AudioKitReport.h"

#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

bool ReportFMODFailure(FMOD_RESULT result, const char* source, int line, const char* call)
{
    ErrorString(FormatString("%s(%d) : Error executing %s (%s)", source, line, call, FMOD_ErrorString(result)).c_str());
    return false;
}
