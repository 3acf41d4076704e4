/*
 * Ties a kit system's lifetime to its use of an atlas and to its output textures, and turns each
 * finished solution into upload marks on the shared atlas record, which the runtime manager reads
 * and clears in its update.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Platform/Enlighten/GeoMemory.h"

#include <new>

AtlasedSystem::~AtlasedSystem()
{
    if (m_AtlasRecord != nullptr)
        GIAtlasRecords::RemoveSystemUser(*m_AtlasRecord);
    for (Enlighten::IGpuTexture*& texture : m_Textures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

// Counterpart of the placement new in CreateSystem: the memory comes from the kit's allocator, so
// the destructor is run by hand before the block goes back, and delete must not be used.
void AtlasedSystem::Release()
{
    this->~AtlasedSystem();
    Geo::AlignedFree(this, "AtlasedSystem");
}

void AtlasedSystem::SetOutputTextures(Enlighten::IGpuTexture* irradiance, Enlighten::IGpuTexture* directional)
{
    m_Textures[0] = irradiance;
    m_Textures[1] = directional;
}

void AtlasedSystem::CompleteNewSolution()
{
    Enlighten::SystemSolutionSpace* space = GetSolutionSpace();
    if (space == nullptr || !space->HasNewSolution())
        return;
    space->CompleteSolution();
    // A system without a place in an atlas still takes its solution but has nothing to mark.
    if (m_AtlasRecord == nullptr)
        return;
    for (int output = 0; output < 2; ++output)
    {
        m_AtlasRecord->pendingUpload[output] = 1;
        m_AtlasRecord->written[output] = space->GetOutputWritten(output == 1) ? 1 : 0;
    }
}

Enlighten::CpuSystem* HLRTManager::CreateSystem(const Geo::GeoGuid& id, const Enlighten::SystemViews& views)
{
    void* memory = Geo::AlignedMalloc(sizeof(AtlasedSystem), 8, "AtlasedSystem");
    return memory != nullptr ? new (memory) AtlasedSystem(id, views) : nullptr;
}

HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::AlignedMalloc(sizeof(HLRTManager), alignof(HLRTManager), "HLRTManager (properties)");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}
