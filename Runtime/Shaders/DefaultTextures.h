#pragma once
// The default texture of each texture dimension code (0 none, 1 any, 2 2D, 3 3D, 4 cube map,
// 5 2D array, 6 cube-map array) and the default texture values that stand in for a texture no
// material or sheet supplies, plus the value of shadow-comparison samplers. The built-in textures
// fill them once the device exists; until then, and after their clean-up, every id is 0 and
// every value empty. Main thread.
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>

inline constexpr int32_t kTextureDimensionCodeCount = 7;

// The empty texture value: id 0, dimension 0, declared dimension 1 ("any").
TexEnv MakeEmptyTexEnv();

// 0 when the slot holds no texture; dimension is 0 to 6.
int32_t GetDefaultTextureID(int32_t dimension);
void SetDefaultTextureID(int32_t dimension, int32_t textureID);
// The shadow value whatever the code when shadow is set.
const TexEnv& GetDefaultTexEnv(int32_t dimension, bool shadow);
TexEnv& GetDefaultTexEnvForWrite(int32_t dimension);
TexEnv& GetDefaultShadowTexEnvForWrite();
// Empties the seven slots and the seven values; the shadow value stays.
void ClearDefaultTextures();
