#pragma once
// Turning a culling pass's visible renderers into render nodes: one parallel group of jobs over
// the visible positions of the five lists, each job calling the job builder of each renderer's
// type for the runs of that type in its range; renderers that need the main thread are deferred
// and built after the jobs, behind the nodes the jobs wrote. Scheduled and finished on the main
// thread; the queue must not be touched in between.
#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/SceneCullingParameters.h"

class JobBatchDispatcher;
class JobQueue;
struct RenderNodePreparation;

constexpr int32_t kRenderNodeBuilderTypeCount = 16;
// Visible renderers per preparation job, at the least.
constexpr int32_t kRenderNodePreparationMinimumPerJob = 128;

enum RenderNodePreparationFlags : uint32_t
{
    kPrepareAppendProjectorNodes = 1u << 0,
    kPrepareFillLightingData = 1u << 1,
};

// The visible renderers a preparation walks: per list its scene nodes and visible indices, and
// the camera's level-of-detail results.
struct CulledRendererLists
{
    const SceneNode* sceneNodes[kRendererListCount] = {};
    IndexList visible[kRendererListCount];
    const CameraLODs* lodData = nullptr;
    int32_t lodDataCount = 0;
};

struct DeferredRenderNode
{
    int32_t listIndex;
    int32_t position;
};

// What every builder works on: the queue's node array, the output position of the next node,
// the list being walked with the current position and the end of the run, the job's own page
// cursor and deferred renderers. A builder called at position < end handles the run of its type
// from there (stopping at end or at another type), writes at most one node per renderer at the
// output position and advances it, and moves the position past every renderer it handled.
// Each record has cache lines of its own: its job advances it renderer by renderer.
struct alignas(64) RenderNodeJobRecord
{
    RenderNode* nodes = nullptr;
    int32_t outputPosition = 0;
    int32_t listIndex = 0;
    int32_t position = 0;
    PageAllocationCursor cursor;
    const int32_t* indices = nullptr;
    int32_t end = 0;
    int32_t listCount = 0;
    const SceneNode* sceneNodes = nullptr;
    dynamic_array<DeferredRenderNode> deferred{MemLabelId(kMemTempJobAlloc)};
    RenderNodePreparation* preparation = nullptr;

    const SceneNode& GetSceneNode(int32_t position) const { return sceneNodes[indices[position]]; }
};

using RenderNodeBuilder = void (*)(RenderNodeJobRecord& record);
using RenderNodeStateCreator = void* (*)();
using RenderNodeStateDestroyer = void (*)(void* state);

// Start-up: a later call for the same type replaces its entry.
void RegisterRenderNodeBuilder(uint32_t type, RenderNodeBuilder mainThreadBuilder, RenderNodeBuilder jobBuilder,
                               RenderNodeStateCreator createState = nullptr,
                               RenderNodeStateDestroyer destroyState = nullptr);

// Queues the renderer at the record's position for the main-thread builders.
void DeferRenderNodeToMainThread(RenderNodeJobRecord& record);

// The projectors that may append one node each behind the renderers' nodes, in key order (the
// render manager's projector map). Installed by their owner; without one nothing is appended.
struct ProjectorNodeSource
{
    int32_t (*count)() = nullptr;
    // Appends from node index `nodeCount`; the number of nodes appended.
    int32_t (*append)(RenderNodeQueue& queue, PageAllocationCursor& cursor, int32_t nodeCount) = nullptr;
};
void SetProjectorNodeSource(const ProjectorNodeSource& source);

// Null when nothing is visible (the queue stays as it is). Without a dispatcher the group goes
// to `queue` (null: the job system's) at once.
RenderNodePreparation* ScheduleRenderNodePreparation(RenderNodeQueue& queue, const CulledRendererLists& lists,
                                                     uint32_t flags, JobBatchDispatcher* dispatcher = nullptr,
                                                     JobQueue* jobQueue = nullptr);
// False for null; otherwise whether the queue's node count now differs from its prepared count
// at scheduling.
bool FinishRenderNodePreparation(RenderNodePreparation* preparation);
bool PrepareRenderNodes(const CulledRendererLists& lists, uint32_t flags, RenderNodeQueue& queue,
                        JobQueue* jobQueue = nullptr);

// For builders: the preparation's flags, the queue, its type's state and the LOD fade of a node.
uint32_t GetPreparationFlags(const RenderNodePreparation& preparation);
RenderNodeQueue& GetPreparationQueue(const RenderNodePreparation& preparation);
void* GetPreparationState(const RenderNodePreparation& preparation, uint32_t type);
float CalculateNodeLODFade(const RenderNodePreparation& preparation, const SceneNode& node);
