#pragma once
// The one manager that advances every listed particle system each frame: BeginUpdateAll prepares
// the systems and schedules one update job per system, EndUpdateAll completes the jobs, finishes
// each system on the main thread and runs the stop actions of the systems that finished. It also
// holds the generator that supplies new random seeds. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Random.h"

#include <cstdint>

class GameObject;
class Matrix4x4f;
class Mesh;
class Object;
class ParticleSystem;
struct AABB;
struct ColorRGBA32;
struct SkinMeshInfo;

// What the player installs for the stop actions, the collision budget and the shape module's
// renderer sources; null members do nothing (no destruction), give a budget of 0 or no source.
struct ParticleSystemPlayerCalls
{
    void (*destroyGameObject)(GameObject& gameObject) = nullptr;
    int32_t (*particleRaycastBudget)() = nullptr;
    // The mesh that renderer draws when it is a mesh renderer (skinned false) or a skinned mesh
    // renderer (skinned true), with the renderer's local bounds; null otherwise.
    Mesh* (*shapeRendererMesh)(Object& renderer, bool skinned, AABB& bounds) = nullptr;
    // The renderer's material at index: its "_Color", else its "_TintColor"; false for white.
    bool (*shapeRendererMaterialColor)(Object& renderer, int32_t index, ColorRGBA32& color) = nullptr;
    // A skinned mesh renderer's CPU skinning record, its skin matrices taking the bones into the
    // space of worldToLocal; null without one. The caller releases it.
    SkinMeshInfo* (*shapeRendererSkin)(Object& renderer, const Matrix4x4f& worldToLocal) = nullptr;
};

class ParticleSystemUpdateManager
{
  public:
    // The generator is seeded from seedSeconds (the wall clock at start-up).
    explicit ParticleSystemUpdateManager(uint32_t seedSeconds);
    ~ParticleSystemUpdateManager();
    ParticleSystemUpdateManager(const ParticleSystemUpdateManager&) = delete;
    ParticleSystemUpdateManager& operator=(const ParticleSystemUpdateManager&) = delete;

    // List membership; each listed system keeps its index. Removal moves the last system into
    // the gap.
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    const dynamic_array<ParticleSystem*>& GetSystems() const { return m_Systems; }

    // A new seed from the manager's generator.
    uint32_t NextRandomSeed() { return m_Random.Get(); }

    void BeginUpdateAll();
    void EndUpdateAll();
    void UpdateAllImmediately();
    // Schedules the listed systems' update jobs with the frame's delta times times timeScale.
    void UpdateAll(float timeScale);
    void CompleteAllPendingJobs();
    // The frame's geometry jobs, which read particle stores and module blocks: batch 0 the
    // particles, 1 the trails, 2 the instance data. Writers of particle data or module settings
    // wait for them first (SyncGeometryJobs). A threaded device schedules the jobs on its own
    // thread, which hands their fences over: the wait for each batch's CPU fence (installed by
    // the renderer, which knows the device) comes first.
    static constexpr int kGeometryBatchCount = 3;
    void SetGeometryCpuFence(int batch, uint32_t value) { m_GeometryCpuFences[batch] = value; }
    uint32_t GetGeometryCpuFence(int batch) const { return m_GeometryCpuFences[batch]; }
    void StoreGeometryJobFence(int batch, const JobFence& fence);
    void AddGeometryJobFence(const JobFence& fence);
    void SyncGeometryJobs();
    static void SetGeometryCpuFenceWait(void (*wait)(uint32_t fence));

    // The frame's world-collision query allowances, from the budget of the quality level.
    void DistributeCollisionBudgets(int32_t budget);

    // The transform change system of the particle systems (moves of emitter transforms),
    // registered on first use while a transform change dispatch exists; -1 without one.
    int32_t GetTransformChangeSystem();
    // The hierarchy change system that hands play on awake down to child systems, registered
    // likewise while a hierarchy change dispatch exists; -1 without one.
    int32_t GetHierarchyChangeSystem();

    static void SetPlayerCalls(const ParticleSystemPlayerCalls& calls);
    static const ParticleSystemPlayerCalls& GetPlayerCalls();

  private:
    // The rigid-body pushes of the world-collision systems' steps, whose jobs ended within the
    // update, handed to the physics queries before the frame goes on.
    void HandOverCollisionForces();
    // The collision and trigger messages of every listed system's last step, after its job
    // completed.
    void SendCollisionMessages();
    // The emitter transforms of the systems whose transforms moved since the last frame, while no
    // particle renderer handles the moves.
    void UpdateMovedEmitters();

    dynamic_array<ParticleSystem*> m_Systems;
    int32_t m_TransformChangeSystem = -1;
    int32_t m_HierarchyChangeSystem = -1;
    Rand m_Random;
    uint32_t m_GeometryCpuFences[kGeometryBatchCount] = {};
    JobFence m_GeometryJobFences[kGeometryBatchCount - 1];
    dynamic_array<JobFence> m_InstanceJobFences;
};

// The manager exists from the class start-up to its shutdown; null outside.
ParticleSystemUpdateManager* GetParticleSystemUpdateManagerIfExists();
// Start-up and shutdown of the manager; creating replaces none (the old one must be gone).
void CreateParticleSystemUpdateManager(uint32_t seedSeconds);
void DestroyParticleSystemUpdateManager();
// Fills or clears the player-loop slots of BeginUpdateAll and EndUpdateAll.
void SetParticleSystemPlayerLoopSystems(bool installed);
