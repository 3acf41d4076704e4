#pragma once
// Where a shader parameter's value comes from when a pass is applied: the material's sheet, then
// the global sheet, then for built-in names the device's built-in values, else a fixed default.
// Built into RuntimeGfxDevice, whose built-in value block the lookups read.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class ShaderPropertySheet;

enum ShaderValueSource : int32_t
{
    kShaderValueFromMaterial = 0,
    kShaderValueFromGlobal = 1,
    kShaderValueBuiltin = 2,
    kShaderValueDefault = 4,
};

struct ShaderValueLookupResult
{
    const void* value;
    // The value's slot in its sheet or built-in block; -1 for a default.
    int32_t index;
    // Elements available at value.
    int32_t count;
    int32_t source;
    // Bytes of one element at value (a built-in name may select a block of another kind).
    uint32_t elementBytes;
};

// Either sheet may be null.
ShaderValueLookupResult GetFloatValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                      int32_t nameId);
ShaderValueLookupResult GetVectorValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId);
ShaderValueLookupResult GetMatrixValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId);
// value points at the 32-bit buffer handle; the default holds none (0).
ShaderValueLookupResult GetBufferValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId);

struct ShaderTextureValue
{
    int32_t textureID;
    int32_t dimension;
    bool multisampled;
    int32_t index;
    int32_t source;
};

// wantedDimension 1 accepts any dimension.
ShaderTextureValue GetTextureValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                   int32_t nameId, int32_t wantedDimension, bool shadowSampler);

// The binding of a texture for a sampler; a texture whose multisampling differs from the
// sampler's is logged and replaced by the default texture of its dimension.
void ResolveTextureBinding(const ShaderTextureValue& texture, int32_t bindingIndex, int32_t samplerIndex,
                           bool samplerMultisampled, GfxTextureBinding& binding);
