#pragma once
// The engine's kind of kit system and the manager that makes it: a system that knows its output
// atlas record and owns its two output textures. Made through the kit's allocator on the main
// thread and destroyed there (the kit hands removed systems back).
#include "Platform/Enlighten/EnlightenUpdateManager.h"
#include "Runtime/GI/Enlighten/GIAtlasRecords.h"

class AtlasedSystem : public Enlighten::CpuSystem
{
  public:
    AtlasedSystem(const Geo::GeoGuid& id, const Enlighten::SystemViews& views) : CpuSystem(id, views, 0) {}
    // Gives its use of the atlas back and releases its textures.
    ~AtlasedSystem() override;
    void Release() override;
    // Takes a new solution: every output of the atlas is marked for upload, with the space's
    // answer whether it holds valid data.
    void CompleteNewSolution() override;

    void SetAtlasRecord(GIAtlasRecord* record) { m_AtlasRecord = record; }
    GIAtlasRecord* GetAtlasRecord() const { return m_AtlasRecord; }
    // Owned from now on.
    void SetOutputTextures(Enlighten::IGpuTexture* irradiance, Enlighten::IGpuTexture* directional);

  private:
    GIAtlasRecord* m_AtlasRecord = nullptr;
    Enlighten::IGpuTexture* m_Textures[2] = {nullptr, nullptr};
};

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
  public:
    using MultithreadCpuUpdateManager::MultithreadCpuUpdateManager;

  protected:
    Enlighten::CpuSystem* CreateSystem(const Geo::GeoGuid& id, const Enlighten::SystemViews& views) override;
};

// Through the kit's allocator; null when it refuses.
HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties);
