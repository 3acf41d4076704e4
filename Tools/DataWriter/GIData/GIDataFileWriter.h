#pragma once
// Writes the GI data files the runtime reads: the kit's records behind their magic and version,
// the RGBX texture container, the float image and the probe-set positions, all little-endian.
#include "Platform/Enlighten/EnlightenRecords.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GIDataFileWriter
{
using Bytes = std::vector<uint8_t>;

inline void AppendBytes(Bytes& out, const void* data, size_t size)
{
    if (size == 0)
        return;
    const size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

// The value's bytes in memory order (little-endian on every target).
template <class T> void Append(Bytes& out, const T& value) { AppendBytes(out, &value, sizeof(T)); }

void WriteVisibilityData(const Enlighten::VisibilityData& data, Bytes& out);
void WriteClusterAlbedoWorkspaceMaterialData(const Enlighten::ClusterAlbedoWorkspaceMaterialData& data, Bytes& out);
void WriteInputWorkspace(const Enlighten::InputWorkspace& workspace, Bytes& out);
void WriteRadSystemCore(const Enlighten::RadSystemCore& core, Bytes& out);
void WriteRadProbeSetCore(const Enlighten::RadProbeSetCore& core, Bytes& out);

// A "FORM"/"RTEX" container with its "VERS" chunk and one "BODY"; extraBlock, when given, is a
// 4-character identifier of a further block of 4 bytes written before the body.
void WriteRgbxTexture(int32_t width, int32_t height, const int32_t values[2], const uint8_t* texels, Bytes& out,
                      const char* extraBlock = nullptr);
void WriteFloatImage(int32_t width, int32_t height, const float* pixels, Bytes& out);
// count records of four floats.
void WriteProbeSetPositions(const float* positions, int32_t count, Bytes& out);

// Writes bytes to folder/relativePath, making the folders on the way; false on failure.
bool WriteGIFile(const std::string& folder, const std::string& relativePath, const Bytes& bytes);
} // namespace GIDataFileWriter
