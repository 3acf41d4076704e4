// Transforms against a naive pointer tree (each node holds its local values and a parent
// pointer, nothing cached, world values by walking the parents):
// - set the local position of 10k transforms in one hierarchy, then read every world position;
// - read every world position only;
// - collect the changed transforms of 10k transforms in 64 hierarchies with 0, 1, 2 and 4
//   workers, against a scan of per-node changed flags.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr size_t kTransformCount = 10000;
// The number of children per node in OneHierarchy, used there as the divisor that finds a node's
// parent.
constexpr size_t kBranching = 4;

// The comparison node. The parent pointer does not own its target, and the defaults are an
// identity transform, so a node that is never touched sits exactly on its parent. The flag serves
// the scan benchmark.
struct NaiveNode
{
    NaiveNode* parent = nullptr;
    Vector3f localPosition{0, 0, 0};
    Quaternionf localRotation{0, 0, 0, 1};
    Vector3f localScale{1, 1, 1};
    bool changed = false;

    Vector3f GetPosition() const
    {
        // Starts from the node's own local position and applies every ancestor's scale, then
        // rotation, then translation. With a root at (5, 0, 0), scale 2 and no rotation, a child
        // at (1, 0, 0) gives 1 * 2 + 5 = 7 on x. The node's own rotation and scale play no part,
        // as they do not move its origin.
        Vector3f position = localPosition;
        for (const NaiveNode* node = parent; node != nullptr; node = node->parent)
            position = RotateVectorByQuat(node->localRotation, Scale(position, node->localScale)) + node->localPosition;
        return position;
    }
};

// A fixed function of the index, so the Transform and its naive twin get equal rotations. The
// three angles cycle with periods 7, 5 and 3, so the pattern repeats after 105 nodes.
Quaternionf RotationFor(size_t i)
{
    return EulerToQuaternion(Vector3f(0.01f * float(i % 7), 0.02f * float(i % 5), 0.03f * float(i % 3)));
}

// Stays close to 1, with x from 1.000 to 1.010 and z from 1.000 down to 0.988, so that scales
// multiplied down the levels neither explode nor vanish while still being non-uniform.
Vector3f ScaleFor(size_t i) { return Vector3f(1.0f + 0.001f * float(i % 11), 1.0f, 1.0f - 0.001f * float(i % 13)); }

// Creates the object through the object model, which must have been initialised first. The cast is
// valid because the class type passed in is Transform's own.
Transform& ProduceTransform()
{
    Object* object = Object::Produce(nullptr, Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    return *static_cast<Transform*>(object);
}

// One hierarchy: node i hangs under node (i - 1) / 4, so the tree is about 7 levels deep.
struct OneHierarchy
{
    OneHierarchy()
    {
        for (size_t i = 0; i < kTransformCount; ++i)
        {
            Transform& transform = ProduceTransform();
            // The parent's index is always smaller than i, so the parent already exists: node 10
            // hangs under (10 - 1) / 4 = 2. Node 0 is skipped and becomes the root.
            if (i > 0)
                transform.SetParent(transforms[(i - 1) / kBranching], Transform::kLocalPositionStays);
            transform.SetLocalRotation(RotationFor(i));
            transform.SetLocalScale(ScaleFor(i));
            transforms.push_back(&transform);

            auto node = std::make_unique<NaiveNode>();
            // Uses the same parent formula as the Transform, so both trees have the same shape.
            node->parent = i > 0 ? naive[(i - 1) / kBranching].get() : nullptr;
            node->localRotation = RotationFor(i);
            node->localScale = ScaleFor(i);
            naive.push_back(std::move(node));
        }
        // Laid out as loading lays a tree out: depth first through consecutive slots.
        transforms[0]->DetachHierarchy();
        transforms[0]->RebuildHierarchy();
    }

    // Index i names the same node in both vectors. The naive nodes are held by unique_ptr, so the
    // raw parent pointers stay valid when the vector grows.
    std::vector<Transform*> transforms;
    std::vector<std::unique_ptr<NaiveNode>> naive;
};

// Created in the set-up hook and shared by the four position benchmarks, so positions written by
// one are what a later one reads.
OneHierarchy* g_OneHierarchy = nullptr;

void BM_SetLocalPositionThenReadWorld_Transform(benchmark::State& state)
{
    float value = 0.0f;
    for (auto _ : state)
    {
        // Changing the value makes every iteration write positions that differ from those of the
        // previous one.
        value += 1.0f;
        for (Transform* transform : g_OneHierarchy->transforms)
            transform->SetLocalPosition(Vector3f(value, 0.5f, -value));
        // Summing the positions and passing the sum on gives the compiler a use for every read;
        // otherwise it could drop them.
        Vector3f sum(0, 0, 0);
        for (Transform* transform : g_OneHierarchy->transforms)
            sum += transform->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTransformCount));
}

