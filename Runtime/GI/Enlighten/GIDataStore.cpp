/*
 * Reads chunks through ReadGIChunk into one map entry per hash, and frees what the entries still
 * hold on destruction. System chunks go through Store; probe sets are filled directly. An
 * identifier enters a newly-loaded set once its core and companion chunks are in, and CommitLoaded
 * moves it to the committed set, which the unwanted sweeps compare. The unregistered sweeps walk
 * the maps instead, so they also reach entries without a core or not yet committed. Both kinds of
 * sweep end in UnloadSystem or UnloadProbeSet, which keep the map and the sets in step.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include "Runtime/GI/Enlighten/GIChunkReaders.h"

#include <vector>

namespace
{
// The map's identifiers the predicate says are no longer registered.
template <class Map>
std::vector<Hash128> Unregistered(const Map& map, const std::function<bool(const Hash128&)>& isRegistered)
{
    // Collected first because unloading erases from the map being walked; the hashes are copies,
    // so they outlive their entries.
    std::vector<Hash128> gone;
    for (const auto& entry : map)
    {
        if (!isRegistered(entry.first))
            gone.push_back(entry.first);
    }
    return gone;
}
} // namespace

GIDataStore::~GIDataStore()
{
    for (auto& entry : m_Systems)
        entry.second.Destroy();
    for (auto& entry : m_ProbeSets)
        entry.second.Destroy();
}

// A failed read changes nothing: no entry is made, and a chunk already held stays. On success the
// entry takes ownership of the object.
template <class T> bool GIDataStore::Store(const Hash128& id, T* RadiosityData::*field, bool read, T* object)
{
    if (!read)
        return false;
    RadiosityData& data = m_Systems[id];
    // A chunk read again replaces the one held.
    if (data.*field != nullptr)
    {
        // The old chunk goes into an otherwise empty record, so Destroy frees it alone and leaves
        // the entry's other chunks.
        RadiosityData old;
        old.*field = data.*field;
        old.Destroy();
    }
    data.*field = object;
    return true;
}

bool GIDataStore::LoadInputWorkspace(const std::string& folder, const Hash128& id)
{
    Enlighten::InputWorkspace* workspace = nullptr;
    const bool read = ReadGIChunk(workspace, folder, id);
    return Store(id, &RadiosityData::inputWorkspace, read, workspace);
}

bool GIDataStore::LoadVisibility(const std::string& folder, const Hash128& id)
{
    Enlighten::VisibilityData* visibility = nullptr;
    const bool read = ReadGIChunk(visibility, folder, id);
    return Store(id, &RadiosityData::visibilityData, read, visibility);
}

bool GIDataStore::LoadMaterialData(const std::string& folder, const Hash128& id)
{
    Enlighten::ClusterAlbedoWorkspaceMaterialData* material = nullptr;
    const bool read = ReadGIChunk(material, folder, id);
    return Store(id, &RadiosityData::materialData, read, material);
}

bool GIDataStore::LoadSystemCore(const std::string& folder, const Hash128& id)
{
    Enlighten::RadSystemCore* core = nullptr;
    const bool coreRead = ReadGIChunk(core, folder, id);
    // When the core itself fails, chunks loaded earlier stay in the entry, but the system is not
    // marked as newly loaded.
    if (!Store(id, &RadiosityData::systemCore, coreRead, core))
        return false;
    Geo::RgbxTexture* texture = nullptr;
    GIFloatImage* image = nullptr;
    const bool textureRead = ReadGIChunk(texture, folder, id);
    const bool imageRead = textureRead && ReadGIChunk(image, folder, id);
    // A texture whose image then failed is stored too, so that UnloadSystem below frees it with
    // the rest.
    Store(id, &RadiosityData::rgbxTexture, textureRead, texture);
    Store(id, &RadiosityData::floatImage, imageRead, image);
    if (!imageRead)
    {
        // Drops the whole entry, including an input workspace, visibility or material data loaded
        // before.
        UnloadSystem(id);
        return false;
    }
    m_NewSystems.Append(id);
    return true;
}

bool GIDataStore::LoadProbeSet(const std::string& folder, const Hash128& id)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!ReadGIChunk(core, folder, id))
        return false;
    ProbeSetData& data = m_ProbeSets[id];
    // Frees the core and positions of an earlier load before the new core takes their place.
    data.Destroy();
    data.probeSetCore = core;
    ProbeSetPositions* positions = nullptr;
    if (!ReadGIChunk(positions, folder, id))
    {
        UnloadProbeSet(id);
        return false;
    }
    data.positions = positions;
    m_NewProbeSets.Append(id);
    return true;
}

void GIDataStore::UnloadSystem(const Hash128& id)
{
    auto it = m_Systems.find(id);
    if (it != m_Systems.end())
    {
        it->second.Destroy();
        m_Systems.erase(it);
    }
    // The identifier is still read here, after the erase, so callers must not pass a reference to
    // the map's own key.
    m_CommittedSystems.Remove(id);
    m_NewSystems.Remove(id);
}

void GIDataStore::UnloadProbeSet(const Hash128& id)
{
    auto it = m_ProbeSets.find(id);
    if (it != m_ProbeSets.end())
    {
        it->second.Destroy();
        m_ProbeSets.erase(it);
    }
    m_CommittedProbeSets.Remove(id);
    m_NewProbeSets.Remove(id);
}

void GIDataStore::CommitLoaded()
{
    for (const Hash128& id : m_NewSystems.GetSorted())
        m_CommittedSystems.Append(id);
    m_NewSystems.Clear();
    m_CommittedSystems.MarkChanged();
    for (const Hash128& id : m_NewProbeSets.GetSorted())
        m_CommittedProbeSets.Append(id);
    m_NewProbeSets.Clear();
    m_CommittedProbeSets.MarkChanged();
}

void GIDataStore::UnloadUnwanted(HashedGuidSet& wanted)
{
    // Newly loaded systems are not compared, so one that is not yet committed survives even when
    // unwanted.
    for (const Hash128& id : GuidsNotIn(m_CommittedSystems, wanted))
        UnloadSystem(id);
}

void GIDataStore::UnloadUnwantedProbeSets(HashedGuidSet& wanted)
{
    for (const Hash128& id : GuidsNotIn(m_CommittedProbeSets, wanted))
        UnloadProbeSet(id);
}

void GIDataStore::UnloadUnregistered(const std::function<bool(const Hash128&)>& isRegistered)
{
    for (const Hash128& id : Unregistered(m_Systems, isRegistered))
        UnloadSystem(id);
}

void GIDataStore::UnloadUnregisteredProbeSets(const std::function<bool(const Hash128&)>& isRegistered)
{
    for (const Hash128& id : Unregistered(m_ProbeSets, isRegistered))
        UnloadProbeSet(id);
}

RadiosityData* GIDataStore::FindSystemData(const Hash128& id)
{
    auto it = m_Systems.find(id);
    return it != m_Systems.end() ? &it->second : nullptr;
}

Enlighten::InputWorkspace* GIDataStore::FindInputWorkspace(const Hash128& id)
{
    RadiosityData* data = FindSystemData(id);
    // Null both for an unknown system and for one whose workspace is not loaded.
    return data != nullptr ? data->inputWorkspace : nullptr;
}

ProbeSetData* GIDataStore::FindProbeSetData(const Hash128& id)
{
    auto it = m_ProbeSets.find(id);
    return it != m_ProbeSets.end() ? &it->second : nullptr;
}

bool GIDataStore::HoldsSystem(const Hash128& id)
{
    // Goes by the sets, not the map: a system with only its input workspace has an entry but is
    // not held.
    return m_NewSystems.Contains(id) || m_CommittedSystems.Contains(id);
}

bool GIDataStore::HoldsProbeSet(const Hash128& id)
{
    return m_NewProbeSets.Contains(id) || m_CommittedProbeSets.Contains(id);
}
