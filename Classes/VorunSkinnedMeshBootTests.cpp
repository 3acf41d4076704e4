// The player's boot of a data folder whose first scene holds a skinned mesh renderer under a
// three-bone hierarchy, on the OpenGL ES device over Mesa. The child process (a death test)
// rotates a bone, runs one player-loop frame and checks that the frame skinned the mesh on the
// CPU into the renderer's GL buffer (mapped back, equal to a scalar reference within 1e-5) and
// that the renderer's world bounds followed the bones; it reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace VorunSkinnedMeshBootTests
{
// "Armature" (id 1) holds the chain Bone0 (3) -> Bone1 (5) -> Bone2 (7), one unit apart in y, and
// "Body" (9), whose renderer draws a six-vertex strip weighted over two bones per vertex, with
// one blend shape at half weight. Bind poses are the chain at rest.
const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Skinned.vorun",
    "objects": [
      {"class": "GameObject", "id": 1,
       "fields": {"m_Name": "Armature", "m_IsActive": true, "m_Component": [{"component": {"ref": 2}}]}},
      {"class": "Transform", "id": 2,
       "fields": {"m_GameObject": {"ref": 1}, "m_LocalPosition": {"x": 2, "y": 0, "z": 0},
                  "m_Children": [{"ref": 4}, {"ref": 10}]}},
      {"class": "GameObject", "id": 3,
       "fields": {"m_Name": "Bone0", "m_IsActive": true, "m_Component": [{"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 4,
       "fields": {"m_GameObject": {"ref": 3}, "m_Father": {"ref": 2}, "m_Children": [{"ref": 6}]}},
      {"class": "GameObject", "id": 5,
       "fields": {"m_Name": "Bone1", "m_IsActive": true, "m_Component": [{"component": {"ref": 6}}]}},
      {"class": "Transform", "id": 6,
       "fields": {"m_GameObject": {"ref": 5}, "m_Father": {"ref": 4}, "m_LocalPosition": {"x": 0, "y": 1, "z": 0},
                  "m_Children": [{"ref": 8}]}},
      {"class": "GameObject", "id": 7,
       "fields": {"m_Name": "Bone2", "m_IsActive": true, "m_Component": [{"component": {"ref": 8}}]}},
      {"class": "Transform", "id": 8,
       "fields": {"m_GameObject": {"ref": 7}, "m_Father": {"ref": 6}, "m_LocalPosition": {"x": 0, "y": 1, "z": 0}}},
      {"class": "GameObject", "id": 9,
       "fields": {"m_Name": "Body", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 10}}, {"component": {"ref": 11}}]}},
      {"class": "Transform", "id": 10, "fields": {"m_GameObject": {"ref": 9}, "m_Father": {"ref": 2}}},
      {"class": "SkinnedMeshRenderer", "id": 11,
       "fields": {"m_GameObject": {"ref": 9}, "m_Enabled": true, "m_Materials": [null],
                  "m_Quality": 2, "m_UpdateWhenOffscreen": true,
                  "m_Mesh": {"file": "sharedassets0.assets", "ref": 3},
                  "m_Bones": [{"ref": 4}, {"ref": 6}, {"ref": 8}], "m_RootBone": {"ref": 4},
                  "m_BlendShapeWeights": [50],
                  "m_AABB": {"m_Center": {"x": 0, "y": 1, "z": 0}, "m_Extent": {"x": 1, "y": 1.5, "z": 0.5}},
                  "m_DirtyAABB": false}},
      {"class": "PreloadData", "id": 12,
       "fields": {"m_Name": "Skinned assets", "m_Assets": [{"file": "sharedassets0.assets", "ref": 3}]}}
    ],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Strip"}, "mesh": {
        "vertices": [[-0.5, 0, 0], [0.5, 0, 0], [-0.5, 1, 0], [0.5, 1, 0], [-0.5, 2, 0], [0.5, 2, 0]],
        "normals": [[0, 0, 1], [0, 0, 1], [0, 0, 1], [0, 0, 1], [0, 0, 1], [0, 0, 1]],
        "subMeshes": [{"indices": [0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4]}],
        "boneWeights": [
          {"weights": [1, 0, 0, 0], "bones": [0, 1, 0, 0]}, {"weights": [0.75, 0.25, 0, 0], "bones": [0, 1, 0, 0]},
          {"weights": [0.5, 0.5, 0, 0], "bones": [1, 0, 0, 0]}, {"weights": [0.6, 0.4, 0, 0], "bones": [1, 2, 0, 0]},
          {"weights": [0.7, 0.3, 0, 0], "bones": [2, 1, 0, 0]}, {"weights": [1, 0, 0, 0], "bones": [2, 1, 0, 0]}],
        "bindPoses": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
                      [1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1],
                      [1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1, 0, 0, 0, 0, 1]],
        "blendShapes": [{"name": "Bulge", "frames": [{"weight": 100, "vertices": [
          {"index": 4, "vertex": [0, 0, 0.5], "normal": [0, 0, 0], "tangent": [0, 0, 0]},
          {"index": 5, "vertex": [0.25, 0, 0.5], "normal": [0, 0, 0], "tangent": [0, 0, 0]}]}]}]}}
    ]
  }]
})json";

