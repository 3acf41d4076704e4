#include "Tools/DataWriter/GIData/GIDataFileWriter.h"

#include "Platform/Enlighten/EnlightenFileFormat.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace GIDataFileWriter
{
namespace
{
template <class T> void Put(Bytes& out, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

void PutBytes(Bytes& out, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void PutHeader(Bytes& out, uint32_t version)
{
    Put(out, Enlighten::kRecordMagic);
    Put(out, version);
}

void PutBlock(Bytes& out, const Enlighten::DataBlock& block)
{
    Put(out, block.m_Type);
    Put(out, block.m_SolverFormat);
    const int32_t length = block.m_Data != nullptr ? block.m_Length : 0;
    Put(out, length);
    if (length > 0)
        PutBytes(out, block.m_Data, size_t(length));
}

void PutChunkHeader(Bytes& out, const char* id, uint32_t length)
{
    PutBytes(out, id, 4);
    Put(out, length);
}
} // namespace

void WriteVisibilityData(const Enlighten::VisibilityData& data, Bytes& out)
{
    const int32_t length = data.m_Data != nullptr ? data.m_Length : 0;
    Put(out, length);
    if (length > 0)
        PutBytes(out, data.m_Data, size_t(length));
}

void WriteClusterAlbedoWorkspaceMaterialData(const Enlighten::ClusterAlbedoWorkspaceMaterialData& data, Bytes& out)
{
    PutHeader(out, Enlighten::kClusterAlbedoWorkspaceMaterialDataVersion);
    Put(out, data.m_SystemId);
    PutBlock(out, data.m_PointMaterials);
    PutBlock(out, data.m_Materials);
}

void WriteInputWorkspace(const Enlighten::InputWorkspace& workspace, Bytes& out)
{
    PutHeader(out, Enlighten::kInputWorkspaceVersion);
    Put(out, workspace.m_SystemId);
    PutBlock(out, workspace.m_Points);
    for (const Enlighten::DataBlock& block : workspace.m_Optional)
        PutBlock(out, block);
}

void WriteRadSystemCore(const Enlighten::RadSystemCore& core, Bytes& out)
{
    PutHeader(out, Enlighten::kRadSystemCoreVersion);
    Put(out, core.m_Header);
    PutBlock(out, core.m_FormFactors);
    PutBlock(out, core.m_Offline8);
    PutBlock(out, core.m_OutputTexels);
    PutBlock(out, core.m_Offline1);
}

void WriteRadProbeSetCore(const Enlighten::RadProbeSetCore& core, Bytes& out)
{
    PutHeader(out, Enlighten::kRadProbeSetCoreVersion);
    Put(out, core.m_Header);
    PutBlock(out, core.m_Gather);
    PutBlock(out, core.m_SkyVisibility);
    for (const Enlighten::DataBlock& block : core.m_Optional)
        PutBlock(out, block);
}

void WriteRgbxTexture(int32_t width, int32_t height, const int32_t values[2], const uint8_t* texels, Bytes& out,
                      const char* extraBlock)
{
    const uint32_t bodyLength = 16 + uint32_t(width) * uint32_t(height) * 4;
    const uint32_t extraLength = extraBlock != nullptr ? 8 + 4 : 0;
    PutChunkHeader(out, "FORM", 4 + 12 + extraLength + 8 + bodyLength);
    PutBytes(out, "RTEX", 4);
    PutChunkHeader(out, "VERS", 4);
    Put(out, uint32_t(1));
    if (extraBlock != nullptr)
    {
        PutChunkHeader(out, extraBlock, 4);
        Put(out, uint32_t(0));
    }
    PutChunkHeader(out, "BODY", bodyLength);
    Put(out, width);
    Put(out, height);
    Put(out, values[0]);
    Put(out, values[1]);
    PutBytes(out, texels, size_t(width) * size_t(height) * 4);
}

void WriteFloatImage(int32_t width, int32_t height, const float* pixels, Bytes& out)
{
    Put(out, width);
    Put(out, height);
    if (width > 0 && height > 0)
        PutBytes(out, pixels, size_t(width) * size_t(height) * sizeof(float));
}

void WriteProbeSetPositions(const float* positions, int32_t count, Bytes& out)
{
    Put(out, count);
    if (count > 0)
        PutBytes(out, positions, size_t(count) * 4 * sizeof(float));
}

bool WriteGIFile(const std::string& folder, const std::string& relativePath, const Bytes& bytes)
{
    const std::filesystem::path path = std::filesystem::path(folder) / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
} // namespace GIDataFileWriter
