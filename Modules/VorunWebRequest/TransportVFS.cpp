/*
 * Serves a GET by copying the file to the download handler block by block on the calling thread.
 * One atomic flag carries both an outside Abort and the handler's own refusal, so the two end the
 * read in the same way.
 */
#include "Modules/VorunWebRequest/TransportVFS.h"

#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Modules/VorunWebRequest/LocalFileUrl.h"
#include "Runtime/Files/FileAccessor.h"

#include <algorithm>

VorunWebRequestError TransportVFS::Start(const WebRequestSendDescription& description)
{
    // An abort that came before the start ends it with the status still 0 and no file opened.
    if (m_Aborted.load())
        return kWebErrorAborted;
    if (description.method != kWebRequestGet)
        return kWebErrorInvalidMethod;
    const EngineString path = GetLocalFilePath(description.url.c_str());
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFilePermissionRead))
    {
        m_StatusCode = 404;
        return kWebErrorGenericHttpError;
    }
    m_StatusCode = 200;
    DownloadHandler* handler = description.downloadHandler;
    uint64_t remaining = file.Size();
    if (handler != nullptr)
        handler->ReceiveContentLength(remaining);
    char block[kReadBlockSize];
    while (remaining != 0)
    {
        uint64_t read = 0;
        // A file that ends before its reported size gives a read of 0. Leaving the loop with bytes
        // still outstanding is what yields the read error below.
        if (!file.Read(std::min<uint64_t>(remaining, sizeof(block)), block, read) || read == 0)
            break;
        // Tested after the read, so a block that was being read when the abort came is dropped and
        // not delivered.
        if (m_Aborted.load())
        {
            file.Close();
            return kWebErrorAborted;
        }
        // Taking fewer bytes than offered is a refusal. It sets the flag and lets the loop go on,
        // so the next pass returns, or the final return does when this was the last block.
        if (handler != nullptr && handler->ReceiveData(block, read) < read)
            m_Aborted.store(true);
        remaining -= read;
    }
    file.Close();
    if (remaining != 0)
        return kWebErrorReadError;
    // A handler that refused the last block also ends the read.
    return m_Aborted.load() ? kWebErrorAborted : kWebErrorNone;
}
