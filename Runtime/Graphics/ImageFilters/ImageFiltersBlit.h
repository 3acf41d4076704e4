#pragma once
// Blits: one full-target quad that reads a source texture and writes a destination render texture
// (null: the back buffer) through a material's passes, with the device's matrices, wireframe
// flag, stereo mode and the pass context's keywords saved around it. The built-in copy materials
// are made on first request from their shaders and kept until ClearBlitMaterials. Main thread.
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"

#include <cstdint>

// Indices of the built-in blit materials.
enum BlitMaterialIndex : int32_t
{
    kBlitMaterialCopy = 0,
    kBlitMaterialTexArraySlice = 1,
    kBlitMaterialCopyDepth = 2,
    kBlitMaterialConvertTexture = 3,
    kBlitMaterialToDepth = 4,
    kBlitMaterialToDepthMSAA = 5,
    kBlitMaterialTexArraySliceToDepth = 6,
    kBlitMaterialTexArraySliceToDepthMSAA = 7,
    kBlitMaterialCount = 8,
};

// The cached material of the index, made on first use; null (with an error) while its shader is
// missing, in which case the next request tries again.
Material* GetBlitMaterial(int32_t index);
Material* GetConvertTextureMaterial();
// The runtime clean-up: forgets every cached material without destroying it.
void ClearBlitMaterials();

// The core of every blit; the command buffer's blit names its material "(Unknown material)".
// An invalid pass is reported and nothing is drawn.
void BlitWithMaterialData(ShaderPassContext& context, Texture* source, RenderTexture* destination, int32_t depthSlice,
                          SharedMaterialData& material, const char* materialName, Shader* shader, int32_t pass,
                          int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset);

// Surface flag 4 on the multisampled colour and depth surfaces of the texture (the back buffer's
// for null): they resolve when unbound.
void SetSurfacesResolveFlag(RenderTexture* texture);
// Creates the texture when needed and marks the colour contents of a texture's surface as not
// needed: what follows overwrites all of it.
void PrepareTargetForOverwrite(RenderTexture* texture);

// Hands the command buffer's blit command the blits of this unit and forgets the materials at the
// player's clean-up; called at start-up.
void InstallImageFilterBlits();
