#pragma once
// The particle system component: it owns the main settings, the playback state, the module
// block and the particle store. The store is reference counted because geometry jobs may still
// draw it after the component is gone; the module block goes with the store at its last
// reference. Main thread.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Jobs/JobFence.h"

#include <cstdint>

class Transform;
class TypeRegistry;
struct ParticleRecord;
struct ParticleSubEmitterRequest;
struct ParticleUpdateContext;

class ParticleSystem : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem)
  public:
    static constexpr PersistentTypeID kClassID = 198;
    static constexpr int32_t kStoredVersion = 5;

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;
    DECLARE_TRANSFER_FIELDS();

    // Simulate flags.
    static constexpr uint32_t kSimulateFixedTimeStep = 1;
    static constexpr uint32_t kSimulateRestart = 2;
    // SimulateStep flags.
    static constexpr uint32_t kStepFixedTimeStep = 1;
    static constexpr uint32_t kStepProcedural = 2;

    // prewarm only while looping; a prewarmed system starts without delay.
    void CheckConsistency() override;
    // Plays on awake while the world plays; lists the system when it has something to update.
    void OnCreatedOrLoaded(int32_t mode) override;
    // Completes the job, clears and stops the system and takes it off the update list.
    void Deactivate(int32_t deactivationMode) override;
    // Leaves the shape mesh's users and releases the light copies.
    void CleanupOnMainThread() override;
    // A new component: a particle renderer joins it on its game object, and the settings and
    // modules start from their defaults with a fresh random seed.
    void ContextualReset() override;

    // Starts (restarting from time 0 when needRestart is set) or resumes playback.
    void Play(bool allowPrewarm);
    // Emission stops; with finishWhenEmpty the particles live on, else they are cleared at once.
    void StopEmitting(bool finishWhenEmpty);
    void ClearParticlesAndStop();
    // Advances the system by t seconds and pauses it; with kSimulateRestart it first restarts
    // and fast-forwards the emission of the last cycles.
    void Simulate(uint32_t flags, float t);
    void Prewarm();
    bool IsPlaying() const;
    bool IsStopped() const;
    // Paused while the renderer is invisible; RendererBecameVisible catches up by simulation.
    void Cull();
    void RendererBecameVisible();
    // A procedural system whose renderer in the scene no camera sees any more is culled.
    void RendererBecameInvisible();
    void AddToManager();
    void RemoveFromManager();
    void ReserveParticleCapacity();
    // Reseeds the modules' random state and restarts the noise field's scroll, for this system
    // and then each of its sub-emitter systems.
    void ResetModuleRandomSeeds();
    // Replaces the particles by count records (ScriptedParticles.cpp), limiting their remaining
    // lifetimes in the caller's array, and recomputes the bounds. The jobs have completed.
    void SetParticles(ParticleRecord* records, size_t count);
    // Completes the system's update job (and finishes it when the frame advanced).
    void CompletePendingJobs(bool alsoGeometryJobs);
    // Start delay drawn from randomSeed at time 0.
    float EvaluateStartDelay() const;
    // Prewarm of x seconds: whether there is something to simulate, and the length to simulate.
    bool ComputePrewarm(float x, float& length);

    // One step of t seconds on the main thread (ParticleSimulationStep.cpp).
    void SimulateStep(uint32_t flags, int32_t collisionAllowance, float t);
    // The body of a step, shared by SimulateStep and the update job; dt is the frame's step. The
    // context names the sub-emitters the step drives (none without one).
    void UpdateStep(float dt, uint32_t flags, int32_t collisionAllowance, ParticleUpdateContext* context = nullptr);
    // Start delay consumption: dt becomes what lies beyond the remaining delay.
    static void ConsumeStartDelay(float& remaining, float& dt);
    // Before a step, main thread: the enabled shape module's mesh source is checked and held.
    static void PrepareShapeSource(ParticleSystem& system);
    // Before a step, main thread: the enabled lights module's template light is taken.
    static void PrepareLights(ParticleSystem& system);
    // The main-thread end of an update: the renderer and the previous emitter position.
    void FinishUpdate();
    // Emitter matrices and scales from the transforms (ParticleEmitterTransform.cpp).
    void UpdateEmitterTransform();
    // Where the system emits from: the shape's mesh renderer or skinned mesh renderer (kind
    // kSimulationSpaceRenderer, its transform when the renderer resolves), else its own transform
    // (`own`), with kind kSimulationSpaceCustom in a custom simulation space.
    static constexpr int32_t kSimulationSpaceOwn = 0;
    static constexpr int32_t kSimulationSpaceRenderer = 1;
    static constexpr int32_t kSimulationSpaceCustom = 2;
    Transform* GetSimulationSpaceTransform(Transform* own, int32_t& kind) const;
    // Whether moves of the system's transform update its emitter transform in the next frame.
    void SetTransformChangeInterest(bool interested);
    // The bit of the particle systems' transform change system, which the particle renderers'
    // transform handler watches besides its own; 0 while there is none.
    static uint64_t GetTransformChangeMask();
    // Whether a move of its own transform moves the emitter: not for a shape that emits from a
    // renderer or a custom simulation space, which BeginUpdateAll follows every frame.
    bool FollowsOwnTransformMoves() const;
    // The renderer's culling box, from the particles or from the settings alone.
    void UpdateBounds();

    // Whether the system still shows anything at time now (seconds of game time) after it was culled
    // or stopped emitting: a finished cycle or the end of emission plus the longest start lifetime.
    bool IsAliveAt(double now) const;
    // No particles, no trigger lists or bits, no cull or stop time.
    void Clear();

    // Sub-emitters (ParticleSubEmitters.cpp). Marks the sub-emitter systems of system, and those
    // of unlisted ones in turn, as driven this frame; a chain back into itself stops there.
    static void DeclareSubEmittersOf(ParticleSystem& system);
    // Starts a driven sub-emitter: it plays without emitting on its own.
    void PlayAsSubEmitter();
    // Injects the request's particles (nothing for a count of 0). Runs in the spawner's job.
    void EmitSubEmitterParticles(const ParticleSubEmitterRequest& request, ParticleUpdateContext* context);
    // One event of parent particle `particle` for entry `index` of the type's sub-emitters.
    static void SpawnSubEmitters(ParticleEmissionState& generator, ParticleUpdateContext& context, ParticleStore& store,
                                 int32_t type, size_t index, size_t particle, float startTime, float endTime,
                                 float timeValue, float divisor);
    // The event sub-emitters of the type (collision or trigger) for particle `particle` at its age
    // (0 to 1), each with a generator seeded from the particle's seed and the emission state.
    static void SpawnEventSubEmitters(ParticleUpdateContext& context, ParticleStore& store, int32_t type,
                                      size_t particle, float age);
    // Spawns the death sub-emitters of particle index (none without a context), then moves the
    // last of the count particles into its slot and decrements count; the store is not resized.
    static void KillParticleWithSubEmitters(ParticleUpdateContext* context, ParticleStore& store, size_t index,
                                            size_t& count);

    // Drops one reference to a store; the last frees it together with its module block.
    static void ReleaseParticles(ParticleStore* store, ParticleSystemModules* modules, MemLabelId label);

    ParticleStore& GetParticles() { return *m_Particles; }
    ParticleSystemMainSettings& GetMainSettings() { return *m_MainSettings; }
    ParticlePlaybackState& GetState() { return *m_State; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }
    void SetUpdateListIndex(int32_t index) { m_UpdateListIndex = index; }
    bool HasPendingJob() const { return m_HasPendingJob; }
    // A move of its own transform while its update job runs, which reads the emitter: the
    // emitter follows it when the job is completed.
    void DeferEmitterMove() { m_EmitterMoveDeferred = true; }
    // The update manager's scheduling: the fence its job writes.
    const JobFence& GetUpdateFence() const { return m_UpdateFence; }
    JobFence& MarkJobPending()
    {
        m_HasPendingJob = true;
        return m_UpdateFence;
    }
    int32_t GetCollisionQueryBudget() const { return m_CollisionQueryBudget; }
    // The budget's per-frame bookkeeping (ParticleSystemUpdateManager).
    struct CollisionBudgetState
    {
        int32_t& quality;
        int32_t& interval;
        int32_t& countdown;
        int32_t& budget;
    };
    CollisionBudgetState GetCollisionBudgetState()
    {
        return {m_CollisionQuality, m_CollisionQueryInterval, m_CollisionQueryCountdown, m_CollisionQueryBudget};
    }

    // The lights module's light copies, made and freed through the particle light calls.
    class ParticleLightCopies*& GetLightCopies() { return m_LightCopies; }
    const ParticleLightCopies* GetLightCopies() const { return m_LightCopies; }

  private:
    // RendererBecameInvisible with the renderer's status bits.
    void CullUnseen(uint32_t rendererStatus);
    // The largest particle size the modules allow, mesh particles scaled by their meshes' size.
    float LargestParticleSize(bool sizes3D, const ParticleRendererStepSettings& renderer) const;
    void ResetOwnModuleRandomSeeds();
    // After a simulation: the enabled sub-emitter module's systems recompute their bounds.
    void UpdateSubEmitterBounds();
    void StepLoop(float step, uint32_t flags);
    void RecordDeferredEmission(uint64_t rateCount, uint64_t total, float t, float e);
    // Rebuilds the particles of every deferred emission in closed form (procedural steps).
    void ProcessDeferredEmissions();
    void Emit(uint64_t total, uint64_t rateCount, float t, float e, float fraction);
    // Where and how new particles start: the emitter frame in the simulation space, the velocity
    // placed back along (world simulation only) and the emission spacing and carry.
    struct EmitterFrame
    {
        Matrix4x4f emitter;
        Vector3f velocity;
        const ParticleEmissionState* emission;
        bool wantsRotationAxes;
    };
    EmitterFrame GetEmitterFrame() const;
    // Start values, then per group of four the module pass and motion over each particle's age
    // within the sub-step e (fraction: the earlier sub-steps of the emitter's path, in units of
    // e). Returns the end of the new particles after those that died within the step are removed.
    size_t InitializeNewParticles(const EmitterFrame& frame, size_t first, size_t end, uint64_t rateCount, float e,
                                  float fraction, float normalizedTime);
    // Moves the new particles [first, end) down behind the `count` old ones and gives them their
    // current sizes.
    void KeepNewParticles(size_t count, size_t first, size_t end);
    // The new particles' velocity times the start speed, and the emitter velocity v they inherit.
    void ApplyStartSpeed(size_t first, size_t end, const Vector3f& v, float normalizedTime);
    // Whether a module reads the current sizes within the pass, before the size pass after it.
    bool NeedsCurrentSizeDuringUpdate() const;
    // The enabled velocity and force modules' frames in the simulation space, constant within a
    // step.
    struct ModuleFrames
    {
        Matrix3x3f velocityToSimulation;
        Matrix3x3f forceToSimulation;
        OrbitalTransforms orbit;
    };
    ModuleFrames GetModuleFrames() const;
    // The per-particle modules on [from, to) in their order, over the four time steps of a group;
    // mainPass (the step's pass over all particles) also advances the shape's phases and scrolls
    // the noise.
    void UpdateModules(const ModuleFrames& frames, size_t from, size_t to, const float timeStep[4], bool mainPass);
    // rotation += angular velocity × the lane's time step, on [from, to).
    void IntegrateRotation(size_t from, size_t to, const float timeStep[4]);
    // One sub-step of the particles from `from` on: the modules, IntegrateAndAge, then the modules
    // that act on the moved particles.
    void UpdateParticles(float d, size_t from = 0);
    // Ages and moves the particles from `from` on over the sub-step steps[0] (in each of the four
    // lanes), removes the dead (keepTrailing: not those whose trail still has points, which stand
    // still) and turns the rest.
    void IntegrateAndAge(size_t from, const float steps[4], bool keepTrailing);

    template <typename Transfer> friend void TransferParticleSystemLayout(ParticleSystem& system, Transfer& transfer);

    ParticleStore* m_Particles;
    ParticleSystemMainSettings* m_MainSettings;
    ParticlePlaybackState* m_State;
    ParticleSystemModules* m_Modules;
    ParticleLightCopies* m_LightCopies = nullptr;
    int32_t m_CollisionQuality = 0;
    int32_t m_CollisionQueryInterval = 0;
    int32_t m_CollisionQueryCountdown = 0;
    int32_t m_CollisionQueryBudget = 0;
    int32_t m_UpdateListIndex = -1;
    bool m_HasPendingJob = false;
    bool m_EmitterMoveDeferred = false;
    // The context of the running step; its sub-emitters receive the step's events.
    ParticleUpdateContext* m_StepContext = nullptr;
    JobFence m_UpdateFence;
};

void RegisterParticleSystemClass(TypeRegistry& registry);
