/*
 * Finds the value a shader parameter should use and reports where it came from. Numbers and
 * matrices come from the device when the id is tagged as built-in, otherwise from the material
 * sheet, then the global sheet, then a constant default. Buffers and textures follow the same
 * order with rules of their own: an empty buffer handle or an unsuitable texture does not end the
 * search. ResolveTextureBinding then turns a texture found this way into a device binding. Results
 * point at the stored value, so they depend on the sheet or device they came from.
 */
#include "Runtime/GfxDevice/ShaderValueLookup.h"

#include "Runtime/Shaders/DefaultTextures.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstring>

namespace
{
// The top two bits of a name id are the tag and the lower 30 the index: 0x40000005 is tag 1, a
// vector, with index 5.
constexpr uint32_t kBuiltinTagShift = 30;
constexpr uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;

// An id of -1 has both top bits set and would read as a texture, so callers must rule it out
// before they look at the tag.
enum BuiltinTag : uint32_t
{
    kBuiltinTagNone = 0,
    kBuiltinTagVector = 1,
    kBuiltinTagMatrix = 2,
    kBuiltinTagTexture = 3,
};

// Defaults are read as arrays of one element.
const float kZeros[16] = {};
// Has static storage because GetBufferValue returns its address.
const int32_t kNoBuffer = 0;

// The shift is done unsigned. Matrix and texture ids are negative as int32_t, and a signed shift
// would carry the sign down and spoil the tag.
BuiltinTag TagOf(int32_t nameId) { return static_cast<BuiltinTag>(static_cast<uint32_t>(nameId) >> kBuiltinTagShift); }

// The device's entry for a tagged id, or null when there is no device or no such entry.
ShaderValueLookupResult BuiltinValue(int32_t nameId, bool& found)
{
    // Stays false on every early return. Callers must test it, as the result names the device as
    // its source even when nothing was found.
    found = false;
    ShaderValueLookupResult result{nullptr, -1, 1, kShaderValueBuiltin, 0};
    const GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return result;
    const BuiltinParamValues& builtins = device->GetBuiltinParamValues();
    const uint32_t index = static_cast<uint32_t>(nameId) & kBuiltinIndexMask;
    switch (TagOf(nameId))
    {
    case kBuiltinTagVector:
        // The index comes straight from the id, so it is checked against the table's size before
        // use; the other two tables do the same.
        if (index >= kBuiltinVectorCount)
            return result;
        result.value = &builtins.vectors[index];
        result.elementBytes = sizeof(Vector4f);
        break;
    case kBuiltinTagMatrix:
        if (index >= kBuiltinMatrixCount)
            return result;
        result.value = &builtins.matrices[index];
        result.elementBytes = sizeof(Matrix4x4f);
        break;
    case kBuiltinTagTexture:
        if (index >= kBuiltinTextureCount)
            return result;
        result.value = &builtins.textures[index];
        result.elementBytes = sizeof(BuiltinTextureEntry);
        break;
    default: return result;
    }
    result.index = static_cast<int32_t>(index);
    found = true;
    return result;
}

// Looks in one sheet. A missing sheet and a missing property look alike to the caller: a null
// value, index -1 and array size 0.
ShaderValueLookupResult InSheet(const ShaderPropertySheet* sheet, int32_t kind, int32_t nameId, int32_t source)
{
    if (sheet == nullptr)
        return ShaderValueLookupResult{nullptr, -1, 0, source, 0};
    FastPropertyName name;
    name.index = nameId;
    const int32_t index = sheet->FindProperty(kind, name);
    if (index < 0)
        return ShaderValueLookupResult{nullptr, -1, 0, source, 0};
    return ShaderValueLookupResult{sheet->GetValueBytes(index), index, sheet->GetArraySize(index), source,
                                   ShaderPropertySheet::ElementBytes(kind)};
}

// The shared path for floats, vectors and matrices. The fallback must outlive the call, since the
// result holds its address.
ShaderValueLookupResult LookUp(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int32_t nameId,
                               int32_t kind, const void* fallback)
{
    const ShaderValueLookupResult none{fallback, -1, 1, kShaderValueDefault, ShaderPropertySheet::ElementBytes(kind)};
    if (nameId == -1)
        return none;
    // A tagged id is not searched for in the sheets, even when the device lacks the entry; it then
    // gets the default. When the entry exists, elementBytes follows the entry's own type and not
    // the kind asked for.
    if (TagOf(nameId) != kBuiltinTagNone)
    {
        bool found;
        const ShaderValueLookupResult builtin = BuiltinValue(nameId, found);
        return found ? builtin : none;
    }
    // The global sheet is searched only when the material lacks the value.
    const ShaderValueLookupResult local = InSheet(material, kind, nameId, kShaderValueFromMaterial);
    // Being present is enough: a material value of zero still hides the global one.
    if (local.value != nullptr)
        return local;
    const ShaderValueLookupResult shared = InSheet(global, kind, nameId, kShaderValueFromGlobal);
    return shared.value != nullptr ? shared : none;
}

// A texture value of a sheet or the device: its id, dimension and multisampling.
ShaderTextureValue FromTexEnv(const TexEnv& env, int32_t index, int32_t source)
{
    return ShaderTextureValue{env.textureID, env.dimension, env.multisampled != 0, index, source};
}

// Id 0 means no texture and does not qualify. A wanted value of 1 accepts any dimension; other
// values must match exactly.
bool Qualifies(int32_t textureID, int32_t dimension, int32_t wanted)
{
    return textureID != 0 && (wanted == 1 || dimension == wanted);
}

// The device's texture entry for a tagged id, when it holds a texture of the wanted dimension.
bool BuiltinTexture(int32_t nameId, int32_t wanted, ShaderTextureValue& out)
{
    // The test for -1 comes first because its top bits equal the texture tag.
    if (nameId == -1 || TagOf(nameId) != kBuiltinTagTexture)
        return false;
    bool found;
    const ShaderValueLookupResult builtin = BuiltinValue(nameId, found);
    if (!found)
        return false;
    // A built-in texture entry holds the leading words of a texture value.
    const int32_t* words = static_cast<const int32_t*>(builtin.value);
    // The words below are read through TexEnv's offsets from an object of another type, so the
    // entry must reach at least to the end of the multisampled word.
    static_assert(sizeof(BuiltinTextureEntry) >= offsetof(TexEnv, multisampled) + sizeof(int32_t));
    const int32_t textureID = words[offsetof(TexEnv, textureID) / sizeof(int32_t)];
    const int32_t dimension = words[offsetof(TexEnv, dimension) / sizeof(int32_t)];
    if (!Qualifies(textureID, dimension, wanted))
        return false;
    out = ShaderTextureValue{textureID, dimension, words[offsetof(TexEnv, multisampled) / sizeof(int32_t)] != 0,
                             builtin.index, kShaderValueBuiltin};
    return true;
}

// Tries the sheet's own texture first, then the built-in texture its entry names as default. False
// means that neither suits, and lets the caller move on to its next source.
bool SheetTexture(const ShaderPropertySheet* sheet, int32_t nameId, int32_t wanted, int32_t source,
                  ShaderTextureValue& out)
{
    if (sheet == nullptr)
        return false;
    FastPropertyName name;
    name.index = nameId;
    const int32_t index = sheet->FindProperty(kShaderPropTexture, name);
    if (index < 0)
        return false;
    TexEnv env;
    // Copied out as bytes, so the sheet's storage needs no particular alignment.
    std::memcpy(&env, sheet->GetValueBytes(index), sizeof(env));
    if (Qualifies(env.textureID, env.dimension, wanted))
    {
        out = FromTexEnv(env, index, source);
        return true;
    }
    // A default name without the texture tag, or -1, gives false here.
    return BuiltinTexture(env.defaultTextureName, wanted, out);
}
} // namespace

