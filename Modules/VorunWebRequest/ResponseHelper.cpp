/*
 * Sorts status codes into redirect and final ones, and creates and frees the response records of a
 * request.
 */
#include "Modules/VorunWebRequest/ResponseHelper.h"

#include "Runtime/Allocator/MemoryManager.h"

bool StatusHelper::IsRedirectStatus() const
{
    const int64_t status = GetStatusCode();
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

bool StatusHelper::IsFinalStatus() const
{
    const int64_t status = GetStatusCode();
    // A record whose status is still 0 counts as final, and so does 102.
    return !IsRedirectStatus() && status != 100 && status != 101;
}

ResponseHelper::ResponseHelper() : m_Responses(kMemWebRequest) {}

ResponseHelper::~ResponseHelper()
{
    for (StatusHelper* response : m_Responses)
        VORUN_DELETE(response, kMemWebRequest);
}

StatusHelper& ResponseHelper::AddResponse()
{
    // Each record is its own allocation, so growing the array moves just the pointers and
    // references returned earlier stay valid until the destructor.
    StatusHelper* response = VORUN_NEW(StatusHelper, kMemWebRequest)();
    m_Responses.push_back(response);
    return *response;
}
