#pragma once
// VorunEngine.Material, VorunEngine.Shader and VorunEngine.MaterialPropertyBlock: materials made
// from shaders or copied, their properties by id or by name (the name turned into its id on
// every call), keywords and render queue; property ids and shader look-up; and free-standing
// colour overrides that renderers apply. Main thread, except the block's finaliser.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleRenderTargets.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Shader : Object
{
    // -1 for null; a name never seen gets the next id.
    static int32_t PropertyToID(TorvicString* name);
    static Shader* Find(TorvicString* name);
};

struct Material : Object
{
    void Construct(Shader* shader);
    void ConstructCopy(Material* source);

    Color get_color();
    void set_color(Color value);
    Texture* get_mainTexture();
    void set_mainTexture(Texture* value);

    Color GetColor(TorvicString* name);
    Color GetColor(int32_t nameID);
    // The colour read, as (r, g, b, a).
    Vector4 GetVector(int32_t nameID);
    float GetFloat(int32_t nameID);
    Texture* GetTexture(TorvicString* name);
    Texture* GetTexture(int32_t nameID);
    void SetColor(TorvicString* name, Color value);
    void SetColor(int32_t nameID, Color value);
    // Carried as a colour.
    void SetVector(int32_t nameID, Vector4 value);
    void SetFloat(TorvicString* name, float value);
    void SetFloat(int32_t nameID, float value);
    // Stored as a float.
    void SetInt(TorvicString* name, int32_t value);
    void SetMatrix(TorvicString* name, Matrix4x4 value);
    void SetMatrix(int32_t nameID, Matrix4x4 value);
    void SetTexture(TorvicString* name, Texture* value);
    void SetTexture(int32_t nameID, Texture* value);
    bool HasProperty(TorvicString* name);
    bool HasProperty(int32_t nameID);

    void CopyPropertiesFromMaterial(Material* mat);
    TorvicArrayOf<TorvicString*>* get_shaderKeywords();
    void set_shaderKeywords(TorvicArrayOf<TorvicString*>* value);
    void EnableKeyword(TorvicString* keyword);
    void DisableKeyword(TorvicString* keyword);
    void set_renderQueue(int32_t value);
    int32_t get_passCount();

    static void CreateWithShader(Material* self, Shader* shader);
    static void CreateWithMaterial(Material* self, Material* source);
    void SetFloatImpl(int32_t name, float value);
    void SetColorImpl_Injected(int32_t name, Color& value);
    void SetMatrixImpl_Injected(int32_t name, Matrix4x4& value);
    void SetTextureImpl(int32_t name, Texture* value);
    float GetFloatImpl(int32_t name);
    void GetColorImpl_Injected(int32_t name, Color& ret);
    Texture* GetTextureImpl(int32_t name);
};

// Owns one engine property sheet from construction until Dispose or the finaliser.
struct MaterialPropertyBlock : System::Object
{
    // The sheet; zero once disposed.
    void* m_Ptr;

    void Construct();
    void SetColor(TorvicString* name, Color value);
    void SetColor(int32_t nameID, Color value);
    // Destroys the sheet once; later calls do nothing.
    void Dispose();
    // Dispose, then the base finaliser, also when Dispose raises.
    void Finalize();

    static void* CreateImpl();
    static void DestroyImpl(void* mpb);
    void SetColorImpl_Injected(int32_t name, Color& value);
};
} // namespace Managed::VorunEngine
