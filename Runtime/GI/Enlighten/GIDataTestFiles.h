#pragma once
// Test helpers: the GI kit installed for a test (leaks checked), and a system's or probe set's
// GI data files written by the data writer into a temporary folder.
#include "Platform/Enlighten/EnlightenTestSupport.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GI/Enlighten/GIChunkReaders.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/GI/Enlighten/GIKitSetup.h"
#include "Tools/DataWriter/GIData/GIDataFileWriter.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace GIDataTesting
{
struct KitInstalled
{
    KitInstalled() { InstallGIKit(); }
    ~KitInstalled() { RemoveGIKit(); }
};

// The kit with its log forwarded and an allocator that checks every allocation was freed.
struct GIKit
{
    KitInstalled installed;
    Enlighten::Testing::ScopedKitAllocator allocator;
};

// The seed corpus of the GI data fuzz target is made from the files tests write: when
// VORUN_FUZZ_SEED_DIRECTORY names a folder, the selector byte and the bytes are written there.
inline void WriteGIFuzzSeed(const std::string& name, uint8_t selector, const GIDataFileWriter::Bytes& bytes)
{
    const char* seeds = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (seeds == nullptr)
        return;
    std::ofstream file(std::string(seeds) + "/" + name, std::ios::binary | std::ios::trunc);
    file.put(char(selector));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Hash128 MakeHash(uint8_t first, uint8_t last = 0x42)
{
    Hash128 h;
    for (int i = 0; i < 16; ++i)
        h.bytes[i] = uint8_t(0x10 + i);
    h.bytes[0] = first;
    h.bytes[15] = last;
    return h;
}

inline std::string Extension(const char* tag, bool withFormat)
{
    return withFormat ? std::string(tag) + ".neo" : std::string(tag);
}

inline void Write(const std::string& folder, const Hash128& id, const char* tag, bool withFormat,
                  const GIDataFileWriter::Bytes& bytes)
{
    ASSERT_TRUE(GIDataFileWriter::WriteGIFile(folder, GetGIFileRelativePath(id, Extension(tag, withFormat)), bytes));
}

// Writes the six chunks of a system; tags in `skip` are left out.
inline void WriteSystemFiles(const std::string& folder, const Hash128& id,
                             const GIDataFileWriter::SystemDescription& description,
                             const std::vector<std::string>& skip = {})
{
    const GIDataFileWriter::SystemChunks chunks = GIDataFileWriter::WriteSystemChunks(description);
    auto wanted = [&](const char* tag)
    {
        for (const std::string& s : skip)
        {
            if (s == tag)
                return false;
        }
        return true;
    };
    if (wanted(kGIChunkInputWorkspace))
        Write(folder, id, kGIChunkInputWorkspace, true, chunks.inputWorkspace);
    if (wanted(kGIChunkVisibility))
        Write(folder, id, kGIChunkVisibility, false, chunks.visibility);
    if (wanted(kGIChunkSystemCore))
        Write(folder, id, kGIChunkSystemCore, true, chunks.core);
    if (wanted(kGIChunkMaterialData))
        Write(folder, id, kGIChunkMaterialData, false, chunks.materials);
    GIDataFileWriter::Bytes bytes;
    if (wanted(kGIChunkRgbxTexture))
    {
        const uint8_t texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const int32_t values[2] = {11, 12};
        GIDataFileWriter::WriteRgbxTexture(2, 1, values, texels, bytes);
        Write(folder, id, kGIChunkRgbxTexture, false, bytes);
    }
    if (wanted(kGIChunkFloatImage))
    {
        bytes.clear();
        const float pixels[2] = {0.5f, 1.5f};
        GIDataFileWriter::WriteFloatImage(2, 1, pixels, bytes);
        Write(folder, id, kGIChunkFloatImage, false, bytes);
    }
}

inline GIDataFileWriter::SystemDescription SmallSystem()
{
    GIDataFileWriter::SystemDescription d;
    d.points = {{{0, 0, 0}, {0, 1, 0}, {200, 10, 10, 255}}, {{1, 0, 0}, {0, 1, 0}, {10, 200, 10, 255}}};
    d.formFactors = {{{1, 0.5f}}, {{0, 0.5f}}};
    d.outputWidth = 2;
    d.outputHeight = 1;
    d.outputTexels = {0, 1};
    return d;
}

// Writes a probe set's "rpc" and, unless left out, its "pos".
inline void WriteProbeSetFiles(const std::string& folder, const Hash128& id, int probes, bool withPositions = true)
{
    GIDataFileWriter::ProbeSetDescription d;
    d.systems = {{1, 2}};
    d.gather.resize(size_t(probes));
    GIDataFileWriter::ProbeSetRecords records(d);
    GIDataFileWriter::Bytes bytes;
    GIDataFileWriter::WriteRadProbeSetCore(records.m_Core, bytes);
    Write(folder, id, kGIChunkProbeSetCore, true, bytes);
    if (!withPositions)
        return;
    bytes.clear();
    std::vector<float> positions;
    for (int i = 0; i < probes; ++i)
        positions.insert(positions.end(), {float(i), 0.0f, 0.0f, 1.0f});
    GIDataFileWriter::WriteProbeSetPositions(positions.data(), probes, bytes);
    Write(folder, id, kGIChunkPositions, false, bytes);
}
} // namespace GIDataTesting