void BM_SetLocalPositionThenReadWorld_NaiveTree(benchmark::State& state)
{
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (auto& node : g_OneHierarchy->naive)
        {
            node->localPosition = Vector3f(value, 0.5f, -value);
            // Part of the cost of a write in the naive tree: it has to flag the node for a scan
            // like the one in BM_CollectChanged_NaiveFlagScan.
            node->changed = true;
        }
        Vector3f sum(0, 0, 0);
        for (auto& node : g_OneHierarchy->naive)
            sum += node->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTransformCount));
}

// Nothing moves inside the loop, so this is the cost of reading alone, to be held against the
// variant that writes first.
void BM_ReadWorldPositions_Transform(benchmark::State& state)
{
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (Transform* transform : g_OneHierarchy->transforms)
            sum += transform->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTransformCount));
}

void BM_ReadWorldPositions_NaiveTree(benchmark::State& state)
{
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (auto& node : g_OneHierarchy->naive)
            sum += node->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTransformCount));
}

// Hierarchies of 157 transforms (a root, 12 children, 144 grandchildren): 64 make 10k.
struct ManyHierarchies
{
    static constexpr size_t kChildren = 12;

    explicit ManyHierarchies(size_t hierarchies)
        : system(GetTransformChangeDispatch().RegisterSystemForType(Transform::GetClassType(), kChangeWorldPosition))
    {
        // The change system is registered in the initialiser above, before the first transform
        // exists.
        for (size_t h = 0; h < hierarchies; ++h)
            AddHierarchy();
        // Queues 0, 1 and 2 have 1, 2 and 4 workers. The collecting benchmark picks a queue by
        // that position, so the two places must change together.
        for (int32_t workers : {1, 2, 4})
            queues.push_back(CreateJobQueue("Transform Benchmark", "Benchmark Worker", workers));
    }
    // Adds 1 + 12 + 12 * 12 = 157 transforms and as many naive nodes. The constructor calls it,
    // and so does a benchmark that needs more hierarchies than exist.
    void AddHierarchy()
    {
        Transform& root = ProduceTransform();
        roots.push_back(&root);
        NaiveNode* naiveRoot = AddNaive(nullptr);
        for (size_t c = 0; c < kChildren; ++c)
        {
            Transform& child = ProduceTransform();
            child.SetParent(&root, Transform::kLocalPositionStays);
            NaiveNode* naiveChild = AddNaive(naiveRoot);
            for (size_t g = 0; g < kChildren; ++g)
            {
                // The grandchildren's addresses are not kept, because the benchmark moves roots
                // and nothing else.
                ProduceTransform().SetParent(&child, Transform::kLocalPositionStays);
                AddNaive(naiveChild);
            }
        }
        // Runs after all the parenting is done, so the rebuilt layout covers the complete
        // hierarchy.
        root.DetachHierarchy();
        root.RebuildHierarchy();
    }
    NaiveNode* AddNaive(NaiveNode* parent)
    {
        naive.push_back(std::make_unique<NaiveNode>());
        naive.back()->parent = parent;
        // The address stays valid while later nodes are added: the vector may move its
        // unique_ptrs, but not the nodes they own.
        return naive.back().get();
    }
    ~ManyHierarchies()
    {
        // The dispatch has to let go of its queue before the queues are destroyed, and the system
        // is unregistered last.
        GetTransformChangeDispatch().SetJobQueue(nullptr);
        for (JobQueue* queue : queues)
            DestroyJobQueue(queue);
        GetTransformChangeDispatch().UnregisterSystem(system);
    }

    int32_t system;
    std::vector<Transform*> roots;
    std::vector<std::unique_ptr<NaiveNode>> naive;
    std::vector<JobQueue*> queues;
};

ManyHierarchies* g_ManyHierarchies = nullptr;

