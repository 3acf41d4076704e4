#pragma once
// The runtime's cache of loaded GI chunks, by system or probe-set hash. A system's data is absent,
// loaded (in the map and the newly-loaded set) or committed (in the committed set); a system
// whose core, RGBX texture or float image cannot be read is unloaded completely. Main thread,
// not locked.
#include "Runtime/GI/Enlighten/HashedGuidSet.h"
#include "Runtime/GI/Enlighten/ProbeSetData.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <functional>
#include <map>
#include <string>

class GIDataStore
{
  public:
    GIDataStore() = default;
    ~GIDataStore();
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    bool LoadInputWorkspace(const std::string& folder, const Hash128& id);
    bool LoadVisibility(const std::string& folder, const Hash128& id);
    bool LoadMaterialData(const std::string& folder, const Hash128& id);
    // "rsc", then "rgb" and "ecm".
    bool LoadSystemCore(const std::string& folder, const Hash128& id);
    // "rpc", then "pos".
    bool LoadProbeSet(const std::string& folder, const Hash128& id);

    void UnloadSystem(const Hash128& id);
    void UnloadProbeSet(const Hash128& id);
    // The newly loaded systems and probe sets become committed.
    void CommitLoaded();
    // Unloads what is committed but not wanted.
    void UnloadUnwanted(HashedGuidSet& wanted);
    void UnloadUnwantedProbeSets(HashedGuidSet& wanted);
    // Unloads every system (probe set) the predicate says is no longer registered.
    void UnloadUnregistered(const std::function<bool(const Hash128&)>& isRegistered);
    void UnloadUnregisteredProbeSets(const std::function<bool(const Hash128&)>& isRegistered);

    RadiosityData* FindSystemData(const Hash128& id);
    Enlighten::InputWorkspace* FindInputWorkspace(const Hash128& id);
    ProbeSetData* FindProbeSetData(const Hash128& id);
    // Whether the system's (probe set's) core is loaded, committed or not.
    bool HoldsSystem(const Hash128& id);
    bool HoldsProbeSet(const Hash128& id);

    HashedGuidSet& GetCommittedSystems() { return m_CommittedSystems; }
    HashedGuidSet& GetCommittedProbeSets() { return m_CommittedProbeSets; }

  private:
    // Stores a chunk read into the system's entry, made when missing.
    template <class T> bool Store(const Hash128& id, T* RadiosityData::*field, bool read, T* object);

    HashedGuidSet m_CommittedSystems;
    HashedGuidSet m_NewSystems;
    std::map<Hash128, RadiosityData, GuidLessThan> m_Systems;
    HashedGuidSet m_CommittedProbeSets;
    HashedGuidSet m_NewProbeSets;
    std::map<Hash128, ProbeSetData, GuidLessThan> m_ProbeSets;
};
