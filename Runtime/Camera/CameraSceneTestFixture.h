/*
 * Puts test renderers straight into the global renderer scene and turns culling results back into
 * renderer pointers. SetUp runs the runtime initialisation only when no scene exists, and TearDown
 * undoes just that, after the renderers have left the scene and before the camera fixture goes.
 */
#pragma once
// Cameras (as in CameraTest) over a renderer scene with test renderers: each renderer is a unit
// box on a layer, removed from the scene after the test.
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/CullingTestFixture.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <memory>
#include <vector>

class CameraSceneTest : public CameraTest
{
  protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (GetRendererScenePtr() == nullptr)
        {
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
            m_MadeScene = true;
        }
        ASSERT_NE(GetRendererScenePtr(), nullptr);
    }
    void TearDown() override
    {
        RendererScene& scene = GetRendererScene();
        // Newest first, and before the vector is cleared, because the scene refers to renderers
        // this fixture owns.
        for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            scene.RemoveRenderer((*it)->GetSceneHandle());
        m_Renderers.clear();
        if (m_MadeScene)
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        CameraTest::TearDown();
    }

    // A renderer on `layer` with a unit box at `center`; the fixture's camera sees +z.
    const BaseRenderer* AddRenderer(int32_t layer, const Vector3f& center)
    {
        RendererScene& scene = GetRendererScene();
        m_Renderers.push_back(std::make_unique<CullingTest::TestRenderer>());
        CullingTest::TestRenderer& renderer = *m_Renderers.back();
        const int32_t handle = scene.AddRenderer(renderer);
        // TearDown finds the renderer's place in the scene through this handle.
        renderer.SetSceneHandle(handle);
        // The handle indexes the node and bounds arrays alike.
        scene.GetNodes()[handle].layer = layer;
        scene.GetBounds()[handle] = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        return &renderer;
    }

    // Indices are positions within their own list's nodes, so the result is grouped by list, not
    // by the order of adding.
    static std::vector<const BaseRenderer*> Visible(const CullResults& results)
    {
        std::vector<const BaseRenderer*> visible;
        for (int32_t j = 0; j < kRendererListCount; ++j)
        {
            const SceneNode* nodes = results.sceneCullingParameters.renderers[j].nodes;
            for (int32_t i = 0; i < results.visible[j].size; ++i)
                visible.push_back(nodes[results.visible[j].indices[i]].renderer);
        }
        return visible;
    }

    std::vector<std::unique_ptr<CullingTest::TestRenderer>> m_Renderers;
    bool m_MadeScene = false;
};
