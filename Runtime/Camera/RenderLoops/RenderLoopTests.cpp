/*
 * Checks which rendering path a camera ends up with, given its own request, the tier's setting,
 * its projection and the device's abilities.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"

namespace
{
using RenderLoopDispatchTest = RenderLoopTest;

// A deferred request falls back to forward when the projection is orthographic or oblique, or when
// the device lacks that kind of deferred rendering. Vertex-lit and forward requests pass through
// whatever the projection.
TEST_F(RenderLoopDispatchTest, DeferredPathsNeedTheDeviceAndAPlainPerspectiveProjection)
{
    Camera& camera = MakeCamera();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Used by the case that requests -1, which takes the tier's path and so expects deferred
    // lighting.
    Tier().renderingPath = 2;
    struct Case
    {
        int32_t requested;
        bool orthographic;
        bool oblique;
        bool lighting;
        bool shading;
        RenderingPath expected;
    };
    const Case cases[] = {
        {3, false, false, true, true, kRenderPathDeferredShading},
        {3, true, false, true, true, kRenderPathForward},
        {3, false, true, true, true, kRenderPathForward},
        {3, false, false, true, false, kRenderPathForward},
        {2, false, false, true, true, kRenderPathDeferredLighting},
        {2, false, false, false, true, kRenderPathForward},
        {2, true, false, true, true, kRenderPathForward},
        {-1, false, false, true, true, kRenderPathDeferredLighting},
        {0, true, true, false, false, kRenderPathVertexLit},
        {1, true, true, true, true, kRenderPathForward},
    };
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.requested);
        camera.SetOrthographic(c.orthographic);
        // One camera serves all cases, so a skewed projection must be reset before the next case.
        if (c.oblique)
        {
            Matrix4x4f projection = camera.GetProjectionMatrix();
            // This element is zero in a plain perspective matrix.
            projection.Get(2, 1) = 0.25f;
            camera.SetProjectionMatrix(projection);
        }
        else
            camera.ResetProjectionMatrix();
        caps.supportsDeferredLighting = c.lighting;
        caps.supportsDeferredShading = c.shading;
        EXPECT_EQ(camera.CalculateRenderingPath(), c.expected)
            << c.requested << " ortho " << c.orthographic << " oblique " << c.oblique;
    }
}
} // namespace