ShaderValueLookupResult GetFloatValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                      int32_t nameId)
{
    return LookUp(material, global, nameId, kShaderPropFloat, kZeros);
}

ShaderValueLookupResult GetVectorValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId)
{
    return LookUp(material, global, nameId, kShaderPropVector, kZeros);
}

ShaderValueLookupResult GetMatrixValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId)
{
    // A missing matrix reads as identity and not as zeros, so multiplying by it changes nothing.
    return LookUp(material, global, nameId, kShaderPropMatrix, Matrix4x4f::identity.GetPtr());
}

ShaderValueLookupResult GetBufferValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                       int32_t nameId)
{
    if (nameId != -1 && TagOf(nameId) == kBuiltinTagNone)
    {
        // Material before global, as in LookUp, but a handle of 0 counts as not set: a material
        // with an empty buffer does not hide the global one. Both sheets are searched before the
        // loop starts, since the list is built first.
        for (const ShaderValueLookupResult& result :
             {InSheet(material, kShaderPropBuffer, nameId, kShaderValueFromMaterial),
              InSheet(global, kShaderPropBuffer, nameId, kShaderValueFromGlobal)})
        {
            int32_t handle = 0;
            if (result.value != nullptr)
                std::memcpy(&handle, result.value, sizeof(handle));
            if (handle != 0)
                return result;
        }
    }
    // Tagged ids and -1 come straight here, because the device's entries hold no buffers.
    return ShaderValueLookupResult{&kNoBuffer, -1, 1, kShaderValueDefault, sizeof(kNoBuffer)};
}

