/*
 * Sorts the forward loop's pass entries in place by the objects and nodes behind them. The two
 * public functions put the shared tables in a PassOrder and hand IntroSort a less-than built on
 * one of its two comparators. A comparator is a chain of three-way comparisons, and the first that
 * is not zero decides. Entries reach their keys through an object index, so the object array and
 * node queue must stay unchanged until the sort returns.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopSort.h"

#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

namespace
{
using RenderLoopSort::Ascending;
using RenderLoopSort::FloatBits;

// A group index of all ones in the top 20 bits: the object is in no sorting group.
constexpr uint32_t kNoSortingGroup = 0xFFFFFu;

// realtimeLightmapIndex lands in the high half, so it decides before lightmapIndex: lightmapIndex
// 2 with realtimeLightmapIndex 1 gives 0x00010002.
uint32_t LightmapPair(const RenderNode& node)
{
    return uint32_t(node.lightmapIndex) | (uint32_t(node.realtimeLightmapIndex) << 16);
}

// Orders by instance ID rather than by address, so the result does not depend on where the shaders
// were allocated. A null shader counts as ID 0.
int32_t CompareShaders(const Shader* a, const Shader* b)
{
    if (a == b)
        return 0;
    return Ascending(a != nullptr ? a->GetInstanceID() : 0, b != nullptr ? b->GetInstanceID() : 0);
}

int32_t CompareFirstPass(const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return Ascending(a.IsFirstPassOfObject() ? 0 : 1, b.IsFirstPassOfObject() ? 0 : 1);
}

// Statically batched nodes together, by material, combined mesh and first sub-mesh; 0 when
// neither is.
int32_t CompareStaticBatches(const RenderObjectData& oa, const RenderObjectData& ob, const RenderNode& na,
                             const RenderNode& nb)
{
    const bool staticA = na.staticBatchSubMeshCount != 0;
    const bool staticB = nb.staticBatchSubMeshCount != 0;
    if (staticA != staticB)
        return staticA ? -1 : 1;
    if (!staticA)
        return 0;
    if (int32_t c = Ascending(oa.materialSortKey, ob.materialSortKey))
        return c;
    if (int32_t c = Ascending(na.batchingKey, nb.batchingKey))
        return c;
    if (int32_t c = Ascending(na.firstSubMesh, nb.firstSubMesh))
        return c;
    // Equal batch ranges: the object order decides, as for the other nodes.
    return 0;
}

// Statically batched nodes first, by batch (the object order breaks a tie); the other nodes by
// lightmaps, shader, material and pass.
int32_t CompareState(const ForwardPassEntry& a, const ForwardPassEntry& b, const RenderObjectData& oa,
                     const RenderObjectData& ob, const RenderNode& na, const RenderNode& nb)
{
    // With just one static node the batch comparison cannot return 0, so the object index is
    // reached only when both are static and share the whole batch key.
    if (na.staticBatchSubMeshCount != 0 || nb.staticBatchSubMeshCount != 0)
    {
        if (int32_t c = CompareStaticBatches(oa, ob, na, nb))
            return c;
        return Ascending(a.objectIndex, b.objectIndex);
    }
    if (int32_t c = Ascending(LightmapPair(na), LightmapPair(nb)))
        return c;
    if (int32_t c = CompareShaders(oa.shader, ob.shader))
        return c;
    if (int32_t c = Ascending(oa.materialSortKey, ob.materialSortKey))
        return c;
    return Ascending(a.GetPassIndex(), b.GetPassIndex());
}

// Holds borrowed pointers only and lives on the stack of the call that sorts. Each entry's
// objectIndex must lie inside `objects`, since Object() indexes the array directly.
struct PassOrder
{
    const RenderObjectData* objects;
    const RenderNodeQueue* nodes;
    bool frontToBack;

    const RenderObjectData& Object(const ForwardPassEntry& e) const { return objects[e.objectIndex]; }
    const RenderNode& Node(const RenderObjectData& o) const { return nodes->GetNode(uint32_t(o.nodeIndex)); }

    int32_t CompareOpaque(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        const RenderObjectData& oa = Object(a);
        const RenderObjectData& ob = Object(b);
        if (int32_t c = Ascending(oa.sortingKey, ob.sortingKey))
            return c;
        if (int32_t c = Ascending(oa.renderQueue, ob.renderQueue))
            return c;
        if (int32_t c = CompareFirstPass(a, b))
            return c;
        if (frontToBack)
        {
            // The top byte of a float is its sign and upper seven exponent bits, so this makes
            // coarse bands: -3 and -6 both give 0xC0 and go on to state, while -9 gives 0xC1 and
            // goes behind them. With the whole distance here, state would decide only exact ties.
            if (int32_t c = Ascending(FloatBits(oa.sortDistance) >> 24, FloatBits(ob.sortDistance) >> 24))
                return c;
        }
        const RenderNode& na = Node(oa);
        const RenderNode& nb = Node(ob);
        if (int32_t c = CompareState(a, b, oa, ob, na, nb))
            return c;
        if (int32_t c = Ascending(ob.instancingKey, oa.instancingKey))
            return c;
        // Nearer first: the sort distance grows towards the camera.
        if (int32_t c = Ascending(ob.sortDistance, oa.sortDistance))
            return c;
        if (int32_t c = Ascending(nb.canvasBatchValue, na.canvasBatchValue))
            return c;
        // The last key is unique to an object, so two different objects never tie and an unstable
        // sort still gives one order for them.
        return Ascending(a.objectIndex, b.objectIndex);
    }

    // Distance comes before state here, because blending needs farther surfaces drawn first; state
    // only orders entries that tie on everything above it.
    int32_t CompareTransparent(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        const RenderObjectData& oa = Object(a);
        const RenderObjectData& ob = Object(b);
        if (int32_t c = Ascending(oa.sortingKey, ob.sortingKey))
            return c;
        if (int32_t c = Ascending(oa.renderQueue, ob.renderQueue))
            return c;
        // Farther first: the sort distance is smallest far from the camera.
        if (int32_t c = Ascending(oa.sortDistance, ob.sortDistance))
            return c;
        const bool groupedA = (oa.sortingGroupWord >> 12) != kNoSortingGroup;
        const bool groupedB = (ob.sortingGroupWord >> 12) != kNoSortingGroup;
        // As soon as one side has a group the whole word is compared, group in the top 20 bits and
        // order in the low 12. An ungrouped word starts with 0xFFFFF, so it goes behind a grouped
        // one.
        if (groupedA || groupedB)
        {
            if (int32_t c = Ascending(oa.sortingGroupWord, ob.sortingGroupWord))
                return c;
        }
        const RenderNode& na = Node(oa);
        const RenderNode& nb = Node(ob);
        if (int32_t c = Ascending(na.canvasBatchValue, nb.canvasBatchValue))
            return c;
        // Slots of one node that tie so far go by material index. Equal material keys skip this
        // and leave the first-pass rule to decide.
        if (oa.nodeIndex == ob.nodeIndex && oa.materialSortKey != ob.materialSortKey)
        {
            if (int32_t c = Ascending(oa.materialIndex, ob.materialIndex))
                return c;
        }
        if (int32_t c = CompareFirstPass(a, b))
            return c;
        if (int32_t c = CompareState(a, b, oa, ob, na, nb))
            return c;
        return Ascending(a.objectIndex, b.objectIndex);
    }
};
} // namespace

void SortForwardOpaquePasses(ForwardPassEntry* entries, size_t count, bool frontToBack, const RenderObjectData* objects,
                             const RenderNodeQueue& nodes)
{
    const PassOrder order{objects, &nodes, frontToBack};
    IntroSort(entries, entries + count,
              [&order](const ForwardPassEntry& a, const ForwardPassEntry& b) { return order.CompareOpaque(a, b) < 0; });
}

void SortForwardTransparentPasses(ForwardPassEntry* entries, size_t count, const RenderObjectData* objects,
                                  const RenderNodeQueue& nodes)
{
    // CompareTransparent does not read frontToBack, so its value here has no effect.
    const PassOrder order{objects, &nodes, false};
    IntroSort(entries, entries + count,
              [&order](const ForwardPassEntry& a, const ForwardPassEntry& b)
              { return order.CompareTransparent(a, b) < 0; });
}
