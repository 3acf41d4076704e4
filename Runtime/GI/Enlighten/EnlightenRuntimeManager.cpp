/*
 * Keeps an Enlighten update manager in step with the GI data of the loaded scenes and carries its
 * results back to the engine. Loading fills the data store, and the sync methods then compare the
 * wanted hashes with the sorted lists of live systems and probe sets and queue the differences.
 * Each Update renders albedo within a time budget, sends environment, lights and albedo to the
 * kit, runs it, then uploads changed atlases and reads changed probes. Systems are listed by
 * radiosity hash but queued and mapped by GUID, with m_RadiosityHashByGuid leading back to the
 * data. Data may be unloaded only after the kit has been flushed.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/GI/Enlighten/GIThreadCount.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Runtime/GI/Enlighten/GIDataLoading.h"
#include "Runtime/GI/Enlighten/GIGuidConversion.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
// Holds for both irradiance formats, RGB9e5 and RGBA32, and for the directional textures, so one
// pitch formula serves every atlas output.
constexpr int32_t kBytesPerTexel = 4;
constexpr Geo::GeoGuid kEnvironmentGuid{0, 8};

std::string Hex(const Hash128& hash) { return Hash128ToString(hash).c_str(); }

// The division drops the fraction, so 7,900,000 ns reads as 7 ms; the budgets below compare
// differences of such whole milliseconds.
int64_t MonotonicMilliseconds() { return int64_t(MachTimeToNanoseconds(GetMachTime()) / 1000000u); }

constexpr int32_t kAlbedoBudgetMs = 8;
// Frames an albedo render queue that is not shrinking may hold back the rest of the update.
constexpr int32_t kAlbedoOverrunFrames = 5;

// A GUID that is already waiting keeps its place, so repeated requests for one system neither grow
// the queue nor delay it.
void QueueOnce(std::vector<Hash128>& queue, const Hash128& guid)
{
    if (std::find(queue.begin(), queue.end(), guid) == queue.end())
        queue.push_back(guid);
}

void LogSystemError(const Hash128& hash, const char* what)
{
    ErrorString(("Error adding Enlighten system " + Hex(hash) + ": " + what).c_str());
}

template <class T> void EraseValue(std::vector<T>& values, const T& value)
{
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

// Needs entries sorted by GuidLess on their hash, which the insertions at this position maintain.
// It gives the first entry not less than the hash, so callers must still compare for equality.
template <class Entry>
typename std::vector<Entry>::const_iterator LowerBound(const std::vector<Entry>& entries, const Hash128& hash)
{
    return std::lower_bound(entries.begin(), entries.end(), hash,
                            [](const Entry& e, const Hash128& h) { return GuidLess(e.hash, h); });
}
EnlightenRuntimeManager* g_RealtimeGIManager = nullptr;

// The hash must be in the list: the entry at the lower bound is erased without a comparison.
template <class Entry> void EraseEntry(std::vector<Entry>& entries, const Hash128& hash)
{
    entries.erase(entries.begin() + (LowerBound(entries, hash) - entries.begin()));
}
} // namespace

// The atlas records destroy their textures through the callback, which refers to the texture
// interface, so that object has to outlive this manager.
EnlightenRuntimeManager::EnlightenRuntimeManager(IGIAtlasTextures& textures, IGIRuntimeScene& scene)
    : m_Textures(textures), m_Scene(scene), m_Atlases([&textures](int32_t id) { textures.DestroyTexture(id); }),
      m_ProcessorCount(GetProcessorCount()), m_Clock(&MonotonicMilliseconds)
{
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The scene was given a pointer into m_ProbeOutputBuffer, so it is withdrawn before anything
    // is torn down.
    m_Scene.SetRealtimeCoefficients(nullptr, 0);
    RemoveAll(true);
    DestroyUpdateManager();
    m_AlbedoRenderQueue.clear();
    m_AlbedoUpdateQueue.clear();
}

// The flush comes first so that no queued command still refers to an object being released.
// Systems handed back by the kit give up their atlas use in their destructor, which is why unused
// atlases are freed only afterwards.
void EnlightenRuntimeManager::DestroyUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->ReleasePendingObjects();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    m_Atlases.FreeUnused();
    // A new kit knows no lights.
    m_Lights.Clear();
}

// Replaces the kit while the loaded data stays in the store: everything is removed without
// unloading, the old manager goes, and SyncAll adds the committed systems and probe sets to the
// new one. Thread count, lightmaps mode and irradiance format are remembered because NeedsRecreate
// compares them with the current values.
bool EnlightenRuntimeManager::CreateUpdateManager(int32_t threadCount, int32_t lightmapsMode)
{
    RemoveAll(false);
    DestroyUpdateManager();
    Enlighten::UpdateManagerProperties properties;
    properties.m_OutputFormat = IsIrradianceRGB9E5() ? Enlighten::kOutputRgb9e5 : Enlighten::kOutputRgbm;
    properties.m_Directional = lightmapsMode;
    properties.m_ThreadGroup = CreateHLRTThreadGroup(threadCount);
    m_LightmapsMode = lightmapsMode;
    m_ThreadCount = threadCount;
    m_CreatedIrradianceFormat = m_IrradianceFormat;
    m_UpdateManager = CreateHLRTManager(properties);
    if (m_UpdateManager == nullptr)
    {
        // No manager exists to take the thread group over, so it is released here.
        properties.m_ThreadGroup->Release();
        return false;
    }
    // The new kit has received nothing yet. The worker properties are reset and sent with the flag
    // that Update leaves false, and the cleared hash lets the next UpdateEnvironment see a change
    // and send the environment again.
    m_WorkerProperties.Reset();
    m_CachedEnvironmentHash = {0, 0};
    float bounceScale = 1.0f, indirectOutputScale = 1.0f, temporalCoherenceThreshold = 1.0f;
    m_Scene.GetGIScales(bounceScale, indirectOutputScale, temporalCoherenceThreshold);
    m_WorkerProperties.Send(*m_UpdateManager, true, bounceScale, indirectOutputScale, temporalCoherenceThreshold);
    // Has to follow the assignment of m_UpdateManager, because SyncAll creates a manager itself
    // when there is none.
    SyncAll();
    return true;
}

int32_t EnlightenRuntimeManager::ComputeThreadCount()
{
    return ComputeGIWorkerThreadCount(m_ProcessorCount, m_Scene.GetRealtimeGICPUUsage());
}

bool EnlightenRuntimeManager::NeedsRecreate()
{
    return ComputeThreadCount() != m_ThreadCount || m_IrradianceFormat != m_CreatedIrradianceFormat ||
           m_Scene.GetLightmapsMode() != m_LightmapsMode;
}

// Walks two lists side by side, both sorted by GuidLess and free of duplicates. With current {A,
// C} and wanted {B, C}, A is the smaller and goes to toRemove, B goes to toAdd, and C is in both
// and is left alone. A hash wanted twice would match once and then be added again, hence
// SortedUnique in the callers that build their own lists.
void EnlightenRuntimeManager::Merge(const std::vector<Entry>& current, const std::vector<Hash128>& wanted,
                                    std::vector<Hash128>& toAdd, std::vector<Entry>& toRemove)
{
    size_t i = 0, j = 0;
    while (i < current.size() || j < wanted.size())
    {
        if (j == wanted.size() || (i < current.size() && GuidLess(current[i].hash, wanted[j])))
            toRemove.push_back(current[i++]);
        else if (i == current.size() || GuidLess(wanted[j], current[i].hash))
            toAdd.push_back(wanted[j++]);
        else
            ++i, ++j;
    }
}

// Brings the live systems in line with the wanted list, which must be sorted and unique. Removals
// run before additions: a new hash may carry the GUID of a system that is leaving, and erasing by
// GUID afterwards would take the new system out of the maps.
void EnlightenRuntimeManager::SyncSystems(const std::vector<Hash128>& wanted, bool unload)
{
    if (m_UpdateManager == nullptr)
        return;
    std::vector<Hash128> toAdd;
    std::vector<Entry> toRemove;
    Merge(m_Systems, wanted, toAdd, toRemove);

    for (const Entry& entry : toRemove)
    {
        auto found = m_SystemByGuid.find(entry.guid);
        if (found != m_SystemByGuid.end())
        {
            Enlighten::SystemSolutionSpace* space = found->second->GetSolutionSpace();
            m_UpdateManager->ReleaseSystemSolutionSpaces(&space, 1);
            m_UpdateManager->QueueSystemRemoval(ToGeoGuid(entry.guid));
            m_SystemByGuid.erase(found);
        }
        m_RadiosityHashByGuid.erase(entry.guid);
        EraseEntry(m_Systems, entry.hash);
        // Only the update queue is cleaned. A GUID left in the render queue finds no radiosity
        // hash in RenderSystemAlbedo and is dropped when its turn comes.
        EraseValue(m_AlbedoUpdateQueue, entry.guid);
    }

    bool added = false;
    for (const Hash128& hash : toAdd)
        added |= AddSystem(hash);
    FinishSync(added, toRemove, unload ? &GIDataStore::UnloadSystem : nullptr);
}

// Shared end of both syncs. The counter update is queued once for the whole batch instead of once
// per object. A null unloadData keeps the data of removed entries in the store, as rebuilding the
// kit and additive loads need; their atlases are then freed by a later FreeUnused.
void EnlightenRuntimeManager::FinishSync(bool added, const std::vector<Entry>& removed,
                                         void (GIDataStore::*unloadData)(const Hash128&))
{
    if (added || !removed.empty())
        m_UpdateManager->QueueUpdateCounterForAll(-1);
    if (unloadData == nullptr || removed.empty())
        return;
    // No queued command may still use the data.
    m_UpdateManager->Flush();
    m_UpdateManager->ReleasePendingObjects();
    for (const Entry& entry : removed)
        (m_DataStore.*unloadData)(entry.hash);
    m_Atlases.FreeUnused();
}

// Builds a system in steps: kit object, atlas place, output textures, solution space, queued
// addition. The lists and maps are filled only after the kit has accepted it, so a system that
// fails is in none of them and a later sync will try it again.
bool EnlightenRuntimeManager::AddSystem(const Hash128& hash)
{
    RadiosityData* data = m_DataStore.FindSystemData(hash);
    if (data == nullptr || data->systemCore == nullptr)
    {
        ErrorString(("Error adding Enlighten system data: " + Hex(hash) + ". RadiosityData is missing.").c_str());
        return false;
    }
    const Enlighten::RadSystemInputs inputs{data->inputWorkspace, data->visibilityData, data->systemCore,
                                            data->materialData};
    // The cast relies on HLRTManager::CreateSystem making nothing but AtlasedSystem objects.
    auto* system = static_cast<AtlasedSystem*>(m_UpdateManager->CreateSystemForData(inputs));
    if (system == nullptr)
    {
        LogSystemError(hash, "Failed to allocate system.");
        return false;
    }
    const Enlighten::RadSystemCoreHeader& core = data->systemCore->m_Header;
    const Hash128 guid = ToHash128(core.m_SystemId);

    // The atlas use and the textures belong to the system from here on: releasing it undoes
    // them, so every failure below leaves nothing behind.
    GISystemPlacement placement;
    // The whole output rectangle must lie inside the square atlas, or outputs would be written
    // past its pixels. With atlas size 512, offset 500 and width 16, the sum 516 is too large and
    // the system counts as not placed. The sums are 64-bit so that large offsets cannot wrap. A
    // system that is not placed still runs, with outputs that have no address.
    const bool placed = m_Scene.FindPlacement(guid, placement) && placement.atlasSize > 0 &&
                        placement.atlasOffsetX >= 0 && placement.atlasOffsetY >= 0 &&
                        int64_t(placement.atlasOffsetX) + core.m_OutputWidth <= placement.atlasSize &&
                        int64_t(placement.atlasOffsetY) + core.m_OutputHeight <= placement.atlasSize;
    GIAtlasRecord* record = placed ? &m_Atlases.AddSystemUser(placement.atlasHash) : nullptr;
    system->SetAtlasRecord(record);
    Enlighten::IGpuTexture* outputs[2] = {nullptr, nullptr};
    for (int output = 0; output < 2; ++output)
        outputs[output] =
            PlaceOutput(placed ? &placement : nullptr, record, output, core.m_OutputWidth, core.m_OutputHeight);
    system->SetOutputTextures(outputs[0], outputs[1]);
    if (record != nullptr)
        CopyRgbxImage(hash, placement, *record);

    const int32_t format = IsIrradianceRGB9E5() ? Enlighten::kOutputRgb9e5 : Enlighten::kOutputRgbm;
    // Only the irradiance output is required; a missing directional texture does not stop the
    // system.
    Enlighten::SystemSolutionSpace* space =
        outputs[0] != nullptr ? m_UpdateManager->AllocateSystemSolutionSpace(data->systemCore, outputs, format)
                              : nullptr;
    if (space == nullptr)
    {
        system->Release();
        m_Atlases.FreeUnused();
        LogSystemError(hash, "Failed to allocate system solution space.");
        return false;
    }
    system->SetSolutionSpaces(space);
    // A refused addition must not queue a removal by this GUID: the system holding it is
    // another one.
    if (!m_UpdateManager->QueueSystemAddition(system))
    {
        m_UpdateManager->ReleaseSystemSolutionSpaces(&space, 1);
        system->Release();
        m_Atlases.FreeUnused();
        LogSystemError(hash, "Failed to add system to manager.");
        return false;
    }
    // Every system is bound to the one environment GUID that UpdateEnvironment fills or removes.
    m_UpdateManager->QueueSystemEnvironment(core.m_SystemId, kEnvironmentGuid);
    m_Systems.insert(LowerBound(m_Systems, hash), Entry{hash, guid});
    m_RadiosityHashByGuid[guid] = hash;
    m_SystemByGuid[guid] = system;
    // A new system needs its albedo rendered before ApplyAlbedo has anything current to send to
    // the kit.
    if (std::find(m_AlbedoRenderQueue.begin(), m_AlbedoRenderQueue.end(), guid) == m_AlbedoRenderQueue.end())
        m_AlbedoRenderQueue.push_back(guid);
    return true;
}

// Finds where a system writes inside the shared atlas and wraps that address in a kit texture. The
// first system on an atlas creates the texture and later ones reuse its id from the record.
// Without a placement, or without pixels, the address stays null and the pitch 0.
Enlighten::IGpuTexture* EnlightenRuntimeManager::PlaceOutput(const GISystemPlacement* placement, GIAtlasRecord* record,
                                                             int output, int32_t outputWidth, int32_t outputHeight)
{
    uint8_t* address = nullptr;
    int32_t rowPitch = 0;
    if (placement != nullptr && record != nullptr)
    {
        int32_t& id = record->textureIds[output];
        if (id == 0)
        {
            const int32_t textureFormat = output == 0 ? m_IrradianceFormat : kFormatRGBA32;
            id = m_Textures.BuildSystemTexture(output == 0 ? IGIAtlasTextures::kIrradianceType
                                                           : IGIAtlasTextures::kDirectionalType,
                                               placement->atlasSize, textureFormat);
            // A new texture is uploaded once while still black, but counts as unwritten, which
            // holds AreOutputsReady back until a solution arrives.
            record->pendingUpload[output] = 1;
            record->written[output] = 0;
        }
        if (uint8_t* pixels = id != 0 ? m_Textures.GetPixels(id) : nullptr)
        {
            // With atlas size 512 and offset (32, 4) the pitch is 512 * 4 = 2048 bytes and the
            // system starts at 4 * 2048 + 32 * 4 = 8320 bytes.
            rowPitch = placement->atlasSize * kBytesPerTexel;
            address = pixels + size_t(placement->atlasOffsetY) * size_t(rowPitch) +
                      size_t(placement->atlasOffsetX) * kBytesPerTexel;
        }
    }
    // Only output 0 follows the irradiance format; the directional output is passed as kOutputRgbm
    // in either case.
    const int32_t kitFormat = output == 0 && IsIrradianceRGB9E5() ? Enlighten::kOutputRgb9e5 : Enlighten::kOutputRgbm;
    return CreateGPUTexture(CreateGPUTextureUpdater(kitFormat, rowPitch, address, outputWidth, outputHeight,
                                                    GetActiveColorSpace(), output));
}

// Fills the third atlas texture from the image that came with the system's data. Unlike the first
// two outputs it is not computed by the kit, so it is marked written and pending here, once, when
// the system is added.
void EnlightenRuntimeManager::CopyRgbxImage(const Hash128& radiosityHash, const GISystemPlacement& placement,
                                            GIAtlasRecord& record)
{
    int32_t& id = record.textureIds[2];
    if (id == 0)
        id = m_Textures.BuildSystemTexture(IGIAtlasTextures::kDirectionalType, placement.atlasSize, kFormatRGBA32);
    uint8_t* pixels = id != 0 ? m_Textures.GetPixels(id) : nullptr;
    RadiosityData* data = m_DataStore.FindSystemData(radiosityHash);
    const Geo::RgbxTexture* image = data != nullptr ? data->rgbxTexture : nullptr;
    if (pixels == nullptr || image == nullptr || image->GetTexels() == nullptr)
        return;
    // Only the part of the image inside the atlas is copied.
    const int32_t width = std::min(image->GetWidth(), placement.atlasSize - placement.atlasOffsetX);
    // With atlas size 256 and offset 200, an image 64 wide is cut to 56 columns. The source still
    // advances by the full image width per row, the target by the atlas pitch.
    const int32_t height = std::min(image->GetHeight(), placement.atlasSize - placement.atlasOffsetY);
    const size_t rowPitch = size_t(placement.atlasSize) * kBytesPerTexel;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(placement.atlasOffsetY + y) * rowPitch +
                        size_t(placement.atlasOffsetX) * kBytesPerTexel,
                    image->GetTexels() + size_t(y) * size_t(image->GetWidth()) * kBytesPerTexel,
                    size_t(width) * kBytesPerTexel);
    record.written[2] = 1;
    record.pendingUpload[2] = 1;
}

// Same scheme as SyncSystems: the wanted list is sorted and unique, and removals go first because
// the maps are keyed by GUID.
void EnlightenRuntimeManager::SyncProbeSets(const std::vector<Hash128>& wanted, bool unload)
{
    if (m_UpdateManager == nullptr)
        return;
    std::vector<Hash128> toAdd;
    std::vector<Entry> toRemove;
    Merge(m_ProbeSets, wanted, toAdd, toRemove);
    for (const Entry& entry : toRemove)
    {
        m_UpdateManager->QueueProbeSetRemoval(ToGeoGuid(entry.guid));
        m_RadiosityHashByGuid.erase(entry.guid);
        m_ProbeSetByGuid.erase(entry.guid);
        EraseEntry(m_ProbeSets, entry.hash);
    }
    bool added = false;
    for (const Hash128& hash : toAdd)
        added |= AddProbeSet(hash);
    FinishSync(added, toRemove, unload ? &GIDataStore::UnloadProbeSet : nullptr);
}

bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash)
{
    ProbeSetData* data = m_DataStore.FindProbeSetData(hash);
    if (data == nullptr || data->probeSetCore == nullptr)
    {
        ErrorString(("Error adding Enlighten probeset " + Hex(hash) + ": Data not available.").c_str());
        return false;
    }
    // The probe set writes its probes' records from its first index on; one that does not fit
    // the buffer is left out like an unlisted one.
    const int32_t first = m_Scene.FindProbeSetOffset(hash);
    // The sum is 64-bit so that it cannot wrap. With 100 probes in the buffer, a set of 20
    // starting at 80 fits, and one starting at 81 does not. Update later reads the output to this
    // position without checking again.
    if (first < 0 || int64_t(first) + data->probeSetCore->m_Header.m_ProbeCount >
                         int64_t(m_ProbeOutputBuffer.size() / kFloatsPerProbe))
        return false;
    Enlighten::BaseProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(data->probeSetCore);
    if (probeSet == nullptr)
    {
        ErrorString(("Error adding Enlighten probe set: Failed to allocate probe set " + Hex(hash) + ".").c_str());
        return false;
    }
    if (!m_UpdateManager->QueueProbeSetAddition(probeSet))
    {
        probeSet->Release();
        ErrorString(
            ("Error adding Enlighten probe set: Failed to add probe set " + Hex(hash) + " to update manager.").c_str());
        return false;
    }
    m_UpdateManager->QueueProbeSetEnvironment(probeSet->GetId(), kEnvironmentGuid);
    const Hash128 guid = ToHash128(probeSet->GetId());
    // The counter is stored as it stands now, so Update reads the output only after the kit has
    // moved it on.
    m_ProbeSetByGuid[guid] = ProbeSetState{probeSet, first, probeSet->GetUpdateCounter()};
    m_ProbeSets.insert(LowerBound(m_ProbeSets, hash), Entry{hash, guid});
    m_RadiosityHashByGuid[guid] = hash;
    return true;
}

void EnlightenRuntimeManager::RemoveAll(bool unload)
{
    SyncSystems({}, unload);
    SyncProbeSets({}, unload);
}

// Works from the committed sets of the store, not from what has just been loaded. When it has to
// create the manager, CreateUpdateManager has already run a sync of its own, and the two calls
// below then find only what could not be added.
void EnlightenRuntimeManager::SyncAll()
{
    if (m_UpdateManager == nullptr && !CreateUpdateManager(ComputeThreadCount(), m_Scene.GetLightmapsMode()))
        return;
    SyncSystems(m_DataStore.GetCommittedSystems().GetSorted(), true);
    SyncProbeSets(m_DataStore.GetCommittedProbeSets().GetSorted(), true);
}

// Hands the scene three texture ids for each atlas, looked up through the atlas's first system. An
// atlas without output is pushed with zeros after the warning, so the positions still match the
// scene's atlas list.
void EnlightenRuntimeManager::PublishOutputTextures()
{
    std::vector<std::array<int32_t, 3>> ids;
    for (const IGIRuntimeScene::SystemHashes& first : m_Scene.GetAtlasFirstSystems())
    {
        std::array<int32_t, 3> atlas{};
        for (int i = 0; i < 3; ++i)
            atlas[size_t(i)] = GetAtlasTextureForSystem(first.radiosityHash, i);
        if (atlas[0] == 0)
            WarningString(("GI output for inputsystem: " + Hex(first.inputSystemHash) + " (" +
                           Hex(first.radiosityHash) + ") is missing.")
                              .c_str());
        ids.push_back(atlas);
    }
    m_Scene.SetRealtimeLightmapTextureIDs(ids);
}

namespace
{
// Gives Merge and binary_search the order and uniqueness they depend on; unique drops only
// neighbours, so the sort has to come first.
std::vector<Hash128> SortedUnique(std::vector<Hash128> hashes)
{
    std::sort(hashes.begin(), hashes.end(), GuidLess);
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

GIHashSet ToSet(const std::vector<Hash128>& hashes) { return GIHashSet(hashes.begin(), hashes.end()); }
} // namespace

// Gives a renderer's material a fixed emissive colour without rendering anything. Every buffer is
// checked before the first change. The emissive buffer is then rebuilt from the emission texels
// that RenderSystemAlbedo stored, and ApplyAlbedo later works the material's colour in. Alpha is
// not used.
bool EnlightenRuntimeManager::SetRendererEmissiveColour(Renderer& renderer, const ColorRGBAf& colour)
{
    IGIRuntimeScene::RendererHashes hashes;
    if (!m_Scene.FindRendererHashes(renderer, hashes))
        return false;
    RadiosityData* data = m_DataStore.FindSystemData(hashes.radiositySystemHash);
    if (data == nullptr)
        return false;
    Enlighten::DynamicMaterialWorkspace* materials = data->GetDynamicMaterialWorkspace();
    const uint16_t* emission = data->GetEmissiveTextureData();
    Enlighten::EmissiveBuffer* buffer = data->GetEmissiveBuffer();
    int32_t width = 0, height = 0;
    if (materials == nullptr || emission == nullptr || buffer == nullptr || data->materialData == nullptr ||
        !data->GetTextureSize(width, height))
        return false;
    const float linear[3] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b)};
    const Geo::GeoGuid material = ToGeoGuid(hashes.instanceHash);
    if (!Enlighten::InitialiseMaterialEmissiveAsDynamic(materials, material) ||
        !Enlighten::SetMaterialEmissiveColour(materials, material, linear))
        return false;
    const bool rebuilt =
        Enlighten::InitialiseEmissiveBufferFromTexture(data->inputWorkspace, emission, width, height, buffer);
    // The new colour reaches the kit with the system's next albedo update.
    if (rebuilt)
        QueueOnce(m_AlbedoUpdateQueue, hashes.inputSystemHash);
    return rebuilt;
}

// Refreshes the albedo and emissive buffers from the current materials and then queues them to the
// kit. The queued pointers refer to buffers of the RadiosityData, one reason why FinishSync
// flushes before it unloads data.
bool EnlightenRuntimeManager::ApplyAlbedo(const Hash128& systemGuid)
{
    const auto it = m_RadiosityHashByGuid.find(systemGuid);
    const Hash128 radiosityHash = it != m_RadiosityHashByGuid.end() ? it->second : Hash128();
    RadiosityData* data = it != m_RadiosityHashByGuid.end() ? m_DataStore.FindSystemData(radiosityHash) : nullptr;
    if (data == nullptr)
    {
        ErrorString(("Failed to apply albedo. SystemCoreData " + Hex(radiosityHash) + " not found.").c_str());
        return false;
    }
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* materials = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || materials == nullptr || data->materialData == nullptr ||
        m_UpdateManager == nullptr)
    {
        ErrorString(FormatString("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.",
                                 static_cast<void*>(albedo), static_cast<void*>(emissive),
                                 static_cast<void*>(materials), static_cast<void*>(data->materialData))
                        .c_str());
        return false;
    }
    Enlighten::UpdateAlbedoBuffer(data->inputWorkspace, data->materialData, materials, albedo);
    Enlighten::UpdateEmissiveBuffer(data->inputWorkspace, data->materialData, materials, emissive);
    return m_UpdateManager->QueueAlbedoData(ToGeoGuid(systemGuid), albedo, emissive);
}

// Returns 1 when the renderer belongs to a system, even if that system was already queued, and 0
// otherwise.
int32_t EnlightenRuntimeManager::QueueRendererAlbedoUpdate(int32_t rendererInstanceID)
{
    Hash128 inputSystemHash;
    if (!m_Scene.FindRendererInputSystemHash(rendererInstanceID, inputSystemHash))
        return 0;
    QueueOnce(m_AlbedoRenderQueue, inputSystemHash);
    return 1;
}

void EnlightenRuntimeManager::QueueAllAlbedoUpdates()
{
    for (const auto& [guid, system] : m_SystemByGuid)
        QueueOnce(m_AlbedoRenderQueue, guid);
}

// Renders the albedo and emission of a system's objects into its stored textures and rebuilds the
// kit buffers from them. It sends nothing to the kit; on success the caller queues the GUID for
// ApplyAlbedo. False also covers a system that has been removed since it was queued.
bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& systemGuid)
{
    const auto it = m_RadiosityHashByGuid.find(systemGuid);
    RadiosityData* data = it != m_RadiosityHashByGuid.end() ? m_DataStore.FindSystemData(it->second) : nullptr;
    int32_t width = 0, height = 0;
    if (data == nullptr || !data->GetTextureSize(width, height) || width <= 0 || height <= 0)
        return false;
    uint8_t* albedoTexture = data->GetAlbedoTextureData();
    uint16_t* emissionTexture = data->GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    if (albedoTexture == nullptr || emissionTexture == nullptr || albedo == nullptr || emissive == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->materialData == nullptr)
        return false;
    std::vector<GIMetaObject> objects;
    if (!m_Scene.GetSystemMetaObjects(systemGuid, objects))
        return false;
    const size_t texels = size_t(width) * size_t(height);
    GIMetaRequest request;
    // Rendered at twice the size and brought back by one downsample step: a 64 x 32 system is
    // drawn at 128 x 64, and the result fills 64 * 32 * 4 = 8192 bytes.
    request.width = width * 2;
    request.height = height * 2;
    request.objects = &objects;
    request.downsampleSteps = 1;
    request.dilationPasses = 1;
    request.postProcess = true;
    request.flags = kGIMetaAlbedo;
    // The render goes to a temporary image first, so a failed one leaves the stored texels as they
    // were.
    std::vector<uint8_t> albedoImage(texels * 4);
    if (!m_Scene.RenderGIAlbedo(request, albedoImage.data()))
        return false;
    std::memcpy(albedoTexture, albedoImage.data(), albedoImage.size());
    if (m_Scene.IsRealtimeGIEnabled())
    {
        request.flags = kGIMetaRealtimeEmission;
        std::vector<uint16_t> emissionImage(texels * 4);
        if (!m_Scene.RenderGIEmission(request, emissionImage.data()))
            return false;
        std::memcpy(emissionTexture, emissionImage.data(), emissionImage.size() * sizeof(uint16_t));
    }
    else
        std::memset(emissionTexture, 0, texels * 4 * sizeof(uint16_t));
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data->inputWorkspace, albedoTexture, width, height, albedo))
        return false;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->inputWorkspace, emissionTexture, width, height,
                                                          emissive);
}

// Handles at least one system per call, because the time is checked only after a render; a single
// slow system can therefore exceed the budget. A failed render is dropped and not retried. The
// result tells whether the queue is empty, so using up the budget on the last entry still counts
// as done.
bool EnlightenRuntimeManager::ProcessAlbedoRenderQueue(int32_t budgetMs)
{
    const int64_t start = m_Clock();
    while (!m_AlbedoRenderQueue.empty())
    {
        const Hash128 guid = m_AlbedoRenderQueue.front();
        if (RenderSystemAlbedo(guid))
            QueueOnce(m_AlbedoUpdateQueue, guid);
        m_AlbedoRenderQueue.erase(m_AlbedoRenderQueue.begin());
        if (m_Clock() - start >= int64_t(budgetMs))
            break;
    }
    return m_AlbedoRenderQueue.empty();
}

void EnlightenRuntimeManager::LoadSceneGI(int32_t sceneHandle, int32_t loadMode)
{
    // Without GI in the scenes or in the runtime there is nothing to load or drop, and no worker
    // threads are started for it.
    const bool none = m_Systems.empty() && m_ProbeSets.empty() && m_Scene.GetRadiosityHashes(-1).empty() &&
                      m_Scene.GetProbeSetHashes().empty();
    // Clearing the bit of value 4 makes load modes 1 and 5 additive; 0 and 4 are not.
    if (!none)
        LoadGIData(sceneHandle, (loadMode & ~4) == 1, m_Scene.GetSceneGIFolder(sceneHandle));
    // The load is over, also for a scene without lightmap settings, whose GI nothing preloads.
    m_Suspended.store(false, std::memory_order_relaxed);
}

// Meant to be called repeatedly until it returns true. The systems use the budget first and the
// probe sets get what is left of it; zero or less means that the work goes on in the next call.
// Only a completed preload lifts the suspension that makes Update return early.
bool EnlightenRuntimeManager::PreloadSceneGI(int32_t budgetMs, int32_t sceneHandle, LightmapSettings& settings, int32_t)
{
    const std::string folder = m_Scene.GetSceneGIFolder(sceneHandle);
    std::vector<Hash128> systems, probeSets;
    m_Scene.GetSettingsHashes(settings, systems, probeSets);
    const int left = LoadSystemsData(m_DataStore, folder, ToSet(systems), budgetMs);
    if (left <= 0 || LoadProbeSetsData(m_DataStore, folder, ToSet(probeSets), left) <= 0)
        return false;
    m_Suspended.store(false, std::memory_order_relaxed);
    return true;
}

// Loads the scene data and moves the kit over to it. The order matters: the data must be in the
// store before the syncs look it up, the probe buffer must have its size before AddProbeSet checks
// against it, and the load must be committed before SyncAll, which works from the committed sets.
void EnlightenRuntimeManager::LoadGIData(int32_t sceneHandle, bool additive, const std::string& folder)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    const std::vector<Hash128> systems = SortedUnique(m_Scene.GetRadiosityHashes(additive ? sceneHandle : -1));
    const std::vector<Hash128> probeSets = SortedUnique(m_Scene.GetProbeSetHashes());
    LoadSystemsData(m_DataStore, folder, ToSet(systems), kGILoadWithoutLimit);
    LoadProbeSetsData(m_DataStore, folder, ToSet(probeSets), kGILoadWithoutLimit);
    MatchProbeOutputBuffer();
    if (m_UpdateManager == nullptr && !CreateUpdateManager(ComputeThreadCount(), m_Scene.GetLightmapsMode()))
        return;

    if (!additive)
        SyncSystems(systems, true);
    else
    {
        // An additive load keeps what is running. With live systems {A, B} and a scene that needs
        // {B, C}, the joined list becomes {A, B, C}, so Merge adds only C and removes nothing.
        std::vector<Hash128> kept;
        for (const Entry& entry : m_Systems)
            kept.push_back(entry.hash);
        kept.insert(kept.end(), systems.begin(), systems.end());
        SyncSystems(SortedUnique(kept), false);
    }
    // The probe set list is not limited to one scene, so it is the full wanted list in both modes;
    // the mode decides only whether removed data is unloaded.
    SyncProbeSets(probeSets, !additive);

    m_DataStore.CommitLoaded();
    if (!additive)
    {
        HashedGuidSet wantedSystems, wantedProbeSets;
        for (const Hash128& hash : systems)
            wantedSystems.Append(hash);
        for (const Hash128& hash : probeSets)
            wantedProbeSets.Append(hash);
        m_DataStore.UnloadUnwanted(wantedSystems);
        m_DataStore.UnloadUnwantedProbeSets(wantedProbeSets);
    }
    SyncAll();
    // Done after the buffer has been matched, since resizing can move it and the scene keeps
    // working with this pointer.
    m_Scene.SetRealtimeCoefficients(m_ProbeOutputBuffer.empty() ? nullptr : m_ProbeOutputBuffer.data(),
                                    int32_t(m_ProbeOutputBuffer.size() / kFloatsPerProbe));
    PublishOutputTextures();
}

// Decides whether the probe buffer must be rebuilt before the sync. If a live set is no longer
// listed, the offsets of the others may have changed too: with live {A, B} and listed {B}, both
// are taken out, the buffer is resized, and the later SyncProbeSets adds B again at its current
// offset. Their data stays in the store meanwhile.
void EnlightenRuntimeManager::MatchProbeOutputBuffer()
{
    const std::vector<Hash128> listed = SortedUnique(m_Scene.GetLightProbeSets());
    bool removed = false, differs = listed.size() != m_ProbeSets.size();
    for (const Entry& entry : m_ProbeSets)
    {
        if (!std::binary_search(listed.begin(), listed.end(), entry.hash, GuidLess))
            removed = differs = true;
    }
    if (removed)
    {
        SyncProbeSets({}, false);
        ResizeProbeOutputBuffer();
    }
    else if (differs ? (m_ProbeOutputBuffer.empty() || m_ProbeSets.empty()) : listed.empty())
        ResizeProbeOutputBuffer();
}

// Flushed first so that the kit has no work in progress while the buffer changes. All records
// restart at zero, and a negative probe count is treated as 0.
void EnlightenRuntimeManager::ResizeProbeOutputBuffer()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    m_ProbeOutputBuffer.assign(size_t(std::max(0, m_Scene.GetLightProbeCount())) * kFloatsPerProbe, 0.0f);
}

Enlighten::BaseSystem* EnlightenRuntimeManager::GetSystemByRadiosityHash(const Hash128& radiosityHash) const
{
    auto it = LowerBound(m_Systems, radiosityHash);
    if (it == m_Systems.end() || it->hash != radiosityHash || m_UpdateManager == nullptr)
        return nullptr;
    return m_UpdateManager->FindSystemByGuid(ToGeoGuid(it->guid));
}

Enlighten::BaseProbeSet* EnlightenRuntimeManager::GetProbeSetByHash(const Hash128& probeSetHash) const
{
    auto it = LowerBound(m_ProbeSets, probeSetHash);
    if (it == m_ProbeSets.end() || it->hash != probeSetHash || m_UpdateManager == nullptr)
        return nullptr;
    return m_UpdateManager->FindProbeSetByGuid(ToGeoGuid(it->guid));
}

// The index picks irradiance (0), directional (1) or the copied image (2). A result of 0 stands
// for no texture, whether the index is out of range, the system is unknown or it has no atlas.
int32_t EnlightenRuntimeManager::GetAtlasTextureForSystem(const Hash128& radiosityHash, int index) const
{
    auto it = LowerBound(m_Systems, radiosityHash);
    if (index < 0 || index > 2 || it == m_Systems.end() || it->hash != radiosityHash)
        return 0;
    auto found = m_SystemByGuid.find(it->guid);
    if (found == m_SystemByGuid.end() || found->second->GetAtlasRecord() == nullptr)
        return 0;
    return found->second->GetAtlasRecord()->textureIds[index];
}

// Ready means that every existing atlas texture has valid content and no upload outstanding.
// Textures that were not created do not hold it back, nor does the directional one in lightmaps
// mode 0.
bool EnlightenRuntimeManager::AreOutputsReady() const
{
    for (const auto& [guid, system] : m_SystemByGuid)
    {
        const GIAtlasRecord* record = system->GetAtlasRecord();
        if (record == nullptr)
            continue;
        for (int output = 0; output < 3; ++output)
        {
            if (output == 1 && m_LightmapsMode == 0)
                continue;
            if (record->textureIds[output] != 0 && (record->pendingUpload[output] != 0 || record->written[output] == 0))
                return false;
        }
    }
    return true;
}

// Compares lights by an identity computed from their description, so a changed light appears as
// one removal and one addition. Equal digests end the call early; after the kit has been replaced
// m_Lights is empty and all lights are sent again.
void EnlightenRuntimeManager::UpdateLights()
{
    std::vector<GILightDescription> lights;
    m_Scene.CollectRealtimeGILights(lights);
    HashedGuidSet current;
    // The pointers refer to elements of the local vector, which must not change until the loops
    // below are done. Of two lights with the same identity the first is kept.
    std::map<Hash128, const GILightDescription*, GuidLessThan> byIdentity;
    for (const GILightDescription& light : lights)
    {
        const Hash128 identity = ComputeLightIdentity(light);
        current.Append(identity);
        byIdentity.emplace(identity, &light);
    }
    if (current.GetDigest() == m_Lights.GetDigest())
        return;
    // Removals are queued first, so a changed light's old identity goes before its new one.
    for (const Hash128& identity : GuidsNotIn(m_Lights, current))
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->QueueRemoveLight(ToGeoGuid(identity));
        m_Lights.Remove(identity);
    }
    for (const Hash128& identity : GuidsNotIn(current, m_Lights))
    {
        m_Lights.Append(identity);
        SendLightToKit(identity, *byIdentity[identity], nullptr, m_UpdateManager);
    }
}

// Captures and sends the environment only when its hash has changed. Needs an update manager,
// which Update has checked by the time it calls this.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    constexpr int32_t kEnvironmentResolution = 8;
    const Hash128 hash = m_Scene.HashGIEnvironment();
    std::array<uint64_t, 2> words;
    std::memcpy(words.data(), hash.bytes, sizeof(words));
    if (words == m_CachedEnvironmentHash)
        return;
    // Room for 8 * 8 * 6 * 4 = 1536 floats, cleared before each capture.
    m_EnvironmentTexels.assign(size_t(kEnvironmentResolution) * kEnvironmentResolution * 6 * 4, 0.0f);
    const bool sent =
        hash != Hash128() && m_Scene.CaptureGIEnvironment(kEnvironmentResolution, m_EnvironmentTexels.data()) &&
        m_UpdateManager->QueueEnvironment(kEnvironmentGuid, kEnvironmentResolution, m_EnvironmentTexels.data());
    // A failed capture removes the environment rather than leave a stale one.
    if (!sent)
        m_UpdateManager->QueueRemoveEnvironment(kEnvironmentGuid);
    m_UpdateManager->QueueUpdateCounterForAll(-1);
    // Remembered after a failure too, so the next capture is tried when the hash changes or a new
    // kit has been made.
    m_CachedEnvironmentHash = words;
}

// One frame of realtime GI. Input is queued before the kit's own update and results are collected
// after it, so both directions are handled in one call. A suspended or saturated manager skips the
// frame entirely and leaves the queues as they are.
void EnlightenRuntimeManager::Update()
{
    if (!m_Scene.IsRealtimeGIEnabled() || m_UpdateManager == nullptr)
        return;
    if (NeedsRecreate() && !CreateUpdateManager(ComputeThreadCount(), m_Scene.GetLightmapsMode()))
        return;
    if (IsSuspended() || m_UpdateManager->IsSaturated())
        return;
    // While the albedo renders overrun their budget and the backlog shrinks, the rest waits; a
    // backlog that does not shrink lets it through every fifth overrun.
    const int32_t queued = int32_t(m_AlbedoRenderQueue.size());
    // Both lengths are taken before rendering, so the comparison covers what was rendered and what
    // was newly queued since the last frame.
    const int32_t previous = m_PreviousAlbedoRenderQueueLength;
    m_PreviousAlbedoRenderQueueLength = queued;
    if (!ProcessAlbedoRenderQueue(kAlbedoBudgetMs))
    {
        ++m_AlbedoOverruns;
        // With a backlog that stays at 40, overruns 1 to 4 return here, and the fifth passes and
        // resets the count. While the backlog shrinks the count keeps rising, so the first frame
        // without progress may pass at once.
        if (queued < previous || m_AlbedoOverruns < kAlbedoOverrunFrames)
            return;
        m_AlbedoOverruns = 0;
    }
    UpdateEnvironment();
    UpdateLights();
    float bounceScale = 1.0f, indirectOutputScale = 1.0f, temporalCoherenceThreshold = 1.0f;
    m_Scene.GetGIScales(bounceScale, indirectOutputScale, temporalCoherenceThreshold);
    m_WorkerProperties.Send(*m_UpdateManager, false, bounceScale, indirectOutputScale, temporalCoherenceThreshold);
    if (!m_AlbedoUpdateQueue.empty())
    {
        // A failed update stays at the front for the next frame: trying it again at once could
        // only fail again and fill the log until the budget ran out.
        const int64_t start = m_Clock();
        while (!m_AlbedoUpdateQueue.empty())
        {
            if (!ApplyAlbedo(m_AlbedoUpdateQueue.front()))
            {
                ErrorString("Failed to issue albedo update.");
                break;
            }
            m_AlbedoUpdateQueue.erase(m_AlbedoUpdateQueue.begin());
            if (m_Clock() - start >= kAlbedoBudgetMs)
                break;
        }
        // The counter update waits until the queue is empty, so a backlog spread over several
        // frames causes one and not one per frame.
        if (m_AlbedoUpdateQueue.empty())
            m_UpdateManager->QueueUpdateCounterForAll(-1);
    }
    m_UpdateManager->Update();

    // The worker may be writing the atlas pixels for the pass just queued: every system of an
    // atlas holds its output lock while the atlas is read for upload.
    std::map<GIAtlasRecord*, std::vector<std::mutex*>> writersByAtlas;
    for (const auto& [guid, system] : m_SystemByGuid)
    {
        // The solution space can be used without a check, because a system enters the map only
        // after its space was set and leaves it in the same step that releases the space.
        if (GIAtlasRecord* record = system->GetAtlasRecord())
            writersByAtlas[record].push_back(&system->GetSolutionSpace()->GetOutputMutex());
    }
    for (auto& [record, writers] : writersByAtlas)
    {
        if (record->pendingUpload[0] == 0 && record->pendingUpload[1] == 0 && record->pendingUpload[2] == 0)
            continue;
        std::vector<std::unique_lock<std::mutex>> locks;
        // The locks live until the end of this atlas's pass, so they also cover ApplyTexture
        // below.
        for (std::mutex* writer : writers)
            locks.emplace_back(*writer);
        for (int output = 0; output < 3; ++output)
        {
            if (record->pendingUpload[output] == 0)
                continue;
            // Cleared even without a texture, otherwise the atlas would be locked again in every
            // frame.
            record->pendingUpload[output] = 0;
            if (record->textureIds[output] != 0)
                m_Textures.ApplyTexture(record->textureIds[output]);
        }
    }

    bool probesChanged = false;
    for (auto& [guid, state] : m_ProbeSetByGuid)
    {
        // A changed counter marks new output, so only those sets are read; the scene is told once
        // after the loop, however many there were.
        const int32_t counter = state.probeSet->GetUpdateCounter();
        if (counter == state.updateCounter)
            continue;
        state.updateCounter = counter;
        probesChanged = true;
        state.probeSet->ReadOutput(m_ProbeOutputBuffer.data() + size_t(state.firstProbe) * kFloatsPerProbe);
    }
    // Also catches atlases whose last system was removed without unloading and has been handed
    // back by the kit since.
    m_Atlases.FreeUnused();
    if (probesChanged)
        m_Scene.LightProbesUpdated();
}

EnlightenRuntimeManager* GetRealtimeGIManager() { return g_RealtimeGIManager; }

bool HasRealtimeGIManager() { return g_RealtimeGIManager != nullptr; }

// Only the pointer is stored: replacing it or setting null destroys nothing.
void SetRealtimeGIManager(EnlightenRuntimeManager* manager) { g_RealtimeGIManager = manager; }
