/*
 * Loads a texture from a chunked stream into one texel buffer that the object owns. The object and
 * its texels both come from the kit's allocator, so it is built by placement new and torn down by
 * an explicit destructor call. Read empties the texture first, then checks each length against the
 * form and the stream before it allocates.
 */
#include "Platform/Enlighten/GeoRgbxTexture.h"

#include "Platform/Enlighten/GeoMemory.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Geo
{
namespace
{
struct ChunkHeader
{
    char m_Id[4];
    uint32_t m_Length;
};

bool ReadHeader(IGeoStream& stream, ChunkHeader& header) { return stream.Read(&header, sizeof(header), 1) == 1; }

bool Is(const ChunkHeader& header, const char* id) { return std::memcmp(header.m_Id, id, 4) == 0; }
} // namespace

RgbxTexture* RgbxTexture::Create()
{
    void* memory = AlignedMalloc(sizeof(RgbxTexture), alignof(RgbxTexture), "RgbxTexture");
    return memory != nullptr ? new (memory) RgbxTexture() : nullptr;
}

// The destructor has to run first, as it frees the texels; after the second step the object's
// memory is gone.
void RgbxTexture::Release()
{
    this->~RgbxTexture();
    AlignedFree(this, "RgbxTexture");
}

RgbxTexture::~RgbxTexture() { Clear(); }

void RgbxTexture::Clear()
{
    AlignedFree(m_Texels, "RgbxTexture texels");
    m_Texels = nullptr;
    m_Width = m_Height = 0;
    m_Values[0] = m_Values[1] = 0;
}

bool RgbxTexture::Read(IGeoStream& stream)
{
    Clear();
    ChunkHeader form;
    char formType[4];
    if (!ReadHeader(stream, form) || !Is(form, "FORM") || form.m_Length < 4 || stream.Read(formType, 4, 1) != 1 ||
        std::memcmp(formType, "RTEX", 4) != 0)
        return false;
    // The form's length counts the 4 bytes of form type already read. With the form at position 0
    // and length 100, the position is now 12 and the end is 108.
    const uint64_t end = stream.GetPosition() - 4 + form.m_Length;
    ChunkHeader version;
    uint8_t versionBytes[4];
    if (!ReadHeader(stream, version) || !Is(version, "VERS") || version.m_Length != 4 ||
        stream.Read(versionBytes, 4, 1) != 1)
        return false;
    bool body = false;
    while (stream.GetPosition() < end)
    {
        ChunkHeader block;
        if (!ReadHeader(stream, block))
            return false;
        // Summed in 64 bits, so a length near the 32-bit limit cannot wrap and pass the test.
        const uint64_t blockEnd = stream.GetPosition() + block.m_Length;
        if (blockEnd > end)
            return false;
        if (!Is(block, "BODY"))
        {
            std::printf("Unknown block : %c%c%c%c\n", block.m_Id[0], block.m_Id[1], block.m_Id[2], block.m_Id[3]);
            if (!stream.Skip(block.m_Length))
                return false;
            continue;
        }
        int32_t fields[4];
        if (block.m_Length < sizeof(fields) || stream.Read(fields, sizeof(fields), 1) != 1 || fields[0] < 0 ||
            fields[1] < 0)
            return false;
        const uint64_t texels = uint64_t(fields[0]) * uint64_t(fields[1]);
        // Dividing the bytes by 4 avoids multiplying an unchecked count. A BODY of 80 bytes leaves
        // 64 after the fields, room for 16 texels.
        if (texels > (uint64_t(block.m_Length) - sizeof(fields)) / 4 || texels > stream.GetBytesLeft() / 4)
            return false;
        // A later BODY block replaces an earlier one, whose texels are freed here.
        AlignedFree(m_Texels, "RgbxTexture texels");
        m_Texels = static_cast<uint8_t*>(AlignedMalloc(size_t(texels * 4), 16, "RgbxTexture texels"));
        if (m_Texels == nullptr || (texels != 0 && stream.Read(m_Texels, size_t(texels * 4), 1) != 1))
        {
            Clear();
            return false;
        }
        m_Width = fields[0];
        m_Height = fields[1];
        m_Values[0] = fields[2];
        m_Values[1] = fields[3];
        body = true;
        // Steps over any bytes between the last texel and the end of the block.
        if (!stream.SetPosition(blockEnd))
            return false;
    }
    if (!body || !stream.IsOk())
    {
        Clear();
        return false;
    }
    return true;
}
} // namespace Geo
