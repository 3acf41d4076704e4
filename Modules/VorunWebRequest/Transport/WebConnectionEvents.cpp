/*
 * Turns the bridge's plain function callbacks into virtual calls on the connection's receiver.
 * Each function casts the opaque user data back and forwards its arguments unchanged on the
 * calling thread. No state is kept here, so ordering and locking are up to the bridge and the
 * receiver.
 */
#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"

namespace
{
// The pointer must have been converted to void* from a WebConnectionEvents*. One taken from a
// derived class with several bases could point at another subobject, and the cast would not adjust
// it. Null is not allowed.
WebConnectionEvents& TransportOf(void* udata) { return *static_cast<WebConnectionEvents*>(udata); }
} // namespace

void VorunReportWebRequestStatus(void* udata, int64_t status) { TransportOf(udata).ReportStatus(status); }

void VorunReportWebRequestResponseHeader(void* udata, const char* name, const char* value)
{
    TransportOf(udata).ReportResponseHeader(name, value);
}

void VorunReportWebRequestReceivedResponse(void* udata, uint32_t expectedLength)
{
    TransportOf(udata).ReportResponseStarted(expectedLength);
}

void VorunReportWebRequestReceivedData(void* udata, const void* bytes, uint32_t count, uint32_t expectedLength)
{
    TransportOf(udata).ReportReceivedData(bytes, count, expectedLength);
}

void VorunReportWebRequestNetworkError(void* udata, int64_t systemErrorCode)
{
    TransportOf(udata).ReportNetworkError(systemErrorCode);
}

void VorunReportWebRequestFinishedLoadingData(void* udata) { TransportOf(udata).ReportFinished(); }

void VorunReportWebRequestSentBytes(void* udata, uint64_t totalBytesWritten)
{
    TransportOf(udata).ReportSentBytes(totalBytesWritten);
}

// The answer goes straight back to the bridge, so the receiver has to decide before it returns.
bool VorunReportWebRequestValidateCertificate(void* udata, const uint8_t* der, size_t count)
{
    return TransportOf(udata).ValidateCertificate(der, count);
}

const void* VorunWebRequestGetUploadData(void* udata, size_t* count) { return TransportOf(udata).GetUploadData(count); }

void VorunWebRequestConsumeUploadData(void* udata, size_t count) { TransportOf(udata).ConsumeUploadData(count); }
