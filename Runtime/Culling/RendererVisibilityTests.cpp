/*
 * Checks the renderer visibility tests on single nodes and on a mixed list. A table of cases
 * starts from one setup in which the node passes, changes a detail or two, runs one chain of
 * culling calls and compares whether the node is kept. A second test runs 64 nodes through the
 * same functions and checks survivors, their order and the agreement between the walks. The last
 * one checks the box computed around a node list, including an empty list. Since the defaults pass
 * the walks, a rejected case points to the detail it changed.
 */
#include "Runtime/Culling/RendererVisibility.h"

#include "Runtime/Culling/CullingTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
using CullingTest::TestRenderer;

// Which test a case runs on its one node.
enum class Walk
{
    // Renderer culling: eligibility walk, planes, layer distance.
    Camera,
    // The combined range test of the caster jobs.
    RangeByPlanes,
    // Runs on the point context, so its layer mask and lightmap exclusion are set through
    // CaseSetup::point.
    Caster,
    // Shares the point context with Caster but also depends on its sphere centre and radius.
    SphereCaster,
    // Uses the spot context and reads the renderer's matrix and local bounds as well as the world
    // box.
    FrustumCaster,
    // Tests only the box against cullData; node, renderer and index list play no part.
    ShadowRange,
};

// All the state one case needs, with the node, contexts and parameters pointing at siblings in the
// same object. PrepareDefaults must therefore run on the object that is used, because a copy would
// still point into the source.
struct CaseSetup
{
    SceneNode node;
    // Centre and half extents, so the box spans z from -51 to -49 and one unit to each side of the
    // axis.
    AABB box{Vector3f(0.0f, 0.0f, -50.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    SceneCullingParameters parameters;
    ShadowCullData cullData;
    PointShadowCasterContext point;
    SpotShadowCasterContext spot;
    TestRenderer renderer;
    // Indexed by the LOD group index in the node's low flag bits. Entry 2 is 0x00 and rejects
    // whatever the node's mask is; entry 3 is 0x06, so a node mask of 0x02 passes and 0x09 fails.
    uint8_t lodMasks[4] = {0xFF, 0xFF, 0x00, 0x06};
    CameraLODs lods;
};

// One row of the table: the change is applied on top of the defaults, and kept is the result
// expected from RunWalk.
struct VisibilityCase
{
    const char* name;
    Walk walk;
    // Runs after PrepareDefaults, so it can override a default or rely on one already being set.
    std::function<void(CaseSetup&)> change;
    bool kept;
};

// Builds a node that passes each of the walks, so that a case needs to state only what differs.
// The pointers set here refer to members of s.
void PrepareDefaults(CaseSetup& s)
{
    CullingTest::SetBoxFrustum(s.parameters);
    s.node.renderer = &s.renderer;
    // Shadow mode 1. The caster walks reject mode 0, so leaving the flags at zero would make their
    // cases fail for the wrong reason.
    s.node.flags = 1u << kSceneNodeShadowCastingShift;
    s.lods.masks = s.lodMasks;
    s.lods.count = 4;
    s.parameters.lodData = &s.lods;
    s.parameters.lodDataCount = 1;
    // Shadow range: far plane at z = -60, no sphere.
    s.cullData.camera.frustumPlanes[kFrustumFar] = Plane(0.0f, 0.0f, 1.0f, 60.0f);
    // Covers z from -30 to -10, well in front of the default box. It has no effect until a case
    // sets sphereUsed, which is why that change alone is enough to reject the box.
    s.cullData.sphereCenter = Vector3f(0.0f, 0.0f, -20.0f);
    s.cullData.sphereRadius = 10.0f;
    s.cullData.sphereRadiusSquared = 100.0f;
    // Both contexts share a base that holds the cullData pointer; the caster walks need it for the
    // layer distances.
    for (ShadowCasterContext* context :
         {static_cast<ShadowCasterContext*>(&s.point), static_cast<ShadowCasterContext*>(&s.spot)})
        context->cullData = &s.cullData;
    // Reaches from z = -60 to z = -20, so the default box lies inside. A box centred at z = -61
    // has its nearest point at -60, exactly 20 from the centre, and counts as outside.
    s.point.sphereCenter = Vector3f(0.0f, 0.0f, -40.0f);
    s.point.sphereRadius = 20.0f;
    // A spot frustum: the slab z in [-60, -40] inside x, y in [-5, 5].
    s.spot.planes[0] = Plane(1.0f, 0.0f, 0.0f, 5.0f);
    s.spot.planes[1] = Plane(-1.0f, 0.0f, 0.0f, 5.0f);
    s.spot.planes[2] = Plane(0.0f, 1.0f, 0.0f, 5.0f);
    s.spot.planes[3] = Plane(0.0f, -1.0f, 0.0f, 5.0f);
    // Inside means -z - 40 >= 0, that is z <= -40. The next plane gives z + 60 >= 0, that is z >=
    // -60.
    s.spot.planes[4] = Plane(0.0f, 0.0f, -1.0f, -40.0f);
    s.spot.planes[5] = Plane(0.0f, 0.0f, 1.0f, 60.0f);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0.0f, 0.0f, -50.0f));
    // Places the local unit box exactly where the world box is, so both spot tests agree until a
    // case moves one of them.
    s.renderer.SetWorldMatrix(world);
    s.renderer.SetLocalBounds(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
}

// Runs the chosen walk on a list with the single index 0 and reports whether that node survived.
bool RunWalk(CaseSetup& s, Walk walk)
{
    // Preset to the node's index because the caster walks filter an existing list instead of
    // filling one.
    int32_t index = 0;
    IndexList list{&index, 1, 1};
    switch (walk)
    {
    // The order matters: the eligibility walk fills the list from the node range, and the two
    // calls after it only shrink what is there.
    case Walk::Camera:
        CullNodeRangeByEligibility(s.parameters, &s.node, 0, 1, list);
        CullNodesByPlanes(s.parameters, &s.box, list);
        CullNodesByLayerDistance(s.parameters, &s.node, &s.box, list);
        break;
    case Walk::RangeByPlanes: CullNodeRangeByPlanes(list, s.parameters, &s.node, &s.box, 0, 1); break;
    case Walk::Caster: CullShadowCasters(list, &s.node, &s.box, s.point); break;
    case Walk::SphereCaster: CullShadowCastersBySphere(list, &s.node, &s.box, s.point); break;
    case Walk::FrustumCaster: CullShadowCastersByFrustum(list, &s.node, &s.box, s.spot); break;
    // Returns directly, since this test gives a bool and leaves the list untouched.
    case Walk::ShadowRange: return IsInShadowCullRange(s.cullData, s.box);
    }
    // Checks the stored index as well as the size, so a walk that keeps the right number but
    // writes a wrong index fails.
    return list.size == 1 && index == 0;
}

// Moves only the world box. The renderer's matrix and local bounds stay, so a spot case that uses
// this exercises the world box test.
void MoveBox(CaseSetup& s, const Vector3f& center) { s.box.m_Center = center; }

TEST(RendererVisibility, EdgeCases)
{
    // The expected results follow from half extents of 1. With the left plane at x = -10, a box
    // centred at -11 just touches it and stays, while one at -11.01 ends at -10.01 and goes. A
    // centre at z = -101 touches the far plane at -100 in the same way. For layer distances the
    // default box centre is 50 away: a spherical limit of 51 keeps it and 20 rejects it.
    const VisibilityCase cases[] = {
        {"plain node", Walk::Camera, [](CaseSetup&) {}, true},
        {"plain node, range walk", Walk::RangeByPlanes, [](CaseSetup&) {}, true},
        {"layer bit clear", Walk::Camera, [](CaseSetup& s) { s.node.layer = 3, s.parameters.cullingMask = ~(1u << 3); },
         false},
        {"layer bit clear, range walk", Walk::RangeByPlanes,
         [](CaseSetup& s) { s.node.layer = 3, s.parameters.cullingMask = ~(1u << 3); }, false},
        {"layer bit clear, caster", Walk::Caster,
         [](CaseSetup& s) { s.node.layer = 3, s.point.layerMask = ~(1u << 3); }, false},
        {"scene mask shares no bit", Walk::Camera, [](CaseSetup& s) { s.node.sceneCullingMask = 1; }, false},
        {"no renderer", Walk::Camera, [](CaseSetup& s) { s.node.renderer = nullptr; }, false},
        {"removal pending", Walk::Camera, [](CaseSetup& s) { s.node.flags |= kSceneNodeRemovalPending; }, false},
        {"LOD group 0 skips the table", Walk::Camera, [](CaseSetup& s) { s.node.lodMask = 0; }, true},
        {"LOD table byte AND mask is 0", Walk::Camera, [](CaseSetup& s) { s.node.flags |= 2, s.node.lodMask = 0x01; },
         false},
        {"LOD table byte AND mask is set", Walk::Camera, [](CaseSetup& s) { s.node.flags |= 3, s.node.lodMask = 0x02; },
         true},
        {"LOD table byte only misses the mask", Walk::Camera,
         [](CaseSetup& s) { s.node.flags |= 3, s.node.lodMask = 0x09; }, false},
        {"shadow mode 3, camera walk", Walk::Camera,
         [](CaseSetup& s) { s.node.flags = 3u << kSceneNodeShadowCastingShift; }, false},
        {"shadow mode 3, range walk", Walk::RangeByPlanes,
         [](CaseSetup& s) { s.node.flags = 3u << kSceneNodeShadowCastingShift; }, true},
        {"shadow mode 3, caster", Walk::Caster, [](CaseSetup& s) { s.node.flags = 3u << kSceneNodeShadowCastingShift; },
         true},
        {"shadow mode 0, caster", Walk::Caster, [](CaseSetup& s) { s.node.flags = 0; }, false},
        {"shadow mode 0, sphere caster", Walk::SphereCaster, [](CaseSetup& s) { s.node.flags = 0; }, false},
        {"lightmapped, excluded", Walk::Caster,
         [](CaseSetup& s) { s.renderer.SetLightmapIndex(2), s.point.excludeLightmapped = true; }, false},
        {"lightmapped, not excluded", Walk::Caster, [](CaseSetup& s) { s.renderer.SetLightmapIndex(2); }, true},
        {"touching the left plane", Walk::Camera, [](CaseSetup& s) { MoveBox(s, Vector3f(-11.0f, 0.0f, -50.0f)); },
         true},
        {"just behind the left plane", Walk::Camera, [](CaseSetup& s) { MoveBox(s, Vector3f(-11.01f, 0.0f, -50.0f)); },
         false},
        {"touching the far plane, range walk", Walk::RangeByPlanes,
         [](CaseSetup& s) { MoveBox(s, Vector3f(0.0f, 0.0f, -101.0f)); }, true},
        {"three planes: the fourth lane repeats the third", Walk::Camera,
         [](CaseSetup& s) { s.parameters.cullingPlaneCount = 3, MoveBox(s, Vector3f(0.0f, 50.0f, -50.0f)); }, true},
        {"three planes: the third still rejects", Walk::RangeByPlanes,
         [](CaseSetup& s) { s.parameters.cullingPlaneCount = 3, MoveBox(s, Vector3f(0.0f, -50.0f, -50.0f)); }, false},
        {"ten planes: a tenth rejects", Walk::RangeByPlanes,
         [](CaseSetup& s)
         {
             // Planes 6 to 8 let the box pass, so the result depends on the last slot alone. Slot
             // 9 is filled here too and then replaced.
             for (int i = 6; i < 10; ++i)
                 s.parameters.cullingPlanes[i] = Plane(1.0f, 0.0f, 0.0f, 10.0f);
             // Keeps z <= -60. The box centre gives 50 - 60 = -10, and its reach of 1 only raises
             // that to -9, so it is rejected.
             s.parameters.cullingPlanes[9] = Plane(0.0f, 0.0f, -1.0f, -60.0f);
             s.parameters.cullingPlaneCount = 10;
         },
         false},
        {"spherical distance 0 sets no limit", Walk::Camera,
         [](CaseSetup& s) { s.parameters.layerCullMode = kLayerCullSpherical, MoveBox(s, Vector3f(0, 0, -99)); }, true},
        {"spherical distance beyond", Walk::Camera,
         [](CaseSetup& s)
         { s.parameters.layerCullMode = kLayerCullSpherical, s.parameters.layerFarCullDistances[0] = 20; },
         false},
        {"spherical distance within, range walk", Walk::RangeByPlanes,
         [](CaseSetup& s)
         { s.parameters.layerCullMode = kLayerCullSpherical, s.parameters.layerFarCullDistances[0] = 51; },
         true},
        {"planar uses the stored entry", Walk::Camera,
         [](CaseSetup& s)
         { s.parameters.layerCullMode = kLayerCullPlanar, s.parameters.layerFarCullDistances[0] = 40; },
         false},
        {"planar entry 0 is a plane through the origin", Walk::RangeByPlanes,
         [](CaseSetup& s) { s.parameters.layerCullMode = kLayerCullPlanar; }, false},
        {"planar entry beyond the box", Walk::RangeByPlanes,
         [](CaseSetup& s)
         { s.parameters.layerCullMode = kLayerCullPlanar, s.parameters.layerFarCullDistances[0] = 60; },
         true},
        {"caster beyond its planar layer distance", Walk::Caster,
         [](CaseSetup& s) { s.cullData.camera.layerCullDistances[0] = 30; }, false},
        {"caster within its spherical layer distance", Walk::Caster,
         [](CaseSetup& s)
         { s.cullData.camera.layerCullDistances[0] = 60, s.cullData.camera.layerCullSpherical = true; },
         true},
        {"caster beyond its spherical layer distance", Walk::Caster,
         [](CaseSetup& s)
         { s.cullData.camera.layerCullDistances[0] = 40, s.cullData.camera.layerCullSpherical = true; },
         false},
        {"sphere caster inside", Walk::SphereCaster, [](CaseSetup&) {}, true},
        {"sphere caster exactly at the radius", Walk::SphereCaster,
         [](CaseSetup& s) { MoveBox(s, Vector3f(0.0f, 0.0f, -61.0f)); }, false},
        {"sphere caster outside", Walk::SphereCaster, [](CaseSetup& s) { MoveBox(s, Vector3f(0.0f, 0.0f, -70.0f)); },
         false},
        {"spot caster inside", Walk::FrustumCaster, [](CaseSetup&) {}, true},
        {"spot caster world box outside", Walk::FrustumCaster,
         [](CaseSetup& s) { MoveBox(s, Vector3f(20.0f, 0.0f, -50.0f)); }, false},
        {"spot caster local box outside", Walk::FrustumCaster,
         [](CaseSetup& s)
         {
             // The world box still passes; only the local box, now centred at y = 30, lies beyond
             // the plane at y = 5.
             Matrix4x4f world;
             world.SetTranslate(Vector3f(0.0f, 30.0f, -50.0f));
             s.renderer.SetWorldMatrix(world);
         },
         false},
        {"spot caster rotated local box reaches in", Walk::FrustumCaster,
         [](CaseSetup& s)
         {
             // A long thin box along x whose centre lies outside; under a 90 degree turn about z
             // it lies along y and reaches the frustum from above.
             Matrix4x4f world;
             // Local x becomes world y, so the half length of 4 now points up and down.
             world.SetBasis(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
             // With the centre at y = 8 the turned box runs from 4 to 12 and crosses the plane at
             // y = 5. Without the turn its half height of 0.5 would end at 7.5 and miss.
             world.SetPosition(Vector3f(0.0f, 8.0f, -50.0f));
             s.renderer.SetWorldMatrix(world);
             s.renderer.SetLocalBounds(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(4.0f, 0.5f, 0.5f)));
         },
         true},
        {"shadow range: before the far plane", Walk::ShadowRange, [](CaseSetup&) {}, true},
        {"shadow range: behind the far plane", Walk::ShadowRange,
         [](CaseSetup& s) { MoveBox(s, Vector3f(0.0f, 0.0f, -62.0f)); }, false},
        {"shadow range: sphere, centre inside", Walk::ShadowRange,
         [](CaseSetup& s) { s.cullData.sphereUsed = 1, MoveBox(s, Vector3f(0.0f, 0.0f, -25.0f)); }, true},
        {"shadow range: sphere reaches the box", Walk::ShadowRange,
         [](CaseSetup& s) { s.cullData.sphereUsed = 1, MoveBox(s, Vector3f(0.0f, 0.0f, -30.5f)); }, true},
        {"shadow range: sphere misses the box", Walk::ShadowRange, [](CaseSetup& s) { s.cullData.sphereUsed = 1; },
         false},
    };
    for (const VisibilityCase& c : cases)
    {
        // Puts the case name into a failure message, as all rows share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        // A fresh setup for each row keeps one case's changes from leaking into the next.
        CaseSetup setup;
        PrepareDefaults(setup);
        c.change(setup);
        EXPECT_EQ(RunWalk(setup, c.walk), c.kept);
    }
}

// A list of mixed nodes: the survivors of each walk keep their order, and the walks agree with
// a plain per-node evaluation.
TEST(RendererVisibility, SurvivorsKeepTheirOrder)
{
    // Enough nodes to cross the far plane: z runs from 0 down to -126.
    constexpr int kCount = 64;
    TestRenderer renderer;
    std::vector<SceneNode> nodes(kCount);
    std::vector<AABB> bounds(kCount);
    SceneCullingParameters parameters;
    CullingTest::SetBoxFrustum(parameters);
    parameters.cullingMask = ~(1u << 5);
    for (int i = 0; i < kCount; ++i)
    {
        nodes[i].renderer = &renderer;
        nodes[i].layer = i % 7;
        nodes[i].flags = uint32_t(i % 4) << kSceneNodeShadowCastingShift;
        // x steps through -12 to 12 in threes, so columns 0 and 8 fall outside the side planes
        // while the others pass.
        bounds[i] = AABB(Vector3f(float(i % 9) * 3.0f - 12.0f, 0.0f, -float(i) * 2.0f), Vector3f(0.5f, 0.5f, 0.5f));
    }
    std::vector<int32_t> expected;
    for (int i = 0; i < kCount; ++i)
    {
        // Each limit is a plane moved outwards by the half extent of 0.5: x = 10 gives 10.5, z =
        // -1 gives -0.5 and z = -100 gives -100.5. Node 50 at z = -100 is still inside, node 51 at
        // -102 is not.
        const bool inside = bounds[i].m_Center.x >= -10.5f && bounds[i].m_Center.x <= 10.5f &&
                            bounds[i].m_Center.z <= -0.5f && bounds[i].m_Center.z >= -100.5f;
        // Layer 5 is cleared in the mask, and mode 3 is dropped by the eligibility walk.
        if (nodes[i].layer != 5 && inside && (i % 4) != 3)
            expected.push_back(i);
    }
    std::vector<int32_t> indices(kCount);
    IndexList list{indices.data(), 0, kCount};
    CullNodeRangeByEligibility(parameters, nodes.data(), 0, kCount, list);
    CullNodesByPlanes(parameters, bounds.data(), list);
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + list.size), expected);

    // The range walk keeps shadow mode 3 as well; a range that starts later writes from slot 0.
    IndexList range{indices.data(), 0, kCount};
    CullNodeRangeByPlanes(range, parameters, nodes.data(), bounds.data(), 10, kCount);
    std::vector<int32_t> expectedRange;
    for (int i = 10; i < kCount; ++i)
    {
        IndexList one{&i, 1, 1};
        int32_t copy = i;
        // The walks write survivors through this pointer, so it must refer to a copy; writing to i
        // would disturb the loop.
        one.indices = &copy;
        CullNodesByEligibilityAndDistance(parameters, nodes.data(), bounds.data(), one);
        CullNodesByPlanes(parameters, bounds.data(), one);
        if (one.size == 1)
            expectedRange.push_back(i);
    }
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + range.size), expectedRange);

    // Split by occlusion marker: both halves keep their order.
    for (int i = 0; i < kCount; ++i)
        nodes[i].staticIndex = (i % 3 == 0) ? i : -1;
    // Both arrays have room for all nodes, because the split may put any share of them on either
    // side.
    std::vector<int32_t> all(kCount), rest(kCount);
    for (int i = 0; i < kCount; ++i)
        all[i] = i;
    // Goes in full and is shrunk in place to the marked nodes; the rest are written to others.
    IndexList marked{all.data(), kCount, kCount};
    IndexList others{rest.data(), 0, kCount};
    SplitNodesByOcclusionMarker(nodes.data(), marked, others);
    // Together the sizes must account for all 64 nodes, so none is lost or stored twice across the
    // lists.
    ASSERT_EQ(marked.size + others.size, kCount);
    // The input was 0 to 63 ascending, so strictly rising values prove the order and rule out
    // repeats.
    for (int i = 1; i < marked.size; ++i)
        EXPECT_LT(all[i - 1], all[i]);
    for (int i = 1; i < others.size; ++i)
        EXPECT_LT(rest[i - 1], rest[i]);
    // Multiples of 3 from 0 to 63: (64 + 2) / 3 = 22.
    EXPECT_EQ(marked.size, (kCount + 2) / 3);

    // Drawn-node filter drops shadow mode 3.
    for (int i = 0; i < kCount; ++i)
        all[i] = i;
    // Filled again because the split overwrote the front of the array.
    IndexList drawn{all.data(), kCount, kCount};
    CullDrawnNodesByEligibilityAndDistance(parameters, nodes.data(), bounds.data(), drawn);
    for (int i = 0; i < drawn.size; ++i)
        EXPECT_NE(GetNodeShadowMode(nodes[all[i]]), kNodeShadowsOnly);
}

TEST(RendererVisibility, NodeListBounds)
{
    const AABB bounds[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(5, -2, 3), Vector3f(1, 2, 0.5f)),
                           AABB(Vector3f(100, 100, 100), Vector3f(1, 1, 1))};
    // Leaves out the third box, so its 100s would show up in the result if unlisted nodes were
    // counted.
    int32_t indices[] = {0, 1};
    const MinMaxAABB box = CalculateNodeListBounds(bounds, IndexList{indices, 2, 2});
    // The lowest y comes from the second box, -2 - 2 = -4, while x and z come from the first.
    EXPECT_EQ(box.m_Min, Vector3f(-1, -4, -1));
    EXPECT_EQ(box.m_Max, Vector3f(6, 1, 3.5f));

    // An empty list gives an inverted box, with infinity as minimum and minus infinity as maximum.
    // Merging it into another box by Min and Max changes nothing.
    const MinMaxAABB empty = CalculateNodeListBounds(bounds, IndexList{indices, 0, 2});
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(empty.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(empty.m_Max, Vector3f(-inf, -inf, -inf));
}
} // namespace
