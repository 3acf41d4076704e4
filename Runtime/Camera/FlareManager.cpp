/*
 * Keeps one brightness per flare entry and camera and fades it towards 1 or 0, depending on
 * whether the light can be seen. m_Entries and each camera's value array share their indices, so
 * AddCamera and AddFlare keep them the same length. RenderFlares finds the current camera and the
 * time step, and UpdateBrightness then refreshes the entries on the calling thread, casts the
 * occlusion rays in jobs and waits for them. The manager is created by the first Get.
 */
#include "Runtime/Camera/FlareManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr size_t kEntriesPerJob = 10;
// A directional light has no distance of its own, so its ray gets this fixed length.
constexpr float kDirectionalRayLength = 10000.0f;
// Mode 0 triggers: the project's setting.
constexpr int32_t kProjectTriggerMode = 0;

FlareManager* g_FlareManager = nullptr;

RegisterRuntimeInitializeAndCleanup g_FlareManagerCleanup(
    nullptr, [](void*) { FlareManager::Destroy(); }, 0);

// Points into m_Entries and into the camera's value array, so neither may grow or shrink until the
// fence is complete. Each item has its own value slot, so the jobs need no lock.
struct FlareJobItem
{
    const FlareEntry* entry = nullptr;
    float* value = nullptr;
    Vector3f viewportPoint;
};

// The camera's data is copied in, so the job threads do not touch the Camera.
struct FlareJob
{
    FlareJobItem items[kEntriesPerJob];
    size_t count = 0;
    float farPlane = 0.0f;
    Vector3f cameraPosition;
    float deltaTime = 0.0f;
};

// The screen and far plane tests come first because they spare the ray.
bool IsLightVisible(const FlareJob& job, const FlareJobItem& item)
{
    const FlareEntry& entry = *item.entry;
    if (!IsFlareViewportPointOnScreen(item.viewportPoint))
        return false;
    if (!entry.directional && !(item.viewportPoint.z < job.farPlane))
        return false;
    IRaycast* raycast = GetRaycastInterface();
    // Without a raycast module nothing can block the light.
    if (raycast == nullptr)
        return true;
    Vector3f direction;
    float length;
    if (entry.directional)
    {
        // For a directional entry, position holds the direction in which the light shines; its
        // reverse leads from the camera to the light.
        direction = -1.0f * entry.position;
        length = kDirectionalRayLength;
    }
    else
    {
        const Vector3f toLight = entry.position - job.cameraPosition;
        length = Magnitude(toLight);
        direction = NormalizeSafe(toLight);
    }
    RaycastHit hit;
    // Any hit before the light hides it. The mask is the inverse of ignoreLayers: with
    // ignoreLayers = 4, colliders on layer 2 do not block.
    return !raycast->Raycast(job.cameraPosition, direction, hit, length, static_cast<int32_t>(~entry.ignoreLayers),
                             kProjectTriggerMode);
}

void RunFlareJob(void* userData)
{
    const FlareJob& job = *static_cast<const FlareJob*>(userData);
    for (size_t i = 0; i < job.count; ++i)
    {
        const FlareJobItem& item = job.items[i];
        const float target = IsLightVisible(job, item) ? 1.0f : 0.0f;
        *item.value = FadeFlareBrightness(*item.value, target, item.entry->fadeSpeed * job.deltaTime);
    }
}

// Switches the physics module's automatic synchronisation off for the occlusion rays, which read
// the physics scene from job threads, and back to what it was.
class PhysicsAutoSyncOff
{
  public:
    explicit PhysicsAutoSyncOff(bool syncFirst) : m_Physics(GetIPhysics())
    {
        if (m_Physics == nullptr)
            return;
        // The pending transform changes must go in before the switch is turned off, or the rays
        // would test against old positions.
        if (syncFirst)
            m_Physics->SyncTransformsIfAuto();
        m_Previous = m_Physics->GetAutoSyncTransforms();
        m_Physics->SetAutoSyncTransforms(false);
    }
    ~PhysicsAutoSyncOff()
    {
        if (m_Physics != nullptr)
            m_Physics->SetAutoSyncTransforms(m_Previous);
    }
    PhysicsAutoSyncOff(const PhysicsAutoSyncOff&) = delete;
    PhysicsAutoSyncOff& operator=(const PhysicsAutoSyncOff&) = delete;

  private:
    IPhysics* m_Physics;
    bool m_Previous = false;
};
} // namespace