// Every check adds to this list instead of stopping, so one run reports all the mismatches it
// meets. It belongs to the child process, where BootSkinnedScene hands it to ReportProblemsAndExit
// at the end.
std::vector<std::string> g_Problems;

void ExpectNear(const char* what, float actual, float expected, float tolerance)
{
    // The test is written as a negated <=, because a comparison with NaN is false: a NaN from the
    // skinning is then reported, where a plain > would let it pass.
    if (!(std::fabs(actual - expected) <= tolerance))
    {
        char line[160];
        std::snprintf(line, sizeof(line), "%s: %g, expected %g", what, actual, expected);
        g_Problems.push_back(line);
    }
}

// Reads the first size bytes of a GL buffer into memory. The cast is unchecked, so the buffer must
// come from the OpenGL ES device, and any job still writing to it must have been ended first.
std::vector<uint8_t> MapBack(const GfxBuffer* buffer, size_t size)
{
    // The vector starts zeroed, so a buffer without data or a failed mapping gives zeros.
    // CheckSkinnedBuffer still notices, since every reference normal has z = 1.
    std::vector<uint8_t> out(size);
    DataBufferGLES* data = static_cast<const BufferGLES*>(buffer)->data;
    const void* mapped = data != nullptr ? data->Map(0, static_cast<int64_t>(size), GL_MAP_READ_BIT) : nullptr;
    // The copy has to come before Unmap, after which the mapped pointer is no longer valid.
    if (mapped != nullptr)
        std::memcpy(out.data(), mapped, size);
    if (data != nullptr)
        data->Unmap();
    return out;
}

