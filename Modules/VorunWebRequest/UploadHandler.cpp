#include "Modules/VorunWebRequest/UploadHandler.h"

#include "Runtime/Allocator/MemoryManager.h"

UploadHandler::UploadHandler() : m_ContentType(kMemWebRequest) {}

UploadHandler::~UploadHandler() = default;

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    UploadHandler* self = this;
    VORUN_DELETE(self, kMemWebRequest);
}
