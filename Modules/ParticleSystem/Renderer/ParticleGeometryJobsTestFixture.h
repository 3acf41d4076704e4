/*
 * Takes hand-made particles through both halves of their drawing and lets a test read what reached
 * the device. MakeSystem fills a particle store, Schedule runs the main-thread half for a list of
 * systems with the fixture's camera, and Draw fills a render node per system and passes them to
 * one batch draw callback. The halves meet in the renderers' render data, so Schedule comes before
 * Draw, and changes to a store, a module or the camera come before Schedule.
 */
#pragma once
// The particle geometry job tests' fixture: particle systems with their renderers over the
// recording device, their render nodes filled and drawn in one batch.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodeDrawing.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kChannels = 0x1B;

class ParticleGeometryJobsTest : public testing::Test
{
  protected:
    // Declared first and so destroyed last: the queue and the objects go while the device still
    // exists.
    ScopedMainRecordingDevice device;
    RendererTestObjects objects;
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    ParticleCameraRecord camera;

    ParticleGeometryJobsTest()
    {
        Matrix4x4f view;
        view.SetIdentity();
        // The identity view puts the camera at the origin looking down -z, so MakeSystem's
        // particles at z = -10 lie in front of it. A test that needs another camera replaces the
        // record before Schedule.
        camera = MakeParticleCameraRecord(view, 60.0f, false, 0.0f, Vector3f(0, 0, 0));
        CreateSpriteMaskStencilStates();
    }
    ~ParticleGeometryJobsTest() override
    {
        // A test may return with jobs still scheduled; they end here, before the members they work
        // with are destroyed.
        GetGfxDevice().EndAllGeometryJobs();
        ClearSpriteMaskStencilStates();
    }

    // Plain pointers that own nothing: a copy names the same system, and the pointers dangle once
    // a test destroys it.
    struct System
    {
        ParticleSystem* system;
        ParticleSystemRenderer* renderer;
    };

    // A system of `count` particles at (i, 0, -10) of size 1 and colour (i, 2, 3, 255).
    System MakeSystem(size_t count)
    {
        GameObject& gameObject = objects.MakeGameObject("particles");
        ParticleSystem& system = objects.Add<ParticleSystem>(gameObject);
        ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
        ParticleStore& store = system.GetParticles();
        store.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const float position[3] = {float(i), 0.0f, -10.0f};
            for (int axis = 0; axis < 3; ++axis)
            {
                store.position[axis][i] = position[axis];
                store.velocity[axis][i] = 0.0f;
                store.animatedVelocity[axis][i] = 0.0f;
            }
            store.rotation[2][i] = 0.0f;
            store.size[0][i] = 1.0f;
            // Ages are in percent, so this is half a percent of the lifetime; its middle would be
            // 50.
            store.agePercent[i] = 0.5f;
            store.randomSeed[i] = uint32_t(i);
            // The index in the red channel tells whose vertex a test reads. It wraps: particle 256
            // has red 0 again.
            store.color[i] = ColorRGBA32(uint8_t(i), 2, 3, 255);
        }
        return {&system, &renderer};
    }

    // Three vertices along x with texture coordinates (0, 0), (1, 0), (1, 1) when asked, one
    // triangle.
    Mesh& MakeTriangleMesh(bool textured)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0.25f, 0, 0), Vector3f(0.5f, 0, 0)};
        mesh.SetVertices(positions, 3);
        // Texture coordinates widen the output too: a mesh job writes 16 bytes per vertex without
        // them and 24 with them.
        if (textured)
        {
            const float uvs[6] = {0, 0, 1, 0, 1, 1};
            mesh.SetUV(0, uvs, 2, 3);
        }
        mesh.SetSubMeshCount(1, false);
        const uint16_t triangle[3] = {0, 2, 1};
        mesh.SetIndices(triangle, 3, 0, 0, 0, 0);
        return mesh;
    }

    // A 64 x 32 texture and the sprites of its rectangles, listed in a texture sheet.
    Texture2D& ListSprites(UVModule& uv, const std::vector<Rectf>& rects)
    {
        Texture2D& texture = objects.MakeObject<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(64, 32, kTexFormatRGBA32, 0, 1, -1, 0));
        // Emptied first, so the sprites become frames 0, 1 and on in the order of the rectangles.
        // Those are in texels: on this 64 x 32 texture (32, 16, 32, 16) covers u and v from 0.5 to
        // 1.
        uv.sprites.resize_uninitialized(0);
        for (const Rectf& rect : rects)
        {
            Sprite& sprite = objects.MakeObject<Sprite>();
            sprite.GetWritableRenderData().texture = texture.GetInstanceID();
            sprite.GetWritableRenderData().textureRect = rect;
            uv.sprites.push_back(SpriteData{sprite.GetInstanceID()});
        }
        return texture;
    }

    void Schedule(const std::vector<System>& systems)
    {
        std::vector<BaseRenderer*> renderers;
        for (const System& s : systems)
            renderers.push_back(static_cast<Renderer*>(s.renderer));
        ScheduleParticleGeometryJobs(renderers.data(), int32_t(renderers.size()), camera);
    }

    // Draws the systems' nodes as one run, each with the material slots, and returns what reached
    // the device.
    std::vector<RecordingDynamicVBO::DrawnChunk> Draw(const std::vector<System>& systems,
                                                      const std::vector<uint32_t>& slots = {0})
    {
        std::vector<BatchItem> items;
        for (const System& s : systems)
        {
            const uint32_t node = uint32_t(s.renderer->FillRenderNode(queue));
            for (uint32_t slot : slots)
                items.push_back(BatchItem{node, slot});
        }
        RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
        // The record is emptied first and returned as a copy, so the caller gets this call's draws
        // alone and may keep them past a later Draw.
        vbo.drawn.clear();
        // Both lists need at least one entry: the first item is read unchecked, and its node's
        // callback draws the whole batch, the other systems' items included.
        const RenderNode& first = queue.GetNode(items[0].nodeIndex);
        const RenderNodeBatch batch{items.data(), uint32_t(items.size()), nullptr};
        first.batchDrawCallback(queue, batch, kChannels);
        return vbo.drawn;
    }
};