// The plain maths of the deformation: the shape at its weight, then per vertex the weighted sum
// of root x bone x bind pose over its two bones (weights renormalised over the two).
struct Reference
{
    // Both vectors are indexed by mesh vertex and are expressed in the root bone's space, not in
    // world space.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
};
// Bone matrices are read live, so this must be called while the bones still stand as they did in
// the frame being checked.
Reference SkinByHand(Mesh& mesh, SkinnedMeshRenderer& renderer)
{
    const uint32_t count = mesh.GetVertexCount();
    Reference out{std::vector<Vector3f>(count), std::vector<Vector3f>(count)};
    std::vector<Vector3f> positions(count);
    mesh.ExtractPositions(positions.data());
    // Shape weights are percentages: the scene's 50 gives 0.5. Vertex 5 then moves from (0.5, 2,
    // 0) to (0.625, 2, 0.25).
    const float shapeWeight = renderer.GetBlendShapeWeight(0) / 100.0f;
    // The indices and offsets repeat the "Bulge" frame in kProject and have to be changed together
    // with it.
    positions[4] += Vector3f(0, 0, 0.5f) * shapeWeight;
    positions[5] += Vector3f(0.25f, 0, 0.5f) * shapeWeight;
    // Bone0 rests at world (2, 0, 0), so this matrix takes 2 off x and brings the result into the
    // space the renderer skins into.
    const Matrix4x4f root = renderer.GetRootBoneTransform().GetWorldToLocalMatrixNoScale();
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const dynamic_array<InstanceID>& bones = renderer.GetBones();
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneWeights4& weights = shared.skin[v];
        // Only two influences are read, as the scene's vertices use no more. Their sum is the
        // divisor below, so a vertex needs weight on at least one of the two.
        const float sum = weights.weight[0] + weights.weight[1];
        Vector3f position(0, 0, 0);
        Vector3f normal(0, 0, 0);
        for (int k = 0; k < 2; ++k)
        {
            const auto bone = static_cast<size_t>(weights.boneIndex[k]);
            // The product applies from right to left: bind pose into bone space, bone to world,
            // world to root. For vertex 5 in the bent pose, all on Bone2, (0.625, 2, 0.25) becomes
            // (0.625, 0, 0.25), then world (1, 1.625, 0.25), then (-1, 1.625, 0.25).
            Matrix4x4f skin = root;
            skin *= static_cast<Transform*>(ResolvePPtr(bones[bone]))->GetLocalToWorldMatrix();
            skin *= shared.bindPose[bone];
            position += skin.MultiplyPoint3(positions[v]) * (weights.weight[k] / sum);
            // The literal normal stands for the mesh's normals, which are all (0, 0, 1), and the
            // shape adds nothing to them. A bend about z leaves them unchanged, so the blended sum
            // keeps length one without normalising.
            normal += skin.MultiplyVector3(Vector3f(0, 0, 1)) * (weights.weight[k] / sum);
        }
        out.positions[v] = position;
        out.normals[v] = normal;
    }
    return out;
}

// Needs the geometry job to have been ended and the bones untouched since the frame, because it
// compares the buffer's contents with a reference computed now.
void CheckSkinnedBuffer(SkinnedMeshRenderer& renderer, Mesh& mesh)
{
    const GfxBuffer* buffer = renderer.GetSkinnedVertexBuffer();
    if (buffer == nullptr)
    {
        g_Problems.push_back("no skinned vertex buffer after the frame");
        return;
    }
    // The skinned buffer is read with the layout of the mesh's own stream 0: position at the start
    // of each vertex, normal at its channel offset.
    const VertexData& vertices = mesh.GetVertexData();
    const uint32_t stride = vertices.GetStream(0).stride;
    const uint32_t normalOffset = vertices.GetChannel(kVertexChannelNormal).offset;
    const std::vector<uint8_t> bytes = MapBack(buffer, size_t(stride) * mesh.GetVertexCount());
    const Reference reference = SkinByHand(mesh, renderer);
    for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
    {
        float position[3];
        float normal[3];
        // Copying with memcpy avoids reading floats through a byte pointer, which the language's
        // aliasing rules do not allow.
        std::memcpy(position, bytes.data() + size_t(v) * stride, sizeof(position));
        std::memcpy(normal, bytes.data() + size_t(v) * stride + normalOffset, sizeof(normal));
        for (int axis = 0; axis < 3; ++axis)
        {
            ExpectNear("a skinned position", position[axis], reference.positions[v][axis], 1e-5f);
            ExpectNear("a skinned normal", normal[axis], reference.normals[v][axis], 1e-5f);
        }
    }
}

