#pragma once
// A camera's depth and depth-normals textures: before its main loop, the textures the camera
// needs, rendered with the depth and replacement passes and bound as "_CameraDepthTexture" and
// "_CameraDepthNormalsTexture"; released at the end of the render. Main thread.
#include <cstdint>

class Camera;
class RenderTexture;
class Shader;
struct ColorRGBAf;
struct CullResults;
struct RenderNodeData;
struct ShaderPassContext;

class CameraDepthTextures
{
  public:
    static void RenderDepthTextures(Camera& camera, CullResults& results, RenderNodeData& data,
                                    ShaderPassContext& passContext, uint32_t flags);
    static void RenderDepthTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                   ShaderPassContext& passContext, uint32_t flags);
    static void RenderDepthNormalsTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                          ShaderPassContext& passContext, uint32_t flags);
    // For a stereo cube-map eye: every node's world position, drawn with
    // "Hidden/Internal-ODSWorldTexture" into "_CameraODSWorldTexture".
    static void RenderWorldPositionTexture(Camera& camera, CullResults& results, RenderNodeData& data,
                                           ShaderPassContext& passContext, uint32_t flags);
    // Sets the camera up, makes the target active and clears it to the colour, renders every node
    // with the replacement shader's "RenderType" sub-shaders and binds the target to both
    // properties between the events.
    static void RenderTextureWithReplacement(Camera& camera, CullResults& results, RenderNodeData& data,
                                             ShaderPassContext& passContext, uint32_t flags, Shader& shader,
                                             RenderTexture* target, const char* property, const ColorRGBAf& clearColor,
                                             const char* lastProperty, int32_t beforeEvent, int32_t afterEvent);
    static void ReleaseDepthTextures(Camera& camera);
    // 1 the active colour target, 2 the current target, 3 the depth texture, 4 the depth-normals
    // texture; any other kind the current camera stack's built-in texture of that type.
    static RenderTexture* GetRenderTexture(const Camera& camera, int32_t kind);
};
