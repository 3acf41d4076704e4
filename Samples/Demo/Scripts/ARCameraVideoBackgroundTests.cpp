// The camera's video background over the stand-in scene, stand-ins of the engine's texture,
// material, screen, command-buffer and camera calls, and the recording native side.
#include "Samples/Demo/Scripts/ARCameraVideoBackground.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// One texture made through CreateTexture, with everything done to it since. pointedAt gains an
// entry for each external update, in call order.
struct WrappedTexture
{
    Texture2D* texture;
    int32_t width, height, format;
    bool mipmap, linear;
    void* native;
    // -1 marks a setting that was never made; the expected values are 1 and 0.
    int32_t filter = -1, wrap = -1;
    std::vector<void*> pointedAt;
};

// What the engine side of the stand-in calls saw.
struct EngineStandIn
{
    // The screen size the textures are expected to take over.
    Resolution screen{640, 960, 60};
    std::vector<WrappedTexture> textures;
    // (property, value) of each texture set on a material, and each matrix.
    std::vector<std::pair<std::string, Texture*>> materialTextures;
    std::vector<std::pair<std::string, Matrix4x4>> materialMatrices;
    int buffersMade = 0;
    // Each blit: (source, target type, material, pass).
    std::vector<std::tuple<Texture*, int32_t, Material*, int32_t>> blits;
    // ('+' or '-', camera, event, buffer) for each add and removal.
    std::vector<std::tuple<char, Camera*, int32_t, Rendering::CommandBuffer*>> attachments;
};
// Shared by the free functions below, which are installed as plain function pointers and so cannot
// carry state of their own. SetUp replaces it with a fresh one.
EngineStandIn g_Engine;
// Only the addresses of these two are used, as non-null native pointers; their values are not
// read.
int g_NativeObject = 0;
int g_NativeBuffer = 0;

// Finds the record of a texture by its managed pointer, or null for one that CreateTexture did not
// make. The callers below use the result unchecked, so they work only on recorded textures.
WrappedTexture* Wrapped(Texture* texture)
{
    for (WrappedTexture& each : g_Engine.textures)
        if (each.texture == texture)
            return &each;
    return nullptr;
}

bool CreateTexture(Texture2D* mono, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                   void* native)
{
    // A non-null native pointer makes the texture count as alive. Without it the background would
    // take the texture for destroyed and wrap a new one on every frame.
    mono->m_CachedPtr = &g_NativeObject;
    g_Engine.textures.push_back({mono, width, height, format, mipmap, linear, native, -1, -1, {}});
    return true;
}
void SetFilter(Texture* texture, int32_t value) { Wrapped(texture)->filter = value; }
void SetWrap(Texture* texture, int32_t value) { Wrapped(texture)->wrap = value; }
void UpdateExternal(Texture2D* texture, void* native) { Wrapped(texture)->pointedAt.push_back(native); }
std::vector<std::string> g_PropertyNames;
// The id is the index of the name in the list. A name asked for twice gets two ids, and both lead
// back to the same text.
int32_t PropertyToID(TorvicString* name)
{
    g_PropertyNames.push_back(TorvicStringToUtf8(name));
    return static_cast<int32_t>(g_PropertyNames.size() - 1);
}
void SetTexture(Material*, int32_t name, Texture* value)
{
    // The id is turned back into the property name, so the tests can compare names. at() throws on
    // an id that was never handed out.
    g_Engine.materialTextures.emplace_back(g_PropertyNames.at(size_t(name)), value);
}
void SetMatrix(Material*, int32_t name, Matrix4x4* value)
{
    // The matrix is copied, because the pointer need not stay valid after the call.
    g_Engine.materialMatrices.emplace_back(g_PropertyNames.at(size_t(name)), *value);
}
void CurrentResolution(Resolution* value) { *value = g_Engine.screen; }
// Counts the buffers made, which shows whether the set-up ran more than once.
void* InitBuffer(Rendering::CommandBuffer*)
{
    ++g_Engine.buffersMade;
    return &g_NativeBuffer;
}
// Nothing to free: the native buffer is the address of a global.
void ReleaseBuffer(Rendering::CommandBuffer*) {}
void Blit(Rendering::CommandBuffer*, Texture* source, Rendering::RenderTargetIdentifier* target, Material* material,
          int32_t pass, Vector2*, Vector2*)
{
    // The target is reduced to its type, and the two vectors are left out of the record.
    g_Engine.blits.emplace_back(source, static_cast<int32_t>(target->m_Type), material, pass);
}
void AddBuffer(Camera* camera, int32_t event, Rendering::CommandBuffer* buffer)
{
    g_Engine.attachments.emplace_back('+', camera, event, buffer);
}
void RemoveBuffer(Camera* camera, int32_t event, Rendering::CommandBuffer* buffer)
{
    g_Engine.attachments.emplace_back('-', camera, event, buffer);
}

