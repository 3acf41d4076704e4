/*
 * Streams a response body into a file that SetTargetFile prepares and the first OnData opens. Both
 * endings close the file before the base class reports them, and the return value of OnData tells
 * the caller how many bytes were taken.
 */
#include "Modules/CloudWebServices/RestFileDownloader.h"

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
constexpr uint32_t kDownloadFileAttributes = 10;
} // namespace

RestFileDownloader::~RestFileDownloader() { CloseFile(); }

void RestFileDownloader::CloseFile()
{
    if (m_Opened)
        m_File.Close();
    m_Opened = false;
}

bool RestFileDownloader::SetTargetFile(const char* path)
{
    CloseFile();
    m_OpenFailed = false;
    m_BytesWritten = 0;
    m_TargetPath = path;
    const EngineString parent = DeleteLastPathComponent(m_TargetPath);
    if (!parent.empty() && !CreateDirectoryIfMissing(parent.c_str(), true))
        return false;
    return CreateFile(path);
}

uint64_t RestFileDownloader::OnData(const void* bytes, uint64_t size)
{
    // A failed open is final until SetTargetFile is called again, so later pieces of the body do
    // not retry it.
    if (m_OpenFailed)
        return 0;
    if (!m_Opened)
    {
        // Kept out of backups and marked as not to be purged.
        FileSystemEntry(m_TargetPath.c_str()).SetAttributes(kDownloadFileAttributes, kDownloadFileAttributes);
        if (!m_File.OpenPath(m_TargetPath.c_str(), kFilePermissionWrite))
        {
            m_File.Close();
            m_OpenFailed = true;
            return 0;
        }
        m_Opened = true;
    }
    uint64_t written = 0;
    if (size != 0 && !m_File.Write(size, bytes, written))
        return 0;
    m_BytesWritten += written;
    return written;
}

void RestFileDownloader::OnSucceeded()
{
    // Closed first because the base call publishes completion, after which the listener or a
    // polling thread may use the file.
    CloseFile();
    RestDownloader::OnSucceeded();
}

void RestFileDownloader::OnFailed()
{
    CloseFile();
    RestDownloader::OnFailed();
}
