#pragma once
// A movie's bytes served from a region of a file through the engine's file layer: `size` bytes
// from `offset` (a size of 0 serves up to the end of the file). Positions are relative to the
// region. A region that starts past the end of the file is refused, reads at or past the
// region's end give 0 bytes, and a failed Init keeps no file. One thread at a time.
#include "Modules/Video/VideoDataProvider.h"
#include "Runtime/Utilities/EngineString.h"

#include <memory>

class File;

class VideoDataFileProvider : public VideoDataProvider
{
  public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;

    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t Read(uint64_t count, void* destination) override;
    uint64_t ReadAt(uint64_t position, uint64_t count, void* destination) override;
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;
    bool HasFile() const { return m_File != nullptr; }
    const EngineString& GetPath() const { return m_Path; }

  private:
    void CloseFile();

    File* m_File = nullptr;
    EngineString m_Path;
    uint64_t m_Size = 0;
    uint64_t m_Offset = 0;
};