// Two textures for each plane, so that consecutive frames can offer different handles. Only their
// addresses matter.
int g_Luma[2];
int g_Chroma[2];

class ARCameraVideoBackgroundTest : public ::testing::Test
{
  protected:
    // Also called by hand from the last test to start afresh, so it has to reset all the state the
    // tests look at: the engine record, the property names and the static frame event.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Texture2D::Internal_CreateImpl(VorunEngine.Texture2D,System.Int32,System.Int32,VorunEngine."
             "TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
             reinterpret_cast<const void*>(&CreateTexture)},
            {"VorunEngine.Texture::set_filterMode(VorunEngine.FilterMode)", reinterpret_cast<const void*>(&SetFilter)},
            {"VorunEngine.Texture::set_wrapMode(VorunEngine.TextureWrapMode)", reinterpret_cast<const void*>(&SetWrap)},
            {"VorunEngine.Texture2D::UpdateExternalTexture(System.IntPtr)",
             reinterpret_cast<const void*>(&UpdateExternal)},
            {"VorunEngine.Shader::PropertyToID(System.String)", reinterpret_cast<const void*>(&PropertyToID)},
            {"VorunEngine.Material::SetTextureImpl(System.Int32,VorunEngine.Texture)",
             reinterpret_cast<const void*>(&SetTexture)},
            {"VorunEngine.Material::SetMatrixImpl_Injected(System.Int32,VorunEngine.Matrix4x4&)",
             reinterpret_cast<const void*>(&SetMatrix)},
            {"VorunEngine.Screen::get_currentResolution_Injected(VorunEngine.Resolution&)",
             reinterpret_cast<const void*>(&CurrentResolution)},
            {"VorunEngine.Rendering.CommandBuffer::InitBuffer(VorunEngine.Rendering.CommandBuffer)",
             reinterpret_cast<const void*>(&InitBuffer)},
            {"VorunEngine.Rendering.CommandBuffer::ReleaseBuffer()", reinterpret_cast<const void*>(&ReleaseBuffer)},
            {"VorunEngine.Rendering.CommandBuffer::INTERNAL_CALL_Blit_Texture(VorunEngine.Rendering.CommandBuffer,"
             "VorunEngine.Texture,VorunEngine.Rendering.RenderTargetIdentifier&,VorunEngine.Material,System.Int32,"
             "VorunEngine.Vector2&,VorunEngine.Vector2&)",
             reinterpret_cast<const void*>(&Blit)},
            {"VorunEngine.Camera::AddCommandBufferImpl(VorunEngine.Rendering.CameraEvent,VorunEngine.Rendering."
             "CommandBuffer)",
             reinterpret_cast<const void*>(&AddBuffer)},
            {"VorunEngine.Camera::RemoveCommandBufferImpl(VorunEngine.Rendering.CameraEvent,VorunEngine.Rendering."
             "CommandBuffer)",
             reinterpret_cast<const void*>(&RemoveBuffer)},
        });
        SceneStandIn::Install();
        g_Engine = EngineStandIn{};
        g_PropertyNames.clear();
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        // The camera and the background share one object, since the background looks for its
        // Camera with GetComponent on itself.
        GameObject* owner = SceneStandIn::Get().Make("camera");
        m_Camera = reinterpret_cast<Camera*>(SceneStandIn::Get().Attach(owner, TorvicClassOf<Camera>()));
        m_Background = reinterpret_cast<CameraVideoBackground*>(
            SceneStandIn::Get().Attach(owner, TorvicClassOf<CameraVideoBackground>()));
        m_Material = NewManaged<Material>();
        // The material comes before any frame, because the first complete frame binds textures to
        // it and records it in the blit.
        m_Background->set_backgroundMaterial(m_Material);
        // Called directly by the fixture, so every test begins with the frame handler already
        // subscribed.
        m_Background->Start();
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
    // Even frames get entry 0 of both planes and odd frames entry 1, so frame 99 gets entry 1.
    void GiveTextures(int frame) { Bridge().textures = {&g_Luma[frame & 1], &g_Chroma[frame & 1]}; }

    Camera* m_Camera = nullptr;
    CameraVideoBackground* m_Background = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(ARCameraVideoBackgroundTest, NothingIsMadeOrAttachedUntilBothHandlesComeAndEveryHoldGoesBack)
{
    // No handles, luma alone and chroma alone: the three ways a frame can be incomplete.
    const VorunARTextureHandles partial[] = {{}, {&g_Luma[0], nullptr}, {nullptr, &g_Chroma[0]}};
    for (const VorunARTextureHandles& handles : partial)
    {
        Bridge().textures = handles;
        m_Background->OnPreRender();
    }
    EXPECT_EQ(g_Engine.buffersMade, 0);
    EXPECT_TRUE(g_Engine.attachments.empty());
    EXPECT_TRUE(g_Engine.textures.empty());
    EXPECT_EQ(Bridge().textureHolds, 0);
    // One release for each of the three frames, even though none of them got as far as the
    // textures.
    EXPECT_EQ(Bridge().textureReleases, 3);
}

