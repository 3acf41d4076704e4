/*
 * Checks what a camera hands to its render loop: image filters that send its stack through an
 * intermediate target, the reference counts that tie holder, context and render node data
 * together, and the inputs of transparency sorting. The tests build their cameras through the
 * fixture, and a context from MakeContext is kept in the fixture's m_Holder. SetupSortParameters
 * copies the sort settings into the context, so a test that changes the camera calls it again
 * before it looks at the context or computes a distance.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"

#include <cmath>

namespace
{
using RenderLoopContextTest = RenderLoopTest;

// An empty callback: the tests only register and remove it.
void NoFilter(Object*, RenderTexture*, RenderTexture*) {}

// Builds the stacks afresh on each call, so it sees filters added or removed since the last one.
// Only the first stack counts, and having no stacks at all reads as false.
bool StackNeedsIntermediate()
{
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    return !stacks.empty() && stacks[0].needsIntermediate;
}

TEST_F(RenderLoopContextTest, FiltersAddedThroughTheCameraSendItsStackThroughAnIntermediate)
{
    RenderLoopHolder::InstallAsCameraMaker();
    Camera& camera = MakeCamera();
    EXPECT_FALSE(camera.HasImageFilters());
    // Removing from a camera that never rendered makes no holder.
    camera.RemoveImageFilter({&camera, &NoFilter, false, ImageFilter::kNormal});
    EXPECT_EQ(RenderLoopHolder::Of(camera), nullptr);
    EXPECT_FALSE(StackNeedsIntermediate());

    for (int32_t kind : {ImageFilter::kOpaque, ImageFilter::kNormal, ImageFilter::kAfterScale})
    {
        SCOPED_TRACE(kind);
        camera.AddImageFilter({&camera, &NoFilter, false, kind});
        EXPECT_TRUE(camera.HasImageFilters());
        EXPECT_TRUE(StackNeedsIntermediate());
        // The removal names kNormal whichever kind was added, and the filter still has to go: the
        // kind plays no part in finding it.
        camera.RemoveImageFilter({&camera, &NoFilter, false, ImageFilter::kNormal});
        EXPECT_FALSE(camera.HasImageFilters());
        EXPECT_FALSE(StackNeedsIntermediate());
    }
}

// The restore hook below is a lambda without captures, so its count has to live outside the test's
// locals.
int g_Restored = 0;

TEST_F(RenderLoopContextTest, OnlyACameraAddedToItsGameObjectAsksForTheFiltersAgain)
{
    Camera& camera = MakeCamera();
    g_Restored = 0;
    Camera::SetImageFilterRestore([](Camera&) { ++g_Restored; });
    camera.OnCreatedOrLoaded(0);
    camera.OnCreatedOrLoaded(kDidLoadFromDisk);
    EXPECT_EQ(g_Restored, 0);
    camera.OnCreatedOrLoaded(kAddedComponentToGameObject);
    EXPECT_EQ(g_Restored, 1);
    // The hook is static, not part of one camera, so it would otherwise outlast this test and
    // count for later cameras.
    Camera::SetImageFilterRestore(nullptr);
}

TEST_F(RenderLoopContextTest, TheHolderKeepsOneContextAndItsReferenceOnTheRenderNodeData)
{
    Camera& camera = MakeCamera();
    RenderNodeData& data = Data();
    EXPECT_EQ(data.refCount.load(), 1);
    RenderLoopContext& first = MakeContext(camera);
    EXPECT_EQ(m_Holder->context, &first);
    EXPECT_EQ(first.refCount.load(), 1);
    // One reference is the data's own from the start, the second is held by the context.
    EXPECT_EQ(data.refCount.load(), 2);
    EXPECT_EQ(first.renderNodeQueue, &data.queue);
    EXPECT_EQ(first.perNodeLighting, &data.perNodeLighting);
    EXPECT_EQ(first.camera, &camera);

    // A render job's reference keeps the context after the holder lets go.
    first.AddRef();
    RenderLoopHolder::ReleaseContext(*m_Holder);
    EXPECT_EQ(m_Holder->context, nullptr);
    // Still 2: the context lives on through the job's reference and gives up its own hold on the
    // node data only when that last reference goes.
    EXPECT_EQ(data.refCount.load(), 2);
    first.Release();
    EXPECT_EQ(data.refCount.load(), 1);

    // A new render's context replaces the one left in the holder.
    MakeContext(camera);
    RenderLoopContext& second = MakeContext(camera);
    EXPECT_EQ(m_Holder->context, &second);
    // 2 and not 3: the first of these two contexts returned its reference when the second took its
    // place.
    EXPECT_EQ(data.refCount.load(), 2);
}

TEST_F(RenderLoopContextTest, SortParametersComeFromTheSettingsOrTheCameraAndModeZeroFollowsTheProjection)
{
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    // Settings and camera get different modes (3 and 2) and different axes (y and x), so the
    // values found in the context show which of the two they came from.
    m_Settings->m_TransparencySortMode = 3;
    m_Settings->m_TransparencySortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    camera.SetTransparencySortMode(2);
    camera.SetTransparencySortAxis(Vector3f(1.0f, 0.0f, 0.0f));
    RenderLoopContext& context = MakeContext(camera);

    camera.SetUseGraphicsSettingsSort(true);
    context.SetupSortParameters(0, false);
    EXPECT_EQ(context.transparencySortMode, 3);
    EXPECT_EQ(context.transparencySortAxis, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(context.cameraPosition, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(context.viewMatrix, camera.GetWorldToCameraMatrix());
    EXPECT_EQ(context.renderRectangle.width, kScreenWidth);
    EXPECT_EQ(context.cameraType, camera.GetCameraType());

    camera.SetUseGraphicsSettingsSort(false);
    context.SetupSortParameters(0, true);
    EXPECT_EQ(context.transparencySortMode, 2);
    EXPECT_EQ(context.transparencySortAxis, Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(context.replacementActive);

    // Mode 0 does not reach the context as 0: it is resolved to 1 or 2. The camera's own mode is
    // the one read here, because the graphics settings were switched off above.
    camera.SetTransparencySortMode(0);
    context.SetupSortParameters(0, false);
    EXPECT_EQ(context.transparencySortMode, 1) << "perspective";
    camera.SetOrthographic(true);
    context.SetupSortParameters(0, false);
    EXPECT_EQ(context.transparencySortMode, 2) << "orthographic";
}

TEST_F(RenderLoopContextTest, SortDistanceByMode)
{
    // The camera at (0, 0, -5) looks along +z: view-space z of (0, 0, 0) is -5, of (3, 4, 5) -10.
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -5.0f));
    RenderLoopContext& context = MakeContext(camera);
    camera.SetUseGraphicsSettingsSort(false);
    camera.SetTransparencySortAxis(Vector3f(0.0f, 1.0f, 0.0f));
    struct Case
    {
        int32_t mode;
        Vector3f point;
        float bias;
        float sortDistance;
        float cameraDepth;
    };
    // Mode 1 gives the negated square of distance plus bias: 5 + 1 = 6 gives -36. Mode 2 subtracts
    // the bias from the view-space z: -5 - 0.5 = -5.5. Mode 3 measures along the sort axis: y is
    // 4, so -(4 + 1) = -5. The camera depth follows neither mode nor bias.
    const Case cases[] = {
        {1, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, -25.0f, -5.0f},
        {1, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, -36.0f, -5.0f},
        // sqrt(25) - 7 < 0: the squared value is negated.
        {1, Vector3f(0.0f, 0.0f, 0.0f), -7.0f, 4.0f, -5.0f},
        {2, Vector3f(0.0f, 0.0f, 0.0f), 0.5f, -5.5f, -5.0f},
        {2, Vector3f(3.0f, 4.0f, 5.0f), 0.0f, -10.0f, -10.0f},
        {3, Vector3f(3.0f, 4.0f, 5.0f), 1.0f, -5.0f, -10.0f},
    };
    for (const Case& c : cases)
    {
        camera.SetTransparencySortMode(c.mode);
        context.SetupSortParameters(0, false);
        const SortDistance result = CalculateSortDistance(context, c.point, c.bias);
        EXPECT_NEAR(result.sortDistance, c.sortDistance, 1e-5f) << c.mode << " " << c.bias;
        EXPECT_NEAR(result.cameraDepth, c.cameraDepth, 1e-5f) << c.mode << " " << c.bias;
    }
}
} // namespace
