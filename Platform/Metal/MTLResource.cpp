/*
 * Keeps a process-wide count of validation errors and the latest message. One mutex guards both,
 * so a report updates them together even when several threads report at once.
 */
#include "Platform/Metal/MTLResource.h"

#include <mutex>

namespace
{
std::mutex g_ValidationMutex;
int32_t g_ValidationErrors = 0;
std::string g_LastValidationError;
} // namespace

void MetalReportValidationError(const std::string& message)
{
    std::lock_guard<std::mutex> lock(g_ValidationMutex);
    ++g_ValidationErrors;
    g_LastValidationError = message;
}

int32_t MetalValidationErrorCount()
{
    std::lock_guard<std::mutex> lock(g_ValidationMutex);
    return g_ValidationErrors;
}

// Returns a copy, so the text stays valid after later reports.
std::string MetalLastValidationError()
{
    std::lock_guard<std::mutex> lock(g_ValidationMutex);
    return g_LastValidationError;
}

void MetalResetValidationErrors()
{
    std::lock_guard<std::mutex> lock(g_ValidationMutex);
    g_ValidationErrors = 0;
    g_LastValidationError.clear();
}
