/*
 * Allocates, fills and frees a probe set's position array in the kit's allocator, and tears down
 * the whole set through Destroy. Records are read straight into the array's storage, and a read
 * that fails leaves the array empty.
 */
#include "Runtime/GI/Enlighten/ProbeSetData.h"

#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"
#include "Runtime/Utilities/StoredCount.h"

#include <new>

ProbeSetPositions* CreateProbeSetPositions()
{
    void* memory = Geo::AlignedMalloc(sizeof(ProbeSetPositions), 8, "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

void DestroyProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions == nullptr)
        return;
    // Placement new built the array in kit memory, so its destructor has to run by hand before the
    // block is freed.
    positions->~ProbeSetPositions();
    Geo::AlignedFree(positions, "ProbeSetPositions ptr");
}

bool ReadProbeSetPositions(Geo::IGeoStream& stream, ProbeSetPositions& positions)
{
    positions.clear();
    int32_t count = 0;
    // Checked before resizing: 100 records need 1600 bytes left in the stream, so a damaged count
    // cannot ask for a huge array.
    if (stream.Read(&count, 4, 1) != 1 || !CountFitsInBytes(count, sizeof(Vector4f), stream.GetBytesLeft()))
        return false;
    positions.resize_uninitialized(size_t(count));
    if (count > 0 && stream.Read(positions.data(), sizeof(Vector4f), size_t(count)) != size_t(count))
    {
        positions.clear();
        return false;
    }
    return true;
}

void ProbeSetData::Destroy()
{
    DestroyRadProbeSetCore(probeSetCore);
    probeSetCore = nullptr;
    DestroyProbeSetPositions(positions);
    positions = nullptr;
}
