#pragma once
// A downloader that writes the response body into a file. A file that cannot be opened makes
// every later OnData accept nothing; the download still completes and the listener is told.
#include "Modules/CloudWebServices/RestDownloader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/EngineString.h"

class RestFileDownloader : public RestDownloader
{
  public:
    ~RestFileDownloader() override;

    // Creates the parent folders and an empty file when missing; false when that fails.
    virtual bool SetTargetFile(const char* path);
    uint64_t OnData(const void* bytes, uint64_t size) override;
    void OnSucceeded() override;
    void OnFailed() override;

    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    const EngineString& GetTargetPath() const { return m_TargetPath; }

  private:
    void CloseFile();

    EngineString m_TargetPath{kMemCloudService};
    FileAccessor m_File;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    uint64_t m_BytesWritten = 0;
};
