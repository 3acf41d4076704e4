/*
 * Turns a stream into heap records and frees them again. The readers of the four versioned records
 * share one path: BeginRecord checks the magic and version and allocates the record, a chain of &&
 * reads the fields in file order, and FinishRecord returns the record, or logs, destroys it and
 * returns null. Visibility data has no such header and is read on its own path. A record owns the
 * data of its blocks, and its Destroy function frees them before the record, even when it was read
 * only in part.
 */
#include "Runtime/GI/Enlighten/GIDataReaders.h"

#include "Platform/Enlighten/EnlightenFileFormat.h"
#include "Platform/Enlighten/GeoLog.h"
#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/Utilities/StoredCount.h"

#include <new>

namespace
{
using Enlighten::DataBlock;

// BadMagic is logged by BeginRecord, while OtherVersion leads to a null record without a message.
enum class HeaderResult
{
    Ok,
    BadMagic,
    OtherVersion,
};

HeaderResult ReadRecordHeader(Geo::IGeoStream& stream, uint32_t version)
{
    uint32_t magic = 0, read = 0;
    stream.Read(&magic, 4, 1);
    stream.Read(&read, 4, 1);
    // The magic is judged first, since the version field means nothing in a file of another
    // format.
    if (magic != Enlighten::kRecordMagic)
        return HeaderResult::BadMagic;
    return read == version ? HeaderResult::Ok : HeaderResult::OtherVersion;
}

// Reads one block; an unwanted block keeps no data and is stepped over. False when the block
// does not fit the bytes left or its length is negative.
bool ReadBlock(Geo::IGeoStream& stream, DataBlock& block, bool wanted)
{
    int32_t length = 0;
    // A block starts with 8 bytes: type (2), solver format (2) and length (4). Its data follows.
    if (stream.Read(&block.m_Type, 2, 1) != 1 || stream.Read(&block.m_SolverFormat, 2, 1) != 1 ||
        stream.Read(&length, 4, 1) != 1)
        return false;
    // Checked before the allocation, so a broken length such as 0x7FFFFFFF never asks for memory.
    if (!CountFitsInBytes(length, 1, stream.GetBytesLeft()))
        return false;
    block.m_Length = length;
    // A skipped block keeps its length although m_Data stays null, so test m_Data and not m_Length
    // before using the data.
    if (!wanted)
        return stream.Skip(uint64_t(length));
    if (length < 1)
        return true;
    // The block owns this memory at once; if the read below fails, the record's Destroy function
    // frees it.
    block.m_Data = Geo::AlignedMalloc(size_t(length), 16, "DataBlock");
    return block.m_Data != nullptr && stream.Read(block.m_Data, size_t(length), 1) == 1;
}

template <class T> T* NewRecord(size_t alignment, const char* description)
{
    void* memory = Geo::AlignedMalloc(sizeof(T), alignment, description);
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <class T> void FreeRecord(T* record, const char* description)
{
    // The record was built by placement new in memory from AlignedMalloc, so delete must not be
    // used on it.
    record->~T();
    Geo::AlignedFree(record, description);
}

// The common start of the record readers: the header, then the record. Null (with the kit's
// message for a wrong magic) when either fails.
template <class T> T* BeginRecord(Geo::IGeoStream& stream, uint32_t version, size_t alignment, const char* name)
{
    switch (ReadRecordHeader(stream, version))
    {
    case HeaderResult::BadMagic:
        Geo::GeoPrintf(Geo::kLogError, "%s failed : invalid data format", name);
        return nullptr;
    case HeaderResult::OtherVersion: return nullptr;
    case HeaderResult::Ok: break;
    }
    return NewRecord<T>(alignment, name);
}

// Null after freeing the record when any read failed.
template <class T, class Destroy>
T* FinishRecord(Geo::IGeoStream& stream, T* record, bool ok, const char* name, Destroy destroy)
{
    if (ok && stream.IsOk())
        return record;
    Geo::GeoPrintf(Geo::kLogError, "%s failed : corrupt data", name);
    // The record may be half read. Blocks that were not reached hold no data, so destroy can go
    // over all of them.
    destroy(record);
    return nullptr;
}

bool ReadGuid(Geo::IGeoStream& stream, Geo::GeoGuid& guid) { return stream.Read(&guid, sizeof(guid), 1) == 1; }
} // namespace

Enlighten::VisibilityData* ReadVisibilityData(Geo::IGeoStream& stream)
{
    int32_t length = 0;
    // The bytes 2 0 0 0 7 8 give a length of 2 and the data 7 and 8. A length that does not fit
    // gives null without a message.
    if (stream.Read(&length, 4, 1) != 1 || !CountFitsInBytes(length, 1, stream.GetBytesLeft()))
        return nullptr;
    auto* data = NewRecord<Enlighten::VisibilityData>(8, "visibilityData");
    if (data == nullptr)
        return nullptr;
    data->m_Length = length;
    // A length of 0 is valid and returns a record whose m_Data is null.
    if (length > 0)
    {
        data->m_Data = Geo::AlignedMalloc(size_t(length), 16, "visibilityData");
        if (data->m_Data == nullptr || stream.Read(data->m_Data, size_t(length), 1) != 1 || !stream.IsOk())
        {
            DestroyVisibilityData(data);
            return nullptr;
        }
    }
    return data;
}

Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream)
{
    const char* name = "ReadClusterAlbedoWorkspaceMaterialData";
    auto* data = BeginRecord<Enlighten::ClusterAlbedoWorkspaceMaterialData>(
        stream, Enlighten::kClusterAlbedoWorkspaceMaterialDataVersion, 8, name);
    if (data == nullptr)
        return nullptr;
    const bool ok = ReadGuid(stream, data->m_SystemId) && ReadBlock(stream, data->m_PointMaterials, true) &&
                    ReadBlock(stream, data->m_Materials, true);
    return FinishRecord(stream, data, ok, name, DestroyClusterAlbedoWorkspaceMaterialData);
}

Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream)
{
    const char* name = "ReadInputWorkspace";
    auto* workspace = BeginRecord<Enlighten::InputWorkspace>(stream, Enlighten::kInputWorkspaceVersion, 8, name);
    if (workspace == nullptr)
        return nullptr;
    bool ok = ReadGuid(stream, workspace->m_SystemId) && ReadBlock(stream, workspace->m_Points, true);
    // After a failure the loop still visits the remaining blocks, but ok keeps them from being
    // read.
    for (DataBlock& block : workspace->m_Optional)
        ok = ok && ReadBlock(stream, block, true);
    return FinishRecord(stream, workspace, ok, name, DestroyInputWorkspace);
}

Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream)
{
    const char* name = "ReadRadSystemCore";
    auto* core = BeginRecord<Enlighten::RadSystemCore>(stream, Enlighten::kRadSystemCoreVersion, 8, name);
    if (core == nullptr)
        return nullptr;
    // The header is copied as raw bytes, so the layout of its struct is the layout of the file.
    // m_Offline8 must be stepped over to reach m_OutputTexels, and m_Offline1 to leave the stream
    // right after the record.
    const bool ok = stream.Read(&core->m_Header, sizeof(core->m_Header), 1) == 1 &&
                    ReadBlock(stream, core->m_FormFactors, true) && ReadBlock(stream, core->m_Offline8, false) &&
                    ReadBlock(stream, core->m_OutputTexels, true) && ReadBlock(stream, core->m_Offline1, false);
    return FinishRecord(stream, core, ok, name, DestroyRadSystemCore);
}

Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream)
{
    const char* name = "ReadRadProbeSetCore";
    auto* core = BeginRecord<Enlighten::RadProbeSetCore>(stream, Enlighten::kRadProbeSetCoreVersion, 16, name);
    if (core == nullptr)
        return nullptr;
    bool ok = stream.Read(&core->m_Header, sizeof(core->m_Header), 1) == 1 && ReadBlock(stream, core->m_Gather, true) &&
              ReadBlock(stream, core->m_SkyVisibility, true);
    for (DataBlock& block : core->m_Optional)
        ok = ok && ReadBlock(stream, block, true);
    return FinishRecord(stream, core, ok, name, DestroyRadProbeSetCore);
}