void BootSkinnedScene()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    BootBundleOnGLES(bundle);

    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(SkinnedMeshRenderer::GetClassType(), found, false);
    // Exactly one renderer is accepted; none or several give null and end in the early exit below.
    auto* renderer = found.size() == 1 ? static_cast<SkinnedMeshRenderer*>(found[0]) : nullptr;
    Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
    GameObject* bone1 = FindLoadedObject<GameObject>("Bone1");
    if (renderer == nullptr || mesh == nullptr || bone1 == nullptr)
    {
        std::fprintf(stderr, "problem: no skinned mesh renderer with a mesh and bones\n");
        // Nothing further can be checked without these objects, so the child leaves at once with
        // status 3, which the parent's expected status of 0 turns into a failure.
        std::_Exit(3);
    }
    if (!renderer->IsRegistered() || renderer->GetManagerIndex() == -1)
        g_Problems.push_back("the renderer is not in the renderer scene and the skinned renderers' manager");
    // SkinByHand indexes bones and bind poses up to 2 and reads shape 0, so these counts are what
    // its lookups rely on.
    if (renderer->GetBones().size() != 3 || renderer->GetBlendShapeCount() != 1 ||
        mesh->GetSharedMeshData().bindPose.size() != 3)
        g_Problems.push_back("the loaded bones, bind poses or blend shapes");

    PlayerLoop();
    renderer->EndPendingGeometryJob();
    // Taken by value, because the next frame changes the renderer's bounds and the rest values are
    // still compared at the end.
    const AABB before = renderer->GetWorldBoundsUnchecked();
    ExpectNear("the rest pose's bounds centre in y", before.m_Center.y, 1.0f, 0.01f);

    // Bend the chain at its middle bone by 90 degrees about z: the top bends towards -x.
    bone1->QueryTransform()->SetLocalRotation(Quaternionf(0, 0, 0.7071068f, 0.7071068f));
    PlayerLoop();
    // The slot is read before the job is ended; zero counts as the frame having started no
    // skinning write.
    if (renderer->GetGeometryJobSlot() == 0)
        g_Problems.push_back("the frame left no skinning write to end");
    // The write has to be complete before CheckSkinnedBuffer maps the buffer.
    renderer->EndPendingGeometryJob();
    CheckSkinnedBuffer(*renderer, *mesh);

    // The world bounds hold every skinned vertex placed by the root bone.
    const AABB& after = renderer->GetWorldBoundsUnchecked();
    const Matrix4x4f world = renderer->GetWorldMatrix();
    const Reference reference = SkinByHand(*mesh, *renderer);
    for (const Vector3f& local : reference.positions)
    {
        const Vector3f p = world.MultiplyPoint3(local);
        for (int axis = 0; axis < 3; ++axis)
        {
            // The slack matters because vertex 5 lands at world x = 1, exactly on the box's left
            // edge, where rounding could put it just outside.
            if (p[axis] < after.m_Center[axis] - after.m_Extent[axis] - 1e-4f ||
                p[axis] > after.m_Center[axis] + after.m_Extent[axis] + 1e-4f)
                g_Problems.push_back("a skinned vertex outside the world bounds");
        }
    }
    // The armature stands at x = 2 and the strip reaches 0.5 to its left, hence 1.5.
    ExpectNear("the rest bounds' left edge", before.m_Center.x - before.m_Extent.x, 1.5f, 1e-4f);
    ExpectNear("the rest bounds' top", before.m_Center.y + before.m_Extent.y, 2.0f, 1e-4f);
    // The top bone's box (its vertices and the shape's reach, x -0.5 to 0.75 and y 1 to 2 at
    // rest) turned upright beside the bend: x from 1 to 2, y up to 1.75.
    ExpectNear("the bent bounds' left edge", after.m_Center.x - after.m_Extent.x, 1.0f, 1e-4f);
    // The box takes the shape's full reach of 0.75, not the 0.375 offset's half: 1 + 0.75 = 1.75,
    // while vertex 5 itself only rises to 1.625.
    ExpectNear("the bent bounds' top", after.m_Center.y + after.m_Extent.y, 1.75f, 1e-4f);

    ReportProblemsAndExit(g_Problems, "skinned mesh boot checked");
}

TEST(VorunSkinnedMeshBoot, OneFrameSkinsTheBentMeshIntoItsGLBufferAndTheBoundsFollowTheBones)
{
    // This style runs the test binary afresh for the child, so the engine boots without state left
    // by other tests in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the status and the log must match: the five game objects are the armature, three bones
    // and the body, and the closing $ makes the success message the last output.
    EXPECT_EXIT(
        BootSkinnedScene(), testing::ExitedWithCode(0),
        "vorun-player: first scene Assets/Scenes/Skinned.vorun, 5 game objects\n.*skinned mesh boot checked\n$");
}
} // namespace VorunSkinnedMeshBootTests