// Arguments: worker count (0 runs the jobs on the calling thread), hierarchy count.
void BM_CollectChanged_TransformChangeDispatch(benchmark::State& state)
{
    const int64_t workers = state.range(0);
    // Hierarchies are added but never removed, so a run with a larger count leaves the shared set
    // bigger for whatever runs after it.
    while (g_ManyHierarchies->roots.size() < size_t(state.range(1)))
        g_ManyHierarchies->AddHierarchy();
    // Only the first range(1) hierarchies move.
    const size_t moving = size_t(state.range(1));
    // Maps 1, 2 and 4 workers to queue positions 0, 1 and 2. Any other non-zero count would also
    // land on the last queue.
    JobQueue* queue = workers == 0 ? nullptr : g_ManyHierarchies->queues[workers == 1 ? 0 : workers == 2 ? 1 : 2];
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetJobQueue(queue);
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    float value = 0.0f;
    size_t collected = 0;
    for (auto _ : state)
    {
        // Moving the roots is preparation, so it stays off the clock; the timed part is the
        // collection alone.
        state.PauseTiming();
        value += 1.0f;
        // Moving a root marks its whole hierarchy.
        for (size_t i = 0; i < moving; ++i)
            g_ManyHierarchies->roots[i]->SetLocalPosition(Vector3f(value, 0, 0));
        state.ResumeTiming();
        // Collecting also clears the changes, which is why the roots must move again in every
        // iteration. With 64 hierarchies moved as a whole, the count is 64 * 157 = 10,048.
        collected = dispatch.GetAndClearChangedTransforms(g_ManyHierarchies->system, changed);
        benchmark::DoNotOptimize(changed.data());
    }
    // The dispatch is shared by the process, so it is left without a queue for the code that
    // follows.
    dispatch.SetJobQueue(nullptr);
    // Reported next to the time so that a reader can check how many transforms a run really
    // collected.
    state.counters["collected"] = double(collected);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(collected));
}

void BM_CollectChanged_NaiveFlagScan(benchmark::State& state)
{
    std::vector<NaiveNode*> changed;
    // Room for every node is reserved up front, so push_back does not reallocate inside the timed
    // part.
    changed.reserve(g_ManyHierarchies->naive.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every node is flagged again off the clock, because the scan clears the flags it finds.
        // The scan therefore takes its branch for each node.
        for (auto& node : g_ManyHierarchies->naive)
            node->changed = true;
        state.ResumeTiming();
        changed.clear();
        for (auto& node : g_ManyHierarchies->naive)
        {
            if (node->changed)
            {
                node->changed = false;
                changed.push_back(node.get());
            }
        }
        benchmark::DoNotOptimize(changed.data());
    }
    // The vector still holds the last iteration's result, and every iteration collects the same
    // number.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(changed.size()));
}
} // namespace

BENCHMARK(BM_SetLocalPositionThenReadWorld_Transform);
BENCHMARK(BM_SetLocalPositionThenReadWorld_NaiveTree);
BENCHMARK(BM_ReadWorldPositions_Transform);
BENCHMARK(BM_ReadWorldPositions_NaiveTree);
// Runs once for each worker count with 64 hierarchies. Wall-clock time is used because the jobs
// may run on worker threads, which the calling thread's CPU time does not include.
BENCHMARK(BM_CollectChanged_TransformChangeDispatch)->ArgsProduct({{0, 1, 2, 4}, {64}})->UseRealTime();
// Registered before the 640-hierarchy runs: it scans all the nodes that exist, and those runs
// enlarge the set for good.
BENCHMARK(BM_CollectChanged_NaiveFlagScan)->UseRealTime();
// Ten times the transforms, to show where the split starts to pay.
BENCHMARK(BM_CollectChanged_TransformChangeDispatch)->ArgsProduct({{0, 1, 2, 4}, {640}})->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The object model comes first, since both hierarchy
                                       // objects create transforms in their constructors.
                                       InitializeObjectModel();
                                       g_OneHierarchy = new OneHierarchy();
                                       g_ManyHierarchies = new ManyHierarchies(64);
                                       return true;
                                   },
                                   []
                                   {
                                       // Deleted while the object model is still up, because the
                                       // destructor calls the change dispatch to unregister its
                                       // system.
                                       delete g_ManyHierarchies;
                                       CleanupObjectModel();
                                   }});
}
