#include "Modules/VorunConnect/CloudWebServices/RestDownloader.h"

void RestDownloader::OnSucceeded()
{
    m_Done = true;
    m_Failed = false;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}

void RestDownloader::OnFailed()
{
    m_Done = true;
    m_Failed = true;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}
