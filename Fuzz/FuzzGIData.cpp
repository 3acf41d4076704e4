// Feeds arbitrary bytes to the GI data readers. Input: a selector byte (its value modulo 8 picks
// "iws", "vis", "caw", "rsc", "rpc", "rgb", "ecm" or "pos"), then the file's bytes, read
// through the kit's stream interface. Checks: a reader either refuses or gives a record whose
// blocks lie within what it allocated; the kit's payload checks then run on it without fault;
// everything allocated is freed again.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Enlighten/EnlightenPayloads.h"
#include "Platform/Enlighten/GeoLog.h"
#include "Platform/Enlighten/GeoMemory.h"
#include "Platform/Enlighten/GeoRgbxTexture.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"
#include "Runtime/GI/Enlighten/GIFloatImage.h"
#include "Runtime/GI/Enlighten/ProbeSetData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
// Shared by all inputs, so its live count has to return to zero after each one; blocks left over
// from one input would otherwise be counted against the next.
Geo::AnsiAllocator g_Allocator;

// Holds a block to the size of the input behind the selector byte, so a length field that claims
// more than was supplied fails here. A block with null data passes with any length from 0 up to
// that size; one with data must be non-empty and start on a 16-byte boundary.
void CheckBlock(const Enlighten::DataBlock& block, uint64_t fileSize)
{
    FUZZ_CHECK(block.m_Length >= 0);
    FUZZ_CHECK(uint64_t(block.m_Length) <= fileSize);
    if (block.m_Data != nullptr)
        FUZZ_CHECK(block.m_Length > 0 && reinterpret_cast<uintptr_t>(block.m_Data) % 16 == 0);
}

// Each case destroys the record it obtained before leaving, which the caller's allocation count
// relies on. A null record means the reader refused the bytes, and that is an accepted outcome.
void Run(uint8_t selector, Geo::IGeoStream& stream, uint64_t size)
{
    // The remainder makes every byte value usable: 13, for example, gives 5 and runs the texture
    // reader.
    switch (selector % 8)
    {
    case 0:
        if (Enlighten::InputWorkspace* r = ReadInputWorkspace(stream))
        {
            CheckBlock(r->m_Points, size);
            Enlighten::InputPointsView view;
            Enlighten::ViewInputPoints(r->m_Points, view);
            // Destroyed only after the view call, which still needs the record's block.
            DestroyInputWorkspace(r);
        }
        break;
    case 1:
        if (Enlighten::VisibilityData* r = ReadVisibilityData(stream))
        {
            FUZZ_CHECK(uint64_t(r->m_Length) <= size);
            Enlighten::FloatsView view;
            Enlighten::ViewFloats(r->m_Data, r->m_Length, 4, view);
            DestroyVisibilityData(r);
        }
        break;
    case 2:
        if (Enlighten::ClusterAlbedoWorkspaceMaterialData* r = ReadClusterAlbedoWorkspaceMaterialData(stream))
        {
            CheckBlock(r->m_PointMaterials, size);
            CheckBlock(r->m_Materials, size);
            Enlighten::MaterialsView view;
            Enlighten::ViewMaterials(*r, 4, view);
            DestroyClusterAlbedoWorkspaceMaterialData(r);
        }
        break;
    case 3:
        if (Enlighten::RadSystemCore* r = ReadRadSystemCore(stream))
        {
            FUZZ_CHECK(r->m_Offline8.m_Data == nullptr && r->m_Offline1.m_Data == nullptr);
            CheckBlock(r->m_FormFactors, size);
            CheckBlock(r->m_OutputTexels, size);
            // A negative stored count turns into a huge unsigned one (-1 becomes 4294967295), so
            // the single upper bound below also keeps negative counts out of ViewFormFactors.
            const uint32_t points = uint32_t(r->m_Header.m_InputPointCount);
            Enlighten::SparseTableView table;
            if (points < (1u << 24))
                Enlighten::ViewFormFactors(r->m_FormFactors, points, table);
            const int32_t* texels = nullptr;
            Enlighten::ViewOutputTexels(r->m_OutputTexels, r->m_Header.m_OutputWidth, r->m_Header.m_OutputHeight,
                                        points, texels);
            DestroyRadSystemCore(r);
        }
        break;
    case 4:
        if (Enlighten::RadProbeSetCore* r = ReadRadProbeSetCore(stream))
        {
            CheckBlock(r->m_Gather, size);
            const int32_t probes = r->m_Header.m_ProbeCount;
            Enlighten::SparseTableView table;
            // The count is still signed here, so negative values need their own test before the
            // cast.
            if (probes >= 0 && probes < (1 << 24))
                Enlighten::ViewProbeGather(r->m_Gather, uint32_t(probes), uint32_t(r->m_Header.m_SystemCount), table);
            DestroyRadProbeSetCore(r);
        }
        break;
    case 5:
        // Unlike the record readers above, the object exists before the read, so it is released
        // whether or not the read succeeds.
        if (Geo::RgbxTexture* texture = Geo::RgbxTexture::Create())
        {
            // An accepted image needs at least four input bytes per pixel: 16 by 16 takes 1024.
            // Widening both factors first keeps large dimensions from wrapping to a small product.
            if (texture->Read(stream))
                FUZZ_CHECK(uint64_t(texture->GetWidth()) * uint64_t(texture->GetHeight()) * 4 <= size);
            texture->Release();
        }
        break;
    case 6:
        if (GIFloatImage* image = CreateGIFloatImage())
        {
            if (ReadGIFloatImage(stream, *image))
                FUZZ_CHECK(uint64_t(image->width) * uint64_t(image->height) * 4 <= size);
            DestroyGIFloatImage(image);
        }
        break;
    default:
        if (ProbeSetPositions* positions = CreateProbeSetPositions())
        {
            if (ReadProbeSetPositions(stream, *positions))
                FUZZ_CHECK(positions->size() * 16 <= size);
            // Sixteen input bytes per position, so three positions need at least 48.
            DestroyProbeSetPositions(positions);
        }
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The texture reader names each unknown block on standard output; fuzzed files hold thousands
    // of them, which would fill the disk within minutes.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Installed before any reader runs, so that their allocations are counted.
    Geo::SetMemoryAllocator(&g_Allocator);
    Geo::SetLogHandler(nullptr);
    Geo::MemoryStream stream(data + 1, size - 1);
    Run(data[0], stream, size - 1);
    // Checked after Run has destroyed its record, and on refused inputs too, so a reader that
    // gives up halfway must free what it had allocated.
    FUZZ_CHECK(g_Allocator.GetLiveAllocationCount() == 0);
    Geo::SetMemoryAllocator(nullptr);
    return 0;
}
