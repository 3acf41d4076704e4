#pragma once
// VorunEngine.AR.CameraVideoBackground, on the camera: draws the captured image behind the scene.
// Each frame it wraps the bridge's luma and chroma textures as engine textures of the screen's
// size, gives them and the latest display transform to its material, and a command buffer attached
// at camera event 10 blits the material over the target before the opaque geometry. The texture
// handles come with one hold each, given back once the engine textures point at them. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct CameraVideoBackground : MonoBehaviour
{
    // The camera event the buffer is attached at: before the forward opaque geometry.
    static constexpr int32_t kBackgroundCameraEvent = 10;

    Material* m_BackgroundMaterial;
    Rendering::CommandBuffer* m_VideoCommandBuffer;
    Texture2D* m_VideoTextureY;
    Texture2D* m_VideoTextureCbCr;
    Matrix4x4 m_DisplayTransform;
    bool m_CommandBufferInitialized;
    // The subscribed handler, kept so OnDestroy removes this very one.
    ARFrameUpdate* m_FrameHandler;

    Material* get_backgroundMaterial() { return m_BackgroundMaterial; }
    void set_backgroundMaterial(Material* material) { m_BackgroundMaterial = material; }

    void Start();
    void UpdateFrame(VorunARCamera camera);
    void InitializeCommandBuffer();
    void OnPreRender();
    // The set-up, the textures re-pointed and the matrix, for a frame with both handles.
    void PointTexturesAt(VorunARTextureHandles handles);
    // Without a buffer there is nothing to remove; the handler goes in any case.
    void OnDestroy();
};
} // namespace Managed::VorunEngine::AR