TEST_F(ARCameraVideoBackgroundTest, TheFirstFrameWithHandlesAttachesOneBlitAndLaterFramesOnlyRepointTheTextures)
{
    for (int frame = 0; frame < 100; ++frame)
    {
        GiveTextures(frame);
        m_Background->OnPreRender();
    }
    EXPECT_EQ(Bridge().textureHolds, 0) << "every frame's holds are given back";
    EXPECT_EQ(g_Engine.buffersMade, 1);
    using Blit = std::tuple<Texture*, int32_t, Material*, int32_t>;
    // One blit in 100 frames: no source, target type 1, the background's material and pass -1.
    EXPECT_EQ(g_Engine.blits, (std::vector<Blit>{{nullptr, 1, m_Material, -1}}));
    ASSERT_EQ(g_Engine.attachments.size(), 1u);
    EXPECT_EQ(std::get<0>(g_Engine.attachments[0]), '+');
    EXPECT_EQ(std::get<1>(g_Engine.attachments[0]), m_Camera);
    EXPECT_EQ(std::get<2>(g_Engine.attachments[0]), 10);
    // The attached buffer must be the one kept in the field, since OnDestroy removes it by that
    // reference.
    EXPECT_EQ(std::get<3>(g_Engine.attachments[0]), m_Background->m_VideoCommandBuffer);

    // Two external textures of the screen's size (not the image's), bound once and re-pointed at
    // every frame's handle.
    ASSERT_EQ(g_Engine.textures.size(), 2u);
    const struct
    {
        int32_t format;
        const char* property;
        int* handles;
    } planes[] = {{63, "_textureY", g_Luma}, {62, "_textureCbCr", g_Chroma}};
    for (size_t i = 0; i < 2; ++i)
    {
        const WrappedTexture& texture = g_Engine.textures[i];
        SCOPED_TRACE(planes[i].property);
        // Filter 1 and wrap 0 are the bilinear and repeat values the background sets.
        EXPECT_EQ(std::vector<int32_t>({texture.width, texture.height, texture.format, texture.filter, texture.wrap}),
                  std::vector<int32_t>({640, 960, planes[i].format, 1, 0}));
        EXPECT_FALSE(texture.mipmap);
        EXPECT_FALSE(texture.linear);
        // The texture was made on frame 0, so it was wrapped over entry 0.
        EXPECT_EQ(texture.native, &planes[i].handles[0]);
        // The first frame also updates the texture it has just wrapped, which makes 100 updates
        // and not 99.
        ASSERT_EQ(texture.pointedAt.size(), 100u);
        // Frame 98 is even and frame 99 odd, so the last two updates carry different handles.
        EXPECT_EQ(texture.pointedAt[98], &planes[i].handles[0]);
        EXPECT_EQ(texture.pointedAt[99], &planes[i].handles[1]);
        // Comparing by position relies on luma being wrapped and bound before chroma.
        EXPECT_EQ(g_Engine.materialTextures[i],
                  (std::pair<std::string, Texture*>{planes[i].property, texture.texture}));
    }
    EXPECT_EQ(g_Engine.materialTextures.size(), 2u);
    // Unlike the textures, the matrix is given to the material again on every frame.
    EXPECT_EQ(g_Engine.materialMatrices.size(), 100u);
}

