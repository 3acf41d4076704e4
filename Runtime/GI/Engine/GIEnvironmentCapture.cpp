/*
 * Turns the environment's light into six cube faces of linear RGBA floats, and into a 128-bit hash
 * of the settings that light comes from. CaptureGIEnvironment and HashGIEnvironment choose between
 * the same three sources: a skybox material, the three trilight colours, or a single flat colour,
 * which also serves skybox mode when there is no usable material. Only the skybox source needs the
 * graphics device; the others are filled from the settings alone. A setting that starts to affect
 * the captured texels has to enter the hash as well, or a change to it goes unnoticed by whoever
 * compares hashes.
 */
#include "Runtime/GI/Engine/GIEnvironmentCapture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GI/Engine/GIMaterialHash.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/CubemapFaceAxes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Compared with the settings' ambient mode; a mode that is neither of these two is handled as the
// flat colour.
constexpr int32_t kAmbientSkybox = 0;
constexpr int32_t kAmbientTrilight = 1;
constexpr int32_t kSkyboxPassCount = 6;
// The skybox pass that draws each cube face, in face order.
constexpr int32_t kSkyboxFacePass[6] = {2, 3, 4, 5, 0, 1};

// Null when no material is set, when its ID resolves to nothing, or when the object is of another
// type. Both entry points then fall back to the flat sky colour.
Material* SkyboxMaterial(const RenderSettings& render)
{
    Object* object =
        render.GetSkyboxMaterialID() != kInstanceIDNone ? ResolvePPtr(render.GetSkyboxMaterialID()) : nullptr;
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// The direction towards the sun, (0, 0, -1) without one.
Vector3f SunDirection(const RenderSettings& render)
{
    if (const Light* sun = render.GetSun())
        return sun->GetLightData().m_LocalToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    return Vector3f(0.0f, 0.0f, -1.0f);
}

ColorRGBAf LinearColour(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

// The two words are both the seed and the result, so each item is chained onto the ones before it
// and the order of calls is part of the hash.
void HashItem(uint64_t (&hash)[2], const void* bytes, size_t size)
{
    SpookyHash::Hash128(bytes, size, &hash[0], &hash[1]);
}

// A face's pixels (8-bit or float RGBA, alpha last) as linear texels of the given intensity.
void FaceToTexels(const ImageReference& face, bool gamma, float intensity, float* texels)
{
    for (int32_t y = 0; y < face.height; ++y)
    {
        // Source rows are stepped by their byte stride, while the output is packed with no
        // padding.
        const uint8_t* row = static_cast<const uint8_t*>(face.data) + size_t(y) * size_t(face.rowBytes);
        for (int32_t x = 0; x < face.width; ++x)
        {
            float* out = texels + (size_t(y) * size_t(face.width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
            {
                float v;
                if (face.format == kTexFormatRGBAFloat)
                {
                    std::memcpy(&v, row + (size_t(x) * 4 + size_t(c)) * sizeof(float), sizeof(v));
                    // Linear input is brought to gamma space first, because the intensity is
                    // applied there. Scaling before the final conversion means that doubling the
                    // intensity more than doubles the linear light.
                    v = gamma ? v : LinearToGammaSpace(v);
                }
                else
                {
                    v = float(row[size_t(x) * 4 + size_t(c)]) / 255.0f;
                    if (!gamma && v > 0.0f && v < 1.0f)
                        v = std::pow(v, 1.0f / 2.2f);
                }
                out[c] = GammaToLinearSpace(intensity * v);
            }
            // The face's own alpha is dropped, so the transparent clear colour doesn't reach the
            // texels.
            out[3] = 1.0f;
        }
    }
}

// Swaps rows from the outside in through a one-row buffer. With 5 rows it swaps 0 with 4 and 1
// with 3, and the middle row stays.
void FlipRows(ImageReference& image)
{
    std::vector<uint8_t> row(size_t(image.rowBytes));
    uint8_t* data = static_cast<uint8_t*>(image.data);
    for (int32_t y = 0; y < image.height / 2; ++y)
    {
        uint8_t* top = data + size_t(y) * size_t(image.rowBytes);
        uint8_t* bottom = data + size_t(image.height - 1 - y) * size_t(image.rowBytes);
        std::memcpy(row.data(), top, row.size());
        std::memcpy(top, bottom, row.size());
        std::memcpy(bottom, row.data(), row.size());
    }
}

// The skybox material drawn into each face from the origin and read back.
bool CaptureSkybox(Material& skybox, const RenderSettings& render, int32_t faceSize, float* texels)
{
    GfxDevice& device = GetGfxDevice();
    // A frame is opened only when the caller isn't already inside one, and endFrame closes only a
    // frame opened here. Every return below this point has to go through endFrame.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const auto endFrame = [&]()
    {
        if (beganFrame)
            device.EndFrame();
    };
    if (!device.IsValidState())
    {
        endFrame();
        return false;
    }
    const Light* sun = render.GetSun();
    const Transform* sunTransform = sun != nullptr ? sun->GetGameObject().QueryTransform() : nullptr;
    if (sunTransform != nullptr && !sunTransform->HasHierarchy())
    {
        WarningStringObject("Transform hierarchy isn't initialized yet, ProcessSkybox will not render the skybox.",
                            sun->GetGameObject().GetInstanceID());
        endFrame();
        return false;
    }
    // Half floats keep sky values above 1; the 8-bit fallback can't hold them.
    const bool half = CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatARGBHalf);
    RenderTexture* target = GetRenderBufferManager().GetTempBufferWithSize(
        faceSize, faceSize, 1, half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, 1, 1, 0);
    if (target == nullptr)
    {
        endFrame();
        return false;
    }
    // A half-float target is read back as full floats, hence 16 bytes per pixel against 4 for the
    // 8-bit one.
    const TextureFormat format = half ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int32_t pixelBytes = half ? 16 : 4;
    std::vector<uint8_t> pixels(size_t(faceSize) * size_t(faceSize) * size_t(pixelBytes));
    const bool gamma = target->GetSRGB() || GetActiveColorSpace() == kGammaColorSpace;
    const Shader* shader = skybox.GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    // The shader is drawn one pass per face only if its active subshader has exactly six passes;
    // otherwise, also without a shader, the sphere is drawn. The index is tested before use, as it
    // is -1 without a shader.
    const bool sixPasses = runtime != nullptr && subShader >= 0 && size_t(subShader) < runtime->m_SubShaders.size() &&
                           runtime->m_SubShaders[size_t(subShader)]->m_Passes.size() == size_t(kSkyboxPassCount);
    bool read = true;
    {
        DeviceMVPMatricesState matrices(device);
        // Kept to be put back after the loop. A failed read ends the loop by its condition and not
        // by a return, so the mode is restored then too.
        const bool backface = device.GetUserBackfaceMode();
        device.SetUserBackfaceMode(true);
        RenderTexture::SetActive(target, 0, 0, 0, 0);
        Matrix4x4f projection, identity;
        // A square 90 degree view spans exactly one cube face, so the six views meet at their
        // edges without gap or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(identity);
        // The sun's direction, in black.
        SetSkyboxSunParams(device, false);
        for (int32_t face = 0; face < 6 && read; ++face)
        {
            const CubemapFaceAxes& axes = kCubemapFaceAxes[face];
            Matrix4x4f view;
            // The third axis is the negated face normal because view space looks down its negative
            // z. No translation is set, which keeps the eye at the origin.
            view.SetBasisTransposed(axes.u, axes.v, -axes.n);
            device.SetViewMatrix(view);
            device.Clear(Camera::kClearColorBit | Camera::kClearDepthBit, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            if (sixPasses)
                DrawSixSidedSkyboxFace(skybox, kSkyboxFacePass[face]);
            else
                DrawSkyboxSphere(skybox);
            ImageReference image(faceSize, faceSize, faceSize * pixelBytes, format, pixels.data());
            // A failed read stops the loop before the next face and becomes the return value; the
            // texels may be partly written by then and must not be used.
            read = device.ReadbackImage(image, RectInt(0, 0, faceSize, faceSize), 0, 0);
            // Only Metal reads images back top row first.
            if (device.GetRenderer() != kGfxRendererMetal)
                FlipRows(image);
            // Faces follow each other without padding: at a face size of 4, face 2 starts at float
            // 2 * 4 * 4 * 4 = 128.
            FaceToTexels(image, gamma, render.GetAmbientIntensity(),
                         texels + size_t(face) * size_t(faceSize) * size_t(faceSize) * 4);
        }
        device.SetUserBackfaceMode(backface);
    }
    GetRenderBufferManager().ReleaseTempBuffer(target);
    RenderTexture::SetActive(nullptr, 0, 0, 0, 0);
    endFrame();
    return read;
}
} // namespace

Hash128 HashGIEnvironment()
{
    LightmapSettings* lightmaps = GetLightmapSettings();
    RenderSettings* render = GetRenderSettings();
    if (lightmaps == nullptr || render == nullptr)
        return Hash128();
    uint64_t hash[2] = {0, 0};
    const int32_t mode = render->GetAmbientMode();
    Material* skybox = mode == kAmbientSkybox ? SkyboxMaterial(*render) : nullptr;
    if (skybox != nullptr)
    {
        // The sun takes part because the capture hands its direction to the skybox shader.
        const Vector3f sun = SunDirection(*render);
        const float direction[3] = {sun.x, sun.y, sun.z};
        const Hash128 combined = CombineHashes(Hash128(), HashMaterialForGI(skybox), HashVector3(direction));
        HashItem(hash, combined.bytes, sizeof(combined.bytes));
        // Hashed in this branch alone, since the trilight and flat colours are captured without
        // the ambient intensity.
        const float intensity = render->GetAmbientIntensity();
        HashItem(hash, &intensity, sizeof(intensity));
    }
    else if (mode == kAmbientTrilight)
    {
        for (const ColorRGBAf& c :
             {render->GetAmbientSkyColor(), render->GetAmbientEquatorColor(), render->GetAmbientGroundColor()})
        {
            const ColorRGBAf linear = LinearColour(c);
            HashItem(hash, &linear, sizeof(linear));
        }
    }
    else
    {
        const ColorRGBAf linear = LinearColour(render->GetAmbientSkyColor());
        // Black adds no item, so two black skies of the same mode hash alike whatever their alpha.
        if (linear.r != 0.0f || linear.g != 0.0f || linear.b != 0.0f)
            HashItem(hash, &linear, sizeof(linear));
    }
    // Closing with the mode keeps equal colours in different modes apart. The constant goes into
    // every hash computed here, so changing it changes them all.
    const int32_t trailer[2] = {mode, 201512230};
    HashItem(hash, trailer, sizeof(trailer));
    Hash128 result;
    std::memcpy(result.bytes, hash, sizeof(result.bytes));
    return result;
}

// The caller provides room for 6 * faceSize * faceSize * 4 floats, for example 6144 at a face size
// of 16.
bool CaptureGIEnvironment(int32_t faceSize, float* texels)
{
    RenderSettings* render = GetRenderSettings();
    if (render == nullptr || faceSize < 1)
        return false;
    const int32_t mode = render->GetAmbientMode();
    if (mode == kAmbientSkybox)
    {
        // With a material but no device the capture fails and does not fall back to the flat
        // colour.
        if (Material* skybox = SkyboxMaterial(*render))
            return IsGfxDevice() && CaptureSkybox(*skybox, *render, faceSize, texels);
    }
    const size_t perFace = size_t(faceSize) * size_t(faceSize);
    if (mode == kAmbientTrilight)
    {
        // Each face a 2 x 2 image of 8-bit colour, converted as the sky's faces are.
        const ColorRGBAf equator = render->GetAmbientEquatorColor();
        // In face order, +Y takes the sky colour, -Y the ground colour and the four sides the
        // equator colour.
        const ColorRGBAf faces[6] = {equator, equator, render->GetAmbientSkyColor(), render->GetAmbientGroundColor(),
                                     equator, equator};
        for (size_t f = 0; f < 6; ++f)
        {
            uint8_t pixels[2 * 2 * 4];
            const float channels[4] = {faces[f].r, faces[f].g, faces[f].b, faces[f].a};
            for (size_t i = 0; i < sizeof(pixels); ++i)
                pixels[i] = NormalizedFloatToByte(channels[i % 4]);
            float converted[2 * 2 * 4];
            // The colours are passed as gamma values at intensity 1. All four pixels are equal, so
            // the first converted texel is enough to fill the face.
            FaceToTexels(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels), true, 1.0f, converted);
            for (size_t t = 0; t < perFace; ++t)
                std::copy(converted, converted + 4, texels + (f * perFace + t) * 4);
        }
        return true;
    }
    // Unlike the trilight colours, this one isn't rounded to 8 bits, and its alpha is kept.
    const ColorRGBAf sky = LinearColour(render->GetAmbientSkyColor());
    for (size_t t = 0; t < 6 * perFace; ++t)
    {
        float* texel = texels + t * 4;
        texel[0] = sky.r;
        texel[1] = sky.g;
        texel[2] = sky.b;
        texel[3] = sky.a;
    }
    return true;
}
