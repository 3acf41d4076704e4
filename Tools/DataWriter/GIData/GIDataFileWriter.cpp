/*
 * Serializes lighting records, textures, float images and probe positions into byte vectors, and
 * saves such a vector to disk. The record writers append a magic and version, then fixed fields,
 * then blocks that carry their own length; visibility data has just a length before its bytes. The
 * writers append to out without clearing it, so the order of calls is the order in the file. Field
 * widths come from the C++ types passed to Append, so changing a member's type changes the format.
 */
#include "Tools/DataWriter/GIData/GIDataFileWriter.h"

#include "Platform/Enlighten/EnlightenFileFormat.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace GIDataFileWriter
{
namespace
{
void PutHeader(Bytes& out, uint32_t version)
{
    Append(out, Enlighten::kRecordMagic);
    Append(out, version);
}

// Writes type, solver format, length and then the payload. A block without data is written with
// length 0 whatever its m_Length says, so the length matches the bytes that follow.
void PutBlock(Bytes& out, const Enlighten::DataBlock& block)
{
    Append(out, block.m_Type);
    Append(out, block.m_SolverFormat);
    const int32_t length = block.m_Data != nullptr ? block.m_Length : 0;
    Append(out, length);
    if (length > 0)
        AppendBytes(out, block.m_Data, size_t(length));
}

// The id is written as exactly four characters without a terminator. The length counts what
// follows this 8-byte header, not the header itself.
void PutChunkHeader(Bytes& out, const char* id, uint32_t length)
{
    AppendBytes(out, id, 4);
    Append(out, length);
}
} // namespace

void WriteVisibilityData(const Enlighten::VisibilityData& data, Bytes& out)
{
    const int32_t length = data.m_Data != nullptr ? data.m_Length : 0;
    Append(out, length);
    if (length > 0)
        AppendBytes(out, data.m_Data, size_t(length));
}

void WriteClusterAlbedoWorkspaceMaterialData(const Enlighten::ClusterAlbedoWorkspaceMaterialData& data, Bytes& out)
{
    PutHeader(out, Enlighten::kClusterAlbedoWorkspaceMaterialDataVersion);
    Append(out, data.m_SystemId);
    PutBlock(out, data.m_PointMaterials);
    PutBlock(out, data.m_Materials);
}

void WriteInputWorkspace(const Enlighten::InputWorkspace& workspace, Bytes& out)
{
    PutHeader(out, Enlighten::kInputWorkspaceVersion);
    Append(out, workspace.m_SystemId);
    PutBlock(out, workspace.m_Points);
    // The optional blocks are written even when empty, as headers of length 0, so the number of
    // blocks in the record stays fixed.
    for (const Enlighten::DataBlock& block : workspace.m_Optional)
        PutBlock(out, block);
}

void WriteRadSystemCore(const Enlighten::RadSystemCore& core, Bytes& out)
{
    PutHeader(out, Enlighten::kRadSystemCoreVersion);
    Append(out, core.m_Header);
    PutBlock(out, core.m_FormFactors);
    PutBlock(out, core.m_Offline8);
    PutBlock(out, core.m_OutputTexels);
    PutBlock(out, core.m_Offline1);
}

void WriteRadProbeSetCore(const Enlighten::RadProbeSetCore& core, Bytes& out)
{
    PutHeader(out, Enlighten::kRadProbeSetCoreVersion);
    Append(out, core.m_Header);
    PutBlock(out, core.m_Gather);
    PutBlock(out, core.m_SkyVisibility);
    for (const Enlighten::DataBlock& block : core.m_Optional)
        PutBlock(out, block);
}

void WriteRgbxTexture(int32_t width, int32_t height, const int32_t values[2], const uint8_t* texels, Bytes& out,
                      const char* extraBlock)
{
    // The 16 bytes are width, height and the two values; texels take 4 bytes each. A 2x2 texture
    // has a body of 16 + 16 = 32 bytes.
    const uint32_t bodyLength = 16 + uint32_t(width) * uint32_t(height) * 4;
    const uint32_t extraLength = extraBlock != nullptr ? 8 + 4 : 0;
    // Counts the "RTEX" tag (4), the whole "VERS" chunk (8 + 4), the extra block if given (8 + 4),
    // and the body with its header. For the 2x2 texture without an extra block this is 4 + 12 + 0
    // + 8 + 32 = 56, and 64 bytes are written in all.
    PutChunkHeader(out, "FORM", 4 + 12 + extraLength + 8 + bodyLength);
    AppendBytes(out, "RTEX", 4);
    PutChunkHeader(out, "VERS", 4);
    Append(out, uint32_t(1));
    if (extraBlock != nullptr)
    {
        PutChunkHeader(out, extraBlock, 4);
        Append(out, uint32_t(0));
    }
    PutChunkHeader(out, "BODY", bodyLength);
    Append(out, width);
    Append(out, height);
    Append(out, values[0]);
    Append(out, values[1]);
    AppendBytes(out, texels, size_t(width) * size_t(height) * 4);
}

void WriteFloatImage(int32_t width, int32_t height, const float* pixels, Bytes& out)
{
    // The size is written even when a dimension is zero; pixels is then not read and may be null.
    Append(out, width);
    Append(out, height);
    if (width > 0 && height > 0)
        AppendBytes(out, pixels, size_t(width) * size_t(height) * sizeof(float));
}

void WriteProbeSetPositions(const float* positions, int32_t count, Bytes& out)
{
    Append(out, count);
    if (count > 0)
        AppendBytes(out, positions, size_t(count) * 4 * sizeof(float));
}

bool WriteGIFile(const std::string& folder, const std::string& relativePath, const Bytes& bytes)
{
    const std::filesystem::path path = std::filesystem::path(folder) / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // No separate check of the folder creation is needed: if it failed, the file does not open.
    // Truncation drops the tail of a longer file already there.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
} // namespace GIDataFileWriter
