#pragma once
// How failing audio kit calls are reported: logged as errors with the source, the line, the
// call's text and the kit's text, and work goes on.
#include "Platform/FMOD/FMODResult.h"

// Logs "%s(%d) : Error executing %s (%s)"; answers false.
bool ReportFMODFailure(FMOD_RESULT result, const char* source, int line, const char* call);
// Logs the failure when result is not 0; answers whether it was 0. Inline: most calls succeed.
inline bool ReportFMODResult(FMOD_RESULT result, const char* source, int line, const char* call)
{
    return result == FMOD_OK || ReportFMODFailure(result, source, line, call);
}

// Runs a kit call and reports it under the given call text.
#define VORUN_FMOD_CHECK(source, call, text) ReportFMODResult((call), (source), __LINE__, (text))
