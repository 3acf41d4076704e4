/*
 * Passes a web request's bytes, length and ending on to a RestDownloader. Each callback checks
 * m_Detached before it touches m_Downloader, because the downloader may be gone once the client
 * has let go.
 */
#include "Modules/CloudWebServices/WebRequestDownloadHandler.h"

#include "Modules/CloudWebServices/RestDownloader.h"
#include "Runtime/Allocator/MemoryManager.h"

WebRequestDownloadHandler* WebRequestDownloadHandler::Create(RestDownloader* downloader)
{
    return VORUN_NEW(WebRequestDownloadHandler, kMemWebRequest)(downloader);
}

uint64_t WebRequestDownloadHandler::ReceiveData(const void* bytes, uint64_t length)
{
    // Claims the whole length, so the dropped bytes count as taken.
    if (m_Detached.load(std::memory_order_acquire))
        return length;
    m_Received += length;
    AddReceivedBytes(length);
    m_Downloader->OnData(bytes, length);
    return length;
}

void WebRequestDownloadHandler::ReceiveContentLength(uint64_t length)
{
    m_ContentLength = length;
    if (!m_Detached.load(std::memory_order_acquire))
        m_Downloader->OnContentLength(length);
}

void WebRequestDownloadHandler::CompleteContent()
{
    SetDone();
    if (!m_Detached.load(std::memory_order_acquire))
        m_Downloader->OnSucceeded();
}

void WebRequestDownloadHandler::OnAbort()
{
    if (!m_Detached.load(std::memory_order_acquire))
        m_Downloader->OnFailed();
}

float WebRequestDownloadHandler::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    // A content length of 0 means unknown and reports a fixed half; 30 of 120 bytes reports 0.25.
    return m_ContentLength != 0 ? float(m_Received) / float(m_ContentLength) : 0.5f;
}
