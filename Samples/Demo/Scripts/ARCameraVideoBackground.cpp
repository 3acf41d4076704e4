/*
 * Draws the camera image behind the scene from two native textures, luma and chroma. Frame updates
 * only store the display transform; OnPreRender reads the texture handles, has PointTexturesAt
 * bring the material up to date, and gives the handles back. The command buffer is recorded and
 * attached once, on the first frame that has both handles, and later frames reach the screen
 * through the material it blits with. OnDestroy detaches the buffer and ends the subscription.
 */
#include "Samples/Demo/Scripts/ARCameraVideoBackground.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
namespace
{
// The engine's one-channel and two-channel 8-bit formats, bilinear filtering, repeat wrapping.
constexpr int32_t kLumaFormat = 63;
constexpr int32_t kChromaFormat = 62;
constexpr int32_t kBilinear = 1;
constexpr int32_t kRepeat = 0;

// The material's three properties, which the background shader reads.
TorvicString* LumaName() { return ScriptText("_textureY"); }
TorvicString* ChromaName() { return ScriptText("_textureCbCr"); }
TorvicString* DisplayTransformName() { return ScriptText("_DisplayTransform"); }

// An engine texture of the size over the native texture, bound to the material's property.
Texture2D* WrapPlane(const Resolution& size, int32_t format, void* handle, Material* material, TorvicString* name)
{
    // The two false arguments ask for no mipmaps and for a texture not marked as linear.
    Texture2D* texture =
        Texture2D::WrapNativeTexture(size.width, size.height, static_cast<TextureFormat>(format), false, false, handle);
    texture->set_filterMode(static_cast<FilterMode>(kBilinear));
    texture->set_wrapMode(static_cast<TextureWrapMode>(kRepeat));
    // The material is bound to the engine texture, not to the native handle, so later frames can
    // swap the handle without binding again.
    NotNull(material)->SetTexture(name, texture);
    return texture;
}
} // namespace

void CameraVideoBackground::Start()
{
    m_FrameHandler = HandlerOn<ARFrameUpdate, &CameraVideoBackground::UpdateFrame>(this);
    ArSessionInterface::add_ARFrameUpdatedEvent(m_FrameHandler);
    // Makes the first frame with both handles record and attach a buffer.
    m_CommandBufferInitialized = false;
}

void CameraVideoBackground::UpdateFrame(VorunARCamera camera)
{
    // Only stored here. The material gets the matrix in the next OnPreRender, so if several
    // updates come in between, the last one counts.
    const ArMatrix& display = camera.displayMatrix;
    m_DisplayTransform.SetColumn(0, display.c0);
    m_DisplayTransform.SetColumn(1, display.c1);
    m_DisplayTransform.SetColumn(2, display.c2);
    m_DisplayTransform.SetColumn(3, display.c3);
}

void CameraVideoBackground::InitializeCommandBuffer()
{
    m_VideoCommandBuffer = NewObject<Rendering::CommandBuffer>();
    m_VideoCommandBuffer->Construct();
    Rendering::RenderTargetIdentifier target{};
    target.Construct(static_cast<Rendering::BuiltinRenderTextureType>(1));
    // There is no source texture: the material reads both planes from its own properties. The blit
    // is recorded with the material set at this moment, so the material has to be assigned before
    // the first frame with both handles.
    m_VideoCommandBuffer->Blit(nullptr, target, m_BackgroundMaterial);
    NotNull(GetComponent<Camera>())
        ->AddCommandBuffer(static_cast<Rendering::CameraEvent>(kBackgroundCameraEvent), m_VideoCommandBuffer);
    // Set last, so an exception while the buffer is made or attached leaves the flag false and the
    // next frame tries again.
    m_CommandBufferInitialized = true;
}

