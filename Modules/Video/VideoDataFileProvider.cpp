/*
 * Maps positions within a region onto an engine file by adding the region's offset, and cuts each
 * read at the region's end. Until Init succeeds, reads give 0 and Seek fails. The current position
 * is not stored here but derived from the file's own, so Read, Seek and GetPosition all depend on
 * that one state.
 */
#include "Modules/Video/VideoDataFileProvider.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FileUtilities/File.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"

#include <algorithm>

VideoDataFileProvider::VideoDataFileProvider() : m_Path(MemLabelId(kMemVideo)) {}

VideoDataFileProvider::~VideoDataFileProvider() { CloseFile(); }

void VideoDataFileProvider::CloseFile()
{
    if (m_File == nullptr)
        return;
    if (m_File->IsOpen())
        m_File->Close();
    DeleteWithLabel(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    // The old file goes first, so a failed Init leaves the provider empty rather than on its
    // former movie.
    CloseFile();
    m_Size = 0;
    m_Offset = 0;
    if (path == nullptr)
        return false;
    // Held locally until the checks pass, so m_File is only ever set to a file that opened.
    File* file = VORUN_NEW(File, kMemVideo)();
    const EngineString absolute = PathToAbsolutePath(path);
    const bool opened = file->Open(absolute.c_str(), kFilePermissionRead);
    const uint64_t length = opened ? file->GetFileLength() : 0;
    // A failed open, or a region that starts past the end, keeps no file.
    if (!opened || offset > length)
    {
        if (opened)
            file->Close();
        DeleteWithLabel(file, kMemVideo);
        return false;
    }
    m_File = file;
    m_Size = size == 0 ? length - offset : size;
    m_Offset = offset;
    m_Path.assign(absolute.c_str());
    // Needs m_File and m_Offset set already: it moves the file to the region's start, where the
    // first Read begins.
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::Read(uint64_t count, void* destination)
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = GetPosition();
    if (position >= m_Size)
        return 0;
    return m_File->Read(destination, std::min(count, m_Size - position));
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t position, uint64_t count, void* destination)
{
    // Testing the position first keeps the subtraction below from wrapping round.
    if (m_File == nullptr || position >= m_Size)
        return 0;
    return m_File->Read(m_Offset + position, destination, std::min(count, m_Size - position));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    // A read of 0 bytes at an explicit position moves the file's position without needing a
    // buffer. No bound is checked, so a seek past the region's end succeeds and the next Read
    // gives 0.
    m_File->Read(m_Offset + position, nullptr, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = m_File->GetPosition();
    return position > m_Offset ? position - m_Offset : 0;
}
