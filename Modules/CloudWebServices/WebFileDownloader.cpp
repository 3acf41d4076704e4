/*
 * Carries one download from request to finished file. SetTargetFile opens the temporary file,
 * Start sends the request, and once IsDone is true Finish moves the temporary file over the target
 * or deletes it. Finish and Cancel rebuild the temporary path from m_Target, so SetTargetFile has
 * to come before either of them.
 */
#include "Modules/CloudWebServices/WebFileDownloader.h"

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"

namespace
{
EngineString TemporaryPath(const EngineString& target)
{
    EngineString path(target, kMemCloudService);
    path += ".download";
    return path;
}
} // namespace

WebFileDownloader::WebFileDownloader(const char* name, const char* url)
{
    m_Name = name;
    m_Client.SetUrl(url);
    m_Client.SetDownloader(this);
}

// Detaches the handler while the members and base this object's callbacks use still exist; a
// request may outlive the client's reference to it.
WebFileDownloader::~WebFileDownloader() { m_Client.Reset(); }

bool WebFileDownloader::SetTargetFile(const char* path)
{
    m_Target = path;
    return RestFileDownloader::SetTargetFile(TemporaryPath(m_Target).c_str());
}

void WebFileDownloader::Start()
{
    if (!m_Body.empty())
    {
        m_Client.SetUploadData(m_Body.c_str(), m_Body.size());
        m_Client.Post();
    }
    else
        m_Client.Get();
}

bool WebFileDownloader::IsDone() const { return RestFileDownloader::IsDone() && m_Client.IsDone(); }

void WebFileDownloader::Finish()
{
    const EngineString temporary = TemporaryPath(m_Target);
    const int64_t code = m_Client.GetResponseCode();
    // The code alone is not enough: a transfer cut after a 200 status still has 200 here, but
    // HasFailed is true.
    bool complete = !HasFailed() && code >= 200 && code <= 299;
    if (complete)
    {
        FileSystemEntry from(temporary.c_str());
        FileSystemEntry to(m_Target.c_str());
        complete = from.Handler() != nullptr && from.Handler()->Move(from, to);
    }
    if (!complete)
    {
        DeleteFileOrDirectory(temporary.c_str(), false);
        m_Etag.clear();
        m_Changed = false;
        return;
    }
    m_Changed = true;
    EngineString etag;
    if (m_Client.GetResponseHeader("ETag", etag))
    {
        m_Etag = etag;
        // If the request sent "v1" in If-None-Match and a 200 brings "v1" back, IsChanged is
        // false, although the file was replaced.
        if (const EngineString* previous = m_Client.GetRequestHeader("If-None-Match"))
            m_Changed = !(*previous == m_Etag);
    }
}

void WebFileDownloader::Cancel()
{
    m_Client.Abort();
    DeleteFileOrDirectory(TemporaryPath(m_Target).c_str(), false);
}