void CameraVideoBackground::OnPreRender()
{
    // Checked before the handles are read, so an exception here leaves no holds to give back.
    NotNull(ArSessionInterface::get_Instance());
    const VorunARTextureHandles handles = ArSessionInterface::ReadTextureHandles();
    // The holds of this frame's handles go back once the engine textures point at them (the bridge
    // keeps its own until the next frame's textures replace them), also when a managed exception
    // leaves on the way.
    try
    {
        PointTexturesAt(handles);
    }
    catch (const TorvicManagedException&)
    {
        // Releasing here and in the normal path below gives each frame's handles back exactly
        // once.
        ArSessionInterface::ReleaseTextureHandles(handles);
        throw;
    }
    ArSessionInterface::ReleaseTextureHandles(handles);
}

void CameraVideoBackground::PointTexturesAt(VorunARTextureHandles handles)
{
    // With either plane missing, nothing is made or changed for this frame. The caller still
    // releases the handles, including the one that may be present.
    if (handles.textureY == nullptr || handles.textureCbCr == nullptr)
        return;
    if (!m_CommandBufferInitialized)
        InitializeCommandBuffer();
    const Resolution size = Screen::get_currentResolution();
    // The test fails for a null reference and also for a texture whose engine object is destroyed,
    // so both cases lead to a new texture. The screen size matters only when a texture is made
    // here.
    if (!Object::op_Implicit(m_VideoTextureY))
        m_VideoTextureY = WrapPlane(size, kLumaFormat, handles.textureY, m_BackgroundMaterial, LumaName());
    if (!Object::op_Implicit(m_VideoTextureCbCr))
        m_VideoTextureCbCr = WrapPlane(size, kChromaFormat, handles.textureCbCr, m_BackgroundMaterial, ChromaName());
    // Runs on every complete frame, also right after wrapping, since the native texture can differ
    // from one frame to the next.
    m_VideoTextureY->UpdateExternalTexture(handles.textureY);
    m_VideoTextureCbCr->UpdateExternalTexture(handles.textureCbCr);
    NotNull(m_BackgroundMaterial)->SetMatrix(DisplayTransformName(), m_DisplayTransform);
}

void CameraVideoBackground::OnDestroy()
{
    // The buffer pointer decides: it is null when no frame ever had both handles, and then the
    // camera is not looked up either.
    if (m_VideoCommandBuffer != nullptr)
        NotNull(GetComponent<Camera>())
            ->RemoveCommandBuffer(static_cast<Rendering::CameraEvent>(kBackgroundCameraEvent), m_VideoCommandBuffer);
    ArSessionInterface::remove_ARFrameUpdatedEvent(m_FrameHandler);
    m_CommandBufferInitialized = false;
}

TORVIC_CLASS(kDemoScriptAssembly, CameraVideoBackground, MonoBehaviour, "VorunEngine.AR", "CameraVideoBackground",
             kTorvicTypePublic)
{
    using T = CameraVideoBackground;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    // State that Start and the frames rebuild, so it is kept out of serialization. The material is
    // private too, but its SerializeField attribute lets the scene store it.
    constexpr uint16_t kRuntimeOnly = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_BackgroundMaterial", &T::m_BackgroundMaterial, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_VideoCommandBuffer", &T::m_VideoCommandBuffer, kRuntimeOnly);
    Field("m_VideoTextureY", &T::m_VideoTextureY, kRuntimeOnly);
    Field("m_VideoTextureCbCr", &T::m_VideoTextureCbCr, kRuntimeOnly);
    Field("m_DisplayTransform", &T::m_DisplayTransform, kRuntimeOnly);
    Field("m_CommandBufferInitialized", &T::m_CommandBufferInitialized, kRuntimeOnly);
    Field("m_FrameHandler", &T::m_FrameHandler, kRuntimeOnly);
    Method<&T::get_backgroundMaterial>("get_backgroundMaterial", kAccessor);
    Method<&T::set_backgroundMaterial>("set_backgroundMaterial", kAccessor);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::UpdateFrame>("UpdateFrame", kTorvicMethodPrivate);
    Method<&T::InitializeCommandBuffer>("InitializeCommandBuffer", kTorvicMethodPrivate);
    Method<&T::OnPreRender>("OnPreRender", kTorvicMethodPrivate);
    Method<&T::PointTexturesAt>("PointTexturesAt", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