ShaderTextureValue GetTextureValue(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                   int32_t nameId, int32_t wantedDimension, bool shadowSampler)
{
    ShaderTextureValue out;
    // The order decides which texture wins, and the first match stops the search. A tagged id the
    // device cannot satisfy still goes on to the sheets, unlike in LookUp.
    if (BuiltinTexture(nameId, wantedDimension, out) ||
        SheetTexture(material, nameId, wantedDimension, kShaderValueFromMaterial, out) ||
        SheetTexture(global, nameId, wantedDimension, kShaderValueFromGlobal, out))
        return out;
    // The default texture of the wanted dimension; the shadow default compares as a 2D texture.
    const bool knownDimension = wantedDimension >= 0 && wantedDimension < kTextureDimensionCodeCount;
    // A dimension outside the table must not reach the lookup as it stands. A shadow sampler then
    // asks with 0 instead, and any other sampler gets id 0.
    const int32_t defaultID = shadowSampler || knownDimension
                                  ? GetDefaultTexEnv(knownDimension ? wantedDimension : 0, shadowSampler).textureID
                                  : 0;
    return ShaderTextureValue{defaultID, shadowSampler ? 2 : wantedDimension, false, -1, kShaderValueDefault};
}

// Fills the binding in both cases. When texture and sampler disagree about multisampling, it logs
// an error and binds a default texture in place of the one given, so the slot does not keep an
// older texture.
void ResolveTextureBinding(const ShaderTextureValue& texture, int32_t bindingIndex, int32_t samplerIndex,
                           bool samplerMultisampled, GfxTextureBinding& binding)
{
    binding.textureSlot = bindingIndex;
    binding.samplerSlot = samplerIndex;
    if (texture.multisampled != samplerMultisampled)
    {
        ErrorString(texture.multisampled
                        ? "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to "
                          "avoid undefined behavior. Please use Texture2DMS in the shader."
                        : "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to "
                          "avoid undefined behavior. Please enable the bindMS flag on the texture.");
        binding.writerFlag = texture.multisampled ? 1 : 0;
        // The default texture of the texture's dimension (the empty id before they exist).
        const bool knownDimension = texture.dimension >= 0 && texture.dimension < kTextureDimensionCodeCount;
        binding.texture = TextureID(knownDimension ? GetDefaultTextureID(texture.dimension) : 0);
        return;
    }
    binding.writerFlag = samplerMultisampled ? 1 : 0;
    // Both flags agree here, so the texture goes in as it is, including id 0 when the lookup had
    // no default to give.
    binding.texture = TextureID(texture.textureID);
}
