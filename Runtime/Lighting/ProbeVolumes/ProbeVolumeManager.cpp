/*
 * Runs the proxy volumes once a frame and makes the results available to renderers and render
 * loops. Scene preparation calls Update, which refreshes the table and appends one sample per
 * volume; lookups then return indices into that table, and the snapshot stage copies it into
 * render data. The hooks are plain functions that reach the manager through one global pointer, so
 * they cope with it being null. An index belongs to the table of the last Update, which is why
 * lookups and snapshots come after it.
 */
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/LightProbeProxyVolumeLookup.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeProxyVolume.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
ProbeVolumeManager* g_ProbeVolumeManager = nullptr;

// Static initialisation only registers the two callbacks; the manager itself is made when the
// runtime starts.
RegisterRuntimeInitializeAndCleanup g_ProbeVolumeManagerLifetime([](void*) { ProbeVolumeManager::Create(); },
                                                                 [](void*) { ProbeVolumeManager::Destroy(); });

int32_t LookUpVolume(const GameObject* gameObject, const GameObject* overrideObject)
{
    return g_ProbeVolumeManager != nullptr ? g_ProbeVolumeManager->FindVolumeIndex(gameObject, overrideObject) : -1;
}

void UpdateVolumes()
{
    if (g_ProbeVolumeManager != nullptr)
        g_ProbeVolumeManager->Update();
}

void ReleaseRenderDataProxyVolumes(RenderNodeData& data) { VORUN_DELETE(data.probeProxyVolumes, data.label); }

void FillRenderDataProxyVolumes(RenderNodeData& data)
{
    // Render data may be filled again, so the table it already holds is released first and not
    // leaked.
    ReleaseRenderDataProxyVolumes(data);
    // Made even without a manager, so filled render data has a table of its own, to be released
    // with the same label.
    LightProbeProxyVolumeSampleTable* table = VORUN_NEW(LightProbeProxyVolumeSampleTable, data.label)();
    table->Init(data.label);
    if (g_ProbeVolumeManager != nullptr)
    {
        table->Assign(g_ProbeVolumeManager->GetFrameData());
        table->enabled = g_ProbeVolumeManager->IsEnabledThisFrame();
    }
    data.probeProxyVolumes = table;
}
} // namespace

ProbeVolumeManager* GetProbeVolumeManager() { return g_ProbeVolumeManager; }

const LightProbeProxyVolumeSampleTable& GetRenderDataProxyVolumes(const RenderNodeData& data)
{
    // Static, so the returned reference stays valid after the call; callers need no null check.
    static const LightProbeProxyVolumeSampleTable s_Empty;
    return data.probeProxyVolumes != nullptr ? *data.probeProxyVolumes : s_Empty;
}

void ProbeVolumeManager::Create()
{
    // A second call changes nothing, so code may call this without knowing whether start-up
    // already did.
    if (g_ProbeVolumeManager != nullptr)
        return;
    g_ProbeVolumeManager = VORUN_NEW(ProbeVolumeManager, MemLabelId(kMemDefault))();
    GlobalCallbacks::Get().lightProbesUpdated.Register(&ProbeVolumeManager::OnLightProbesUpdated);
    SetLightProbeProxyVolumeLookup(&LookUpVolume);
    SetPrepareSceneStep(PrepareSceneStep::LightProbeProxyVolumes, &UpdateVolumes);
    // Stays after the manager goes: render data taken before still releases its copy.
    SetRenderDataSnapshotStage(kSnapshotProbeProxyVolumes, {FillRenderDataProxyVolumes, ReleaseRenderDataProxyVolumes});
}

void ProbeVolumeManager::Destroy()
{
    if (g_ProbeVolumeManager == nullptr)
        return;
    // The hooks are removed before the manager is deleted, so none of them can reach it while it
    // goes away.
    SetPrepareSceneStep(PrepareSceneStep::LightProbeProxyVolumes, nullptr);
    SetLightProbeProxyVolumeLookup(nullptr);
    GlobalCallbacks::Get().lightProbesUpdated.Unregister(&ProbeVolumeManager::OnLightProbesUpdated);
    VORUN_DELETE(g_ProbeVolumeManager, MemLabelId(kMemDefault));
}

void ProbeVolumeManager::OnLightProbesUpdated()
{
    if (g_ProbeVolumeManager == nullptr)
        return;
    // This marks volumes and computes nothing; the probes are sampled at the next Update.
    for (ProbeProxyVolume* volume : g_ProbeVolumeManager->m_Volumes)
        volume->OnLightProbesUpdated();
}

ProbeVolumeManager::ProbeVolumeManager() : m_Volumes(MemLabelId(kMemDynamicArray))
{
    m_FrameData.Init(MemLabelId(kMemRenderer));
}

void ProbeVolumeManager::AddVolume(ProbeProxyVolume& volume)
{
    // A volume listed twice would be updated twice a frame and fill two entries, with the later
    // index replacing the first.
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

void ProbeVolumeManager::RemoveVolume(ProbeProxyVolume& volume)
{
    auto found = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    // Erasing moves later volumes down one position, but their stored indices still match this
    // frame's table until the next Update renumbers them. A volume not in the list is ignored.
    if (found != m_Volumes.end())
        m_Volumes.erase(found);
}

void ProbeVolumeManager::Update()
{
    // The table is reset every frame: the render loops read its flag even without volumes.
    m_FrameData.BeginFrame();
    if (m_Volumes.empty())
        return;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        // Index, list position and table entry have to agree, so each volume is updated and its
        // sample appended in the same pass. When the flag is off, an entry is still added to keep
        // the positions matched.
        m_Volumes[i]->UpdateVolume(int16_t(i), m_FrameData.enabled);
        m_FrameData.entries.push_back(m_Volumes[i]->FillShaderData());
    }
}

int32_t ProbeVolumeManager::FindVolumeIndex(const GameObject* gameObject, const GameObject* overrideObject) const
{
    if (!m_FrameData.enabled)
        return -1;
    // The renderer's own object is searched through the whole list before the override is tried.
    // If two volumes share an object, the one added earlier is found.
    for (const GameObject* owner : {gameObject, overrideObject})
    {
        if (owner == nullptr)
            continue;
        for (const ProbeProxyVolume* volume : m_Volumes)
        {
            if (&volume->GetGameObject() == owner)
                return volume->GetIndex();
        }
    }
    return -1;
}