void DestroyVisibilityData(Enlighten::VisibilityData* data)
{
    if (data == nullptr)
        return;
    // m_Data is null here when the length was 0 or its allocation failed.
    Geo::AlignedFree(data->m_Data, "visibilityData");
    FreeRecord(data, "visibilityData");
}

void DestroyClusterAlbedoWorkspaceMaterialData(Enlighten::ClusterAlbedoWorkspaceMaterialData* data)
{
    if (data == nullptr)
        return;
    Enlighten::FreeDataBlock(data->m_PointMaterials);
    Enlighten::FreeDataBlock(data->m_Materials);
    FreeRecord(data, "ClusterAlbedoWorkspaceMaterialData materialData");
}

void DestroyInputWorkspace(Enlighten::InputWorkspace* workspace)
{
    if (workspace == nullptr)
        return;
    Enlighten::FreeDataBlock(workspace->m_Points);
    for (DataBlock& block : workspace->m_Optional)
        Enlighten::FreeDataBlock(block);
    FreeRecord(workspace, "InputWorkspace inputWorkspace");
}

void DestroyRadSystemCore(Enlighten::RadSystemCore* core)
{
    if (core == nullptr)
        return;
    Enlighten::FreeDataBlock(core->m_FormFactors);
    // In a record from ReadRadSystemCore this block and m_Offline1 hold no data.
    Enlighten::FreeDataBlock(core->m_Offline8);
    Enlighten::FreeDataBlock(core->m_OutputTexels);
    Enlighten::FreeDataBlock(core->m_Offline1);
    FreeRecord(core, "RadSystemCore system");
}

void DestroyRadProbeSetCore(Enlighten::RadProbeSetCore* core)
{
    if (core == nullptr)
        return;
    Enlighten::FreeDataBlock(core->m_Gather);
    Enlighten::FreeDataBlock(core->m_SkyVisibility);
    for (DataBlock& block : core->m_Optional)
        Enlighten::FreeDataBlock(block);
    FreeRecord(core, "RadProbeSetCore probeSet");
}

const char* GetInputWorkspaceSolverFormatName(const Enlighten::InputWorkspace* workspace)
{
    // The format of the first block stands for the whole workspace, and null counts as 0, "ref".
    // The cast keeps the sign of the two stored bytes: 0xFFFF becomes -1, which is "neo", where
    // 65535 would be "nil".
    return GetSolverFormatName(workspace != nullptr ? int16_t(workspace->m_Points.m_SolverFormat) : 0);
}

const char* GetRadSystemCoreSolverFormatName(const Enlighten::RadSystemCore* core)
{
    return GetSolverFormatName(core != nullptr ? int16_t(core->m_FormFactors.m_SolverFormat) : 0);
}

const char* GetRadProbeSetCoreSolverFormatName(const Enlighten::RadProbeSetCore* core)
{
    // Taken from the gather block, the first one after the header, with the same cast and null
    // rule as for a workspace.
    return GetSolverFormatName(core != nullptr ? int16_t(core->m_Gather.m_SolverFormat) : 0);
}
