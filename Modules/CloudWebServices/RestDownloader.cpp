/*
 * Records how a response ended, publishes that and then tells the listener.
 */
#include "Modules/CloudWebServices/RestDownloader.h"

void RestDownloader::OnSucceeded()
{
    // Written before the release store, so a thread that sees IsDone return true also sees this
    // value.
    m_Failed = false;
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}

void RestDownloader::OnFailed()
{
    m_Failed = true;
    m_Done.store(true, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}
