#pragma once
// A shader paired with values for its properties, enabled keywords, tag overrides, a render
// queue and switches for single passes. The saved properties are what files store; the shared
// block holds the values built from the shader's defaults with the saved ones laid over them,
// and is what render code reads (SharedMaterialData.h). Main thread, except that job threads
// may take the block with TryAcquireSharedMaterialData.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/Material/VorunPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class Shader;
class TypeRegistry;
struct ShaderPassContext;
namespace Qarn
{
class Pass;
}

class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material)
  public:
    static constexpr PersistentTypeID kClassID = 21;
    static constexpr int32_t kHideAndDontSave = 61;
    // Object::OnCreatedOrLoaded's mode for objects made from code.
    static constexpr int32_t kCreatedFromCode = 4;
    // GetInstantiatedMaterial flag: no edit-mode warning.
    static constexpr uint32_t kInstantiateQuiet = 1u << 0;

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void Reset() override;
    size_t GetMemoryUsage() const override;

    static Material* CreateMaterial(Shader* shader, int32_t hideFlags);
    static Material* CreateMaterialCopy(Material& source, int32_t hideFlags);
    // The per-renderer copy behind "renderer.material"; rendererID is the renderer's instance id.
    static Material* GetInstantiatedMaterial(Material* material, InstanceID rendererID, uint32_t flags);

    static Material* GetDefault();
    static Material* GetStandardMaterial();
    static Material* GetStencilWriteMaterial();
    // The renderer defaults' material when they provide one, else the standard material.
    static Material* GetDefaultRendererMaterial();
    // The renderer defaults (the render pipeline's, which sits above) install their query; null
    // when there is no material of theirs.
    using DefaultRendererMaterialQuery = Material* (*)();
    static void SetDefaultRendererMaterialQuery(DefaultRendererMaterialQuery query);
    // The graphics-initialised and shutdown steps that make and drop the default material.
    static void CreateDefaultMaterial();
    static void DestroyDefaultMaterial();
    // Class start-up puts CreateDefaultMaterial on the engine's graphics-initialised callbacks;
    // class clean-up takes it off again and drops the default material.
    static void InitializeClass();
    static void CleanupClass();
    // Every live material: points blocks built from the shader at the loaded error shader.
    static void OnShaderDestroyed(const Shader* shader);

    void SetShader(Shader* shader);
    // The shader, or the error shader when none resolves.
    Shader* GetShader() const;
    InstanceID GetShaderInstanceID() const { return m_Shader; }
    int32_t GetPassCount() const;

    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetFloatArray(FastPropertyName name, const float* values, int32_t count);
    void SetVectorArray(FastPropertyName name, const Vector4f* values, int32_t count);
    void SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int32_t count);
    // The texture by instance id; kInstanceIDNone clears it.
    void SetTexture(FastPropertyName name, InstanceID textureID);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    // The saved texture's instance id (kInstanceIDNone with an error when absent).
    InstanceID GetTexture(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name);
    dynamic_array<EngineString> GetShaderKeywords() const;
    void SetShaderKeywords(const dynamic_array<EngineString>& names);
    const EngineString& GetShaderKeywordsString() const { return m_ShaderKeywords; }

    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // A value id above 0 inserts or overwrites the entry; otherwise removes it.
    void SetTagOverride(int32_t tagName, int32_t tagValue);
    void SetPassEnabled(int32_t passNameTag, bool enabled);
    void SetEnableInstancingVariants(bool enabled);
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    void SetDoubleSidedGI(bool doubleSided) { m_DoubleSidedGI = doubleSided; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    InstanceID GetOwnerRendererInstanceID() const { return m_OwnerRendererInstanceID; }

    void CopyPropertiesFromMaterial(Material& source);
    void CopySettingsFromOther(Material& source);

    // The vertex variant's channel mask, or -1; -1 and nothing applied for indices outside the
    // runtime shader.
    int32_t SetPass(int32_t passIndex, ShaderPassContext& passContext, int32_t subshaderIndex);
    // The given pass of the shader applied with this material's keywords and properties; -1 when
    // the material's block cannot be built.
    int32_t SetPassWithShader(Qarn::Pass& pass, ShaderPassContext& passContext, Shader* shader, int32_t passIndex);
    // Built and refreshed; one reference for the caller.
    SharedMaterialData* AcquireSharedMaterialData();
    // Only a built block that needs no refresh; null (no reference) otherwise. Any thread.
    SharedMaterialData* TryAcquireSharedMaterialData() const;
    // The block as it is, or null; no reference taken.
    const SharedMaterialData* PeekSharedMaterialData() const { return m_SharedData; }

    uint32_t ComputeCRC() const;
    void MarkReferencesReachable(void (*mark)(InstanceID id, void* context), void* context) const;
    void InvalidateBuiltProperties();

    const VorunPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VorunPropertySheet& GetSavedProperties() { return m_SavedProperties; }

  private:
    template <typename Transfer> friend void TransferMaterialLayout(Material& material, Transfer& transfer);

    Shader* ResolveShader() const;
    SharedMaterialData& Writable();
    void UnshareMaterialData();
    void EnsureBuilt();
    void BuildProperties();
    void RefreshPassState();
    // Before a pass reads the shared data: built and refreshed; false without shared data.
    bool PrepareSharedDataForPass();
    bool BuildOrRefreshForPass();
    void OnPropertyChanged(FastPropertyName name);
    void OnShaderChanged();
    void ParseKeywordString();
    void UpdateKeywordString();
    bool ReportsMissingProperties() const;
    // Inserts or overwrites the entry whatever the value id.
    void SetTagOverrideEntry(int32_t tagName, int32_t tagValue);

    InstanceID m_Shader = kInstanceIDNone;
    int32_t m_CustomRenderQueue = -1;
    InstanceID m_OwnerRendererInstanceID = kInstanceIDNone;
    VorunPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = 4;
    SharedMaterialData* m_SharedData = nullptr;
};

// Registers Material and ShaderVariantCollection; before the registry is initialised.
void RegisterMaterialClasses(TypeRegistry& registry);
