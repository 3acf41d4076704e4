#pragma once
// The frame's particle geometry for one camera: on the main thread every visible particle
// renderer's vertices and indices are sized and laid out in one shared dynamic-buffer chunk (all
// billboard systems sharing one block of quad indices) and in a second chunk for trails, and the
// device's geometry jobs fill them on workers while the main thread goes on; instanced mesh
// particles get a job of their own writing device memory for the renderer's instance buffer,
// which the device uploads when the job is ended. Each job holds a reference on its system's
// particle store; the job that drops the last frees the store and the module block, so a system
// may be destroyed while its jobs run.
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleMeshVertexWriter.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderData.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class BaseRenderer;
class ParticleStore;
class ParticleSystemModules;
struct CameraRenderData;
struct ParticleCameraRecord;
struct DynamicVBOGeometryJobTask;

// Quads one block of shared 16-bit quad indices serves: 65536 vertices.
constexpr uint32_t kParticleMaxSharedQuads = 16384;

// What one geometry job reads: the store and module block it holds a reference on (none for the
// shared quad-index task) and what the main thread prepared.
struct ParticleGeometryJob
{
    MemLabelId label = MemLabelId(0);
    ParticleFrameParameters frame;
    ParticleMeshDrawInfo meshDrawInfo;
    ParticleRendererSettings settings;
    ParticleStore* store = nullptr;
    ParticleSystemModules* modules = nullptr;
    // Mesh mode: the meshes (a reference held on each one's geometry) and, for strip meshes, a
    // copy of their triangle lists the sources point into.
    ParticleMeshSource meshes[4];
    dynamic_array<uint32_t> convertedIndices[4] = {
        dynamic_array<uint32_t>(kMemTempJobAlloc), dynamic_array<uint32_t>(kMemTempJobAlloc),
        dynamic_array<uint32_t>(kMemTempJobAlloc), dynamic_array<uint32_t>(kMemTempJobAlloc)};
    // The texture sheet: whether the particles' frame values are computed, and a copy of the sprite
    // frames of sprite mode (the module rebuilds its own for the next camera while this job runs).
    bool framesAnimate = false;
    bool spriteMode = false;
    dynamic_array<ParticleSpriteFrame> spriteFrames = dynamic_array<ParticleSpriteFrame>(kMemTempJobAlloc);
};

// Main thread: schedules this frame's geometry jobs for the listed particle renderers and
// records each renderer's chunk and offsets in its render data.
void ScheduleParticleGeometryJobs(BaseRenderer* const* renderers, int32_t count, const ParticleCameraRecord& camera);
// The renderer type's before-render callback: the camera record from the camera's data.
void ScheduleParticleGeometryJobsForCamera(BaseRenderer* const* renderers, int32_t count,
                                           const CameraRenderData& camera);
ParticleCameraRecord MakeParticleCameraRecord(const CameraRenderData& camera);

// Job only: writes a system's geometry; vertexOut or indexOut may be null.
void GenerateParticleGeometry(const ParticleGeometryJob& job, void* vertexOut, void* indexOut);
// Drops the job's store reference; the last one frees the store and the module block.
void ReleaseParticleGeometryJob(ParticleGeometryJob& job);
// Job only: the task's geometry (the shared quad indices when it has no store), then the release.
void RunParticleGeometryTask(ParticleGeometryJob& job, const DynamicVBOGeometryJobTask& task);
