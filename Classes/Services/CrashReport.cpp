/*
 * Fills one process-wide record with the exception's texts and then ends the process; readers get
 * the same record by const reference.
 */
#include "Classes/Services/CrashReport.h"

#include "Classes/Services/VorunCrashNow.h"

namespace
{
CrashReportRecord& Record()
{
    static CrashReportRecord s_Record;
    return s_Record;
}

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }
} // namespace

const CrashReportRecord& GetCrashReportRecord() { return Record(); }

void RecordUnhandledManagedException(const char* type, const char* message, const char* stackTrace)
{
    CrashReportRecord& record = Record();
    record.hasException = true;
    record.exceptionType = TextOrEmpty(type);
    record.exceptionMessage = TextOrEmpty(message);
    record.exceptionStackTrace = TextOrEmpty(stackTrace);
    // Comes last because it does not return: anything after it would be missing from the record.
    VorunCrashNow();
}