// Brightening runs at full speed and dimming at half, both ending at the limits: from 0.5 with
// speed 0.2 the value becomes 0.7 or 0.4.
float FadeFlareBrightness(float value, float target, float speed)
{
    if (target > value)
        return std::min(value + speed, 1.0f);
    if (target < value)
        return std::max(value - speed * 0.5f, 0.0f);
    return value;
}

// The borders themselves count as off screen.
bool IsFlareViewportPointOnScreen(const Vector3f& point)
{
    return point.x > 0.0f && point.x < 1.0f && point.y > 0.0f && point.y < 1.0f;
}

FlareManager& FlareManager::Get()
{
    if (g_FlareManager == nullptr)
        g_FlareManager = VORUN_NEW(FlareManager, kMemRenderer)();
    return *g_FlareManager;
}

void FlareManager::Destroy()
{
    if (g_FlareManager != nullptr)
        VORUN_DELETE(g_FlareManager, kMemRenderer);
}

// Adding a camera that is already registered starts all its flares from 0 again. Unused entries
// get a value too, so that the indices match.
void FlareManager::AddCamera(Camera& camera)
{
    dynamic_array<float>& values = m_Cameras[&camera];
    values.clear_dealloc();
    values.resize_initialized(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera) { m_Cameras.erase(&camera); }

const dynamic_array<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    const auto found = m_Cameras.find(const_cast<Camera*>(&camera));
    return found != m_Cameras.end() ? &found->second : nullptr;
}

int32_t FlareManager::AddFlare()
{
    // The first free slot is reused, so the other flares keep their indices. Its value is cleared
    // for every camera, or the new flare would start with the old one's brightness.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].used)
            continue;
        m_Entries[i].used = true;
        for (auto& [camera, values] : m_Cameras)
            values[i] = 0.0f;
        return static_cast<int32_t>(i);
    }
    m_Entries.push_back(FlareEntry());
    for (auto& [camera, values] : m_Cameras)
        values.push_back(0.0f);
    return static_cast<int32_t>(m_Entries.size() - 1);
}

void FlareManager::UpdateBrightness(Camera& camera, float deltaTime)
{
    const auto found = m_Cameras.find(&camera);
    if (found == m_Cameras.end())
        return;
    dynamic_array<float>& values = found->second;
    const Vector3f cameraPosition = camera.GetPosition();
    std::vector<FlareJob> jobs;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        FlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
        Vector3f viewportPoint;
        // An entry without a transform keeps the position it had.
        if (entry.transform != nullptr)
        {
            entry.position = entry.directional ? entry.transform->TransformDirection(Vector3f::zAxis)
                                               : entry.transform->GetPosition();
        }
        viewportPoint =
            camera.WorldToViewportPoint(entry.directional ? cameraPosition + entry.position : entry.position);
        // 25 live entries make jobs of 10, 10 and 5.
        if (jobs.empty() || jobs.back().count == kEntriesPerJob)
        {
            jobs.emplace_back();
            jobs.back().farPlane = camera.GetFar();
            jobs.back().cameraPosition = cameraPosition;
            jobs.back().deltaTime = deltaTime;
        }
        FlareJob& job = jobs.back();
        job.items[job.count++] = FlareJobItem{&entry, &values[i], viewportPoint};
    }

    // Lives until the function returns, so the old setting comes back only after the fence below
    // is complete. With no jobs the synchronisation is left out.
    PhysicsAutoSyncOff autoSyncOff(!jobs.empty());
    std::vector<JobListEntry> list;
    list.reserve(jobs.size());
    // The job addresses are taken only now, because `jobs` may have moved its elements while it
    // grew.
    for (FlareJob& job : jobs)
        list.push_back(JobListEntry{&RunFlareJob, &job});
    JobFence fence;
    ScheduleJobList(fence, list.data(), static_cast<uint32_t>(list.size()), 0);
    // The jobs read this function's local data, so it cannot return before they are done.
    CompleteFence(fence);
}

void FlareManager::RenderFlares(const Matrix4x4f&)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return;
    settings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare).GetOrCreateMaterial(m_Material, 1);
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? dynamic_cast<Camera*>(manager->GetCurrentCamera()) : nullptr;
    if (m_Material == nullptr || m_Material->GetShader() == nullptr || camera == nullptr)
        return;
    // Outside play every step fades fully.
    const TimeManager* time = GetTimeManagerIfExists();
    // In play without a time manager the step is 0 and the brightness stands still.
    const float deltaTime = IsWorldPlaying() ? (time != nullptr ? time->GetDeltaTime() : 0.0f) : 1.0f;
    UpdateBrightness(*camera, deltaTime);
    // Drawing needs each live entry's flare asset and its texture. This system registers no flare
    // asset type, so no entry's asset resolves and no flare has elements to draw.
}