TEST_F(ARCameraVideoBackgroundTest, TheMaterialTakesTheLatestFramesDisplayMatrixColumnByColumn)
{
    VorunARCamera camera{};
    // The columns differ from the rows here, so a transposed copy would fail: row 1 of column 0 is
    // -1, while row 0 of column 1 is 0.84375.
    camera.displayMatrix.c0 = Vector4{0, -1, 1, 0};
    camera.displayMatrix.c1 = Vector4{0.84375f, 0, 0.078125f, 0};
    camera.displayMatrix.c2 = Vector4{0, 0, 1, 0};
    camera.displayMatrix.c3 = Vector4{0, 0, 0, 1};
    ASSERT_NE(ArSessionInterface::ARFrameUpdatedEvent, nullptr) << "Start subscribes the frame handler";
    // The update only stores the matrix; the material gets it in OnPreRender below, which needs
    // both handles to go that far.
    ArSessionInterface::ARFrameUpdatedEvent->Invoke(camera);
    GiveTextures(0);
    m_Background->OnPreRender();
    ASSERT_EQ(g_Engine.materialMatrices.size(), 1u);
    const auto& [name, matrix] = g_Engine.materialMatrices[0];
    EXPECT_EQ(name, "_DisplayTransform");
    // Named by row, then column: the first three are column 0 from the top, the next three column
    // 1, and the last is the corner of column 3.
    EXPECT_EQ(std::vector<float>({matrix.e00, matrix.e10, matrix.e20, matrix.e01, matrix.e11, matrix.e21, matrix.e33}),
              std::vector<float>({0, -1, 1, 0.84375f, 0, 0.078125f, 1}));
}

TEST_F(ARCameraVideoBackgroundTest, ADestroyedTextureIsWrappedAgainOverTheCurrentHandle)
{
    GiveTextures(0);
    m_Background->OnPreRender();
    // Clearing the native pointer imitates a destroyed engine texture: the managed reference stays
    // non-null but no longer counts as alive.
    m_Background->m_VideoTextureY->m_CachedPtr = nullptr;
    GiveTextures(1);
    m_Background->OnPreRender();
    // Two textures from the first frame and one new luma texture; the chroma texture was still
    // alive and is kept.
    ASSERT_EQ(g_Engine.textures.size(), 3u);
    EXPECT_EQ(g_Engine.textures[2].format, 63);
    // Wrapped over the second frame's luma handle, not the one the lost texture had.
    EXPECT_EQ(g_Engine.textures[2].native, &g_Luma[1]);
    // Losing a texture does not repeat the command buffer set-up.
    EXPECT_EQ(g_Engine.buffersMade, 1);
}

TEST_F(ARCameraVideoBackgroundTest, OnDestroyRemovesTheBufferWhenThereIsOneAndAlwaysUnsubscribes)
{
    for (bool attached : {false, true})
    {
        SCOPED_TRACE(attached ? "after a frame with handles" : "before any handles");
        // Gives each round a new background and an empty record, so the second round does not see
        // the first one's calls.
        SetUp();
        if (attached)
        {
            GiveTextures(0);
            m_Background->OnPreRender();
        }
        // Null in the round without handles, where the buffer was never made.
        Rendering::CommandBuffer* buffer = m_Background->m_VideoCommandBuffer;
        m_Background->OnDestroy();
        EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr);
        EXPECT_FALSE(m_Background->m_CommandBufferInitialized);
        if (!attached)
        {
            // Neither an add nor a removal: without a buffer the camera is left alone.
            EXPECT_TRUE(g_Engine.attachments.empty());
            continue;
        }
        ASSERT_EQ(g_Engine.attachments.size(), 2u);
        // The removal has to name the same camera, event and buffer as the add.
        EXPECT_EQ(g_Engine.attachments[1],
                  (std::tuple<char, Camera*, int32_t, Rendering::CommandBuffer*>{'-', m_Camera, 10, buffer}));
    }
}
} // namespace
