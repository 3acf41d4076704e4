#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr size_t kImageAlignment = 16;
} // namespace

ResourceImage::ResourceImage(const char* path)
{
    m_Size = static_cast<uint32_t>(GetFileLength(path));
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(m_Size, kImageAlignment, kMemResource, 0, "", __LINE__));
    const bool exists = FileExists(path);
    if (!exists || ReadFileRange(path, m_Data, 0, m_Size) != m_Size)
        PostLogMessage("Resource image couldn't be loaded completely", kLogModeError, 0, "", __LINE__);
}

ResourceImage::~ResourceImage() { FreeWithLabel(m_Data, kMemResource); }
