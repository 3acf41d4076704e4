/*
 * Keeps a material's shader, values, keywords and tags in two forms: saved members, and a
 * reference-counted SharedMaterialData block built from the shader's defaults with the saved
 * values applied. Value setters write the block, some of them a matching saved entry too, and ask
 * for a refresh when the property bears on pass state. Apart from CleanupOnMainThread, writes go
 * through Writable, which first copies a block that someone else holds, so holders keep a stable
 * snapshot. Before a pass is applied or AcquireSharedMaterialData hands the block out, it is built
 * if needed and its hashes are refreshed.
 */
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS_FULL(Material, NamedObject, "Material", "", "Core", Material::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&Material::InitializeClass, nullptr, &Material::CleanupClass}))

namespace
{
// Bytes a built block adds to the material's memory usage beside its sheet.
constexpr size_t kBuiltBlockBytes = 152;

// Plain pointers that keep no material alive: the destructor clears whichever one names the dying
// object, and the getters for the Standard and stencil materials then make a new one on demand.
Material* g_DefaultMaterial = nullptr;
Material* g_StandardMaterial = nullptr;
Material* g_StencilWriteMaterial = nullptr;
Material::DefaultRendererMaterialQuery g_DefaultRendererMaterialQuery = nullptr;

// The main thread may load the object; a render job beside others takes only what is loaded.
Object* ResolveOnThisThread(InstanceID id)
{
    return IsInParallelRenderJob() ? Object::IDToPointerThreadSafe(id, kIDToPointerLocked) : ResolvePPtr(id);
}

// An id can name an object of another class, so the type is checked before the cast. An unset id,
// an object that is not found and a wrong type all give null.
Shader* ShaderFromID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = ResolveOnThisThread(id);
    return object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
}

const Texture* TextureFromID(InstanceID id)
{
    return id != kInstanceIDNone ? dynamic_cast<const Texture*>(ResolveOnThisThread(id)) : nullptr;
}

const ShaderPropertySheet* GlobalSheet()
{
    const ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    return context != nullptr ? &context->properties : nullptr;
}

// Falls back to the error shader when there is no script mapper or it does not know the name, so
// the caller gets a material either way.
Material* MakeNamedShaderMaterial(const char* shaderName)
{
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(EngineString(shaderName));
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    return Material::CreateMaterial(shader, Material::kHideAndDontSave);
}

// Reset and OnCreatedOrLoaded each try to build the properties, but m_Shader is not yet the one
// the caller wants. Callers therefore set m_Shader and then build again or replace the block.
Material* ProduceFromCode()
{
    Object* object =
        Object::Produce(Material::GetClassType(), Material::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    Material* material = static_cast<Material*>(object);
    material->Reset();
    material->OnCreatedOrLoaded(Material::kCreatedFromCode);
    return material;
}
} // namespace

void RegisterMaterialClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(Material);
    REGISTER_CLASS(ShaderVariantCollection);
}

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_ShaderKeywords(label) {}

// Gives up just the material's own reference; a holder from AcquireSharedMaterialData keeps the
// block until it releases it.
Material::~Material()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (g_DefaultMaterial == this)
        g_DefaultMaterial = nullptr;
    if (g_StandardMaterial == this)
        g_StandardMaterial = nullptr;
    if (g_StencilWriteMaterial == this)
        g_StencilWriteMaterial = nullptr;
}

Shader* Material::ResolveShader() const { return ShaderFromID(m_Shader); }

// Puts the error shader in place of a missing one. Code that must not take the error shader for
// the material's own, such as RefreshPassState, calls ResolveShader instead.
Shader* Material::GetShader() const
{
    Shader* shader = ResolveShader();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

// Copy on write. With one other holder the count is 2: the material takes a copy and drops its
// share, and the old block stays with the holder. At a count of 1 nobody else can see the block,
// so it is written in place. The copy comes before Release, since the block may be freed once the
// reference is gone.
void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = VORUN_NEW(SharedMaterialData, m_SharedData->GetMemoryLabel())(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// Makes a missing block, unshares a shared one and returns the material's own. Do not keep the
// reference past a point where the block is handed out: after an AddRef, a write through it would
// change the holder's snapshot too.
SharedMaterialData& Material::Writable()
{
    if (m_SharedData == nullptr)
        m_SharedData = VORUN_NEW(SharedMaterialData, GetMemoryLabel())(GetMemoryLabel());
    UnshareMaterialData();
    return *m_SharedData;
}

void Material::CleanupOnMainThread()
{
    if (m_SharedData == nullptr)
        return;
    // The one write in place: holders see the block as unbuilt from now on.
    m_SharedData->SetFlag(SharedMaterialData::kBuilt, false);
    m_SharedData->Release();
    m_SharedData = nullptr;
}

// Rebuilds the keyword set from the saved string, split at spaces. Runs of spaces add nothing:
// with two spaces between A and B, the step that starts at index 2 meets a space at once and finds
// an empty word.
void Material::ParseKeywordString()
{
    ShaderKeywordSet& keywords = Writable().keywords;
    keywords.Clear();
    const char* text = m_ShaderKeywords.c_str();
    const size_t length = m_ShaderKeywords.size();
    size_t start = 0;
    while (start < length)
    {
        size_t end = start;
        while (end < length && text[end] != ' ')
            ++end;
        if (end > start)
        {
            const EngineString word(text + start, end - start);
            keywords.Enable(ShaderKeywords::GetOrCreateIndex(word.c_str()));
        }
        start = end + 1;
    }
}

// Keywords are parsed first because BuildProperties calls RefreshPassState, which hashes them. The
// built flag is cleared so that the emptied sheet does not pass as current if the build returns
// early.
void Material::OnCreatedOrLoaded(int32_t mode)
{
    NamedObject::OnCreatedOrLoaded(mode);
    ParseKeywordString();
    SharedMaterialData& data = Writable();
    data.properties.Clear(false);
    data.SetFlag(SharedMaterialData::kBuilt, false);
    data.SetFlag(SharedMaterialData::kInstancingEnabled, m_EnableInstancingVariants);
    BuildProperties();
}

// Drops the saved values before OnShaderChanged builds again, so the new sheet starts from the
// shader's defaults. With neither a shader nor an error shader, the block stays unbuilt.
void Material::Reset()
{
    NamedObject::Reset();
    SharedMaterialData& data = Writable();
    data.properties.Clear(false);
    data.SetFlag(SharedMaterialData::kBuilt, false);
    m_SavedProperties.Clear();
    data.shader = ResolveShader();
    if (ResolveShader() != nullptr || Shader::GetErrorShader() != nullptr)
    {
        m_EnableInstancingVariants = false;
        m_DoubleSidedGI = false;
        OnShaderChanged();
    }
}

size_t Material::GetMemoryUsage() const
{
    size_t usage = NamedObject::GetMemoryUsage();
    if (m_SharedData != nullptr && m_SharedData->IsBuilt())
        usage += m_SharedData->properties.GetAllValueBytes().capacity() + kBuiltBlockBytes;
    return usage;
}

// The order matters: shader defaults, saved values over them, flags, then pass state. It returns
// early when the shader, even the error shader, has no runtime properties, so callers cannot count
// on a built block afterwards.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr ||
        shader->GetRuntimeShader()->m_Properties == nullptr)
        return;
    const Qarn::RuntimeShader& runtime = *shader->GetRuntimeShader();
    SharedMaterialData& data = Writable();
    data.properties = *runtime.m_Properties;
    m_SavedProperties.AddNewShaderProperties(data.properties);
    m_SavedProperties.ApplyToSheet(data.properties);
    data.shader = shader;
    // Shader and flag are set before the two steps below. RefreshPassState leaves its hashes at 0
    // for an unbuilt block, and the EnsureBuilt inside SetTexture would start this build again.
    data.SetFlag(SharedMaterialData::kBuilt, true);
    data.ownerInstanceID = GetInstanceID();
    RefreshPassState();
    for (const auto& [name, texture] : shader->GetNonModifiableTextures())
        SetTexture(FastPropertyName(name.c_str()), texture);
}

// OnShaderDestroyed can leave a null shader in a block that is still marked built; such a block is
// rebuilt too.
void Material::EnsureBuilt()
{
    if (m_SharedData == nullptr || !m_SharedData->IsBuilt() || m_SharedData->shader == nullptr)
        BuildProperties();
}

// The flag and both hashes are cleared first, so an early return leaves zeros and no open request.
// It works on the assigned shader; while the error shader stands in, the hashes stay 0.
void Material::RefreshPassState()
{
    SharedMaterialData& data = Writable();
    data.SetFlag(SharedMaterialData::kStateRefreshNeeded, false);
    data.shadowCasterHash = 0;
    data.stateHash = 0;
    Shader* shader = ResolveShader();
    if (shader == nullptr || !data.IsBuilt() || shader->GetRuntimeShader() == nullptr)
        return;
    Qarn::RuntimeShader& runtime = *shader->GetRuntimeShader();
    int32_t casterIndex = 0;
    if (Qarn::Pass* caster = shader->GetShadowCasterPassToUse(shader->GetActiveSubShaderIndex(), casterIndex))
        data.shadowCasterHash = ComputeShadowCasterVariantHash(*caster, data.keywords, data.properties);
    const ShaderPropertySheet* global = GlobalSheet();
    // The same two sheets go into the hash and into PrepareStatesForKey, so the states prepared
    // for a key come from the values that were hashed.
    data.stateHash = Qarn::ComputeStatePropertiesHash(runtime.m_StateProperties, &data.properties, global);
    runtime.PrepareStatesForKey(static_cast<int32_t>(data.stateHash), &data.properties, global);
}

// Asks for a refresh just when the name can change one of the two hashes: the shadow caster pass
// uses it or it is a state property of the shader. An unbuilt block needs no mark, since building
// it refreshes it anyway.
void Material::OnPropertyChanged(FastPropertyName name)
{
    Shader* shader = ResolveShader();
    if (shader == nullptr || m_SharedData == nullptr || !m_SharedData->IsBuilt())
        return;
    SharedMaterialData& data = Writable();
    data.shader = shader;
    bool stateRelevant = false;
    int32_t passIndex = 0;
    // binary_search needs m_UsedProperties sorted by name index; the state list below is searched
    // linearly and may be in any order.
    if (const Qarn::Pass* caster = shader->GetShadowCasterPassToUse(shader->GetActiveSubShaderIndex(), passIndex))
        stateRelevant =
            std::binary_search(caster->m_UsedProperties.begin(), caster->m_UsedProperties.end(), name.index);
    if (!stateRelevant && shader->GetRuntimeShader() != nullptr)
    {
        const std::vector<int32_t>& state = shader->GetRuntimeShader()->m_StateProperties;
        stateRelevant = std::find(state.begin(), state.end(), name.index) != state.end();
    }
    if (stateRelevant)
        data.SetFlag(SharedMaterialData::kStateRefreshNeeded, true);
}

// The queue override returns to -1 and the RenderType tag override is removed, which is what a
// value of 0 does. Saved keywords and saved values stay and are applied to the new shader.
void Material::OnShaderChanged()
{
    m_CustomRenderQueue = -1;
    SetTagOverride(ShaderTagNameToID("RenderType"), 0);
    ParseKeywordString();
    BuildProperties();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    OnShaderChanged();
}

int32_t Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (runtime == nullptr || runtime->m_ActiveSubShaderIndex < 0 ||
        static_cast<size_t>(runtime->m_ActiveSubShaderIndex) >= runtime->m_SubShaders.size())
        return 0;
    return runtime->m_SubShaders[static_cast<size_t>(runtime->m_ActiveSubShaderIndex)]->m_PassCount;
}

// A name without a saved entry lives in the sheet alone, until the next build starts again from
// shader defaults and saved values. EnsureBuilt comes before the write, since a build after it
// would replace the sheet and lose the value.
void Material::SetFloat(FastPropertyName name, float value)
{
    if (auto saved = m_SavedProperties.m_Floats.find(name.index); saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    EnsureBuilt();
    Writable().properties.SetFloat(name, value, 0);
    OnPropertyChanged(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    if (auto saved = m_SavedProperties.m_Colors.find(name.index); saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    EnsureBuilt();
    Writable().properties.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), 0);
    OnPropertyChanged(name);
}

// Writes the sheet but no saved entry, as the matrix and array setters below do, so the value
// lasts until the next build.
void Material::SetVector(FastPropertyName name, const Vector4f& value)
{
    EnsureBuilt();
    Writable().properties.SetVector(name, value, 0);
    OnPropertyChanged(name);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    EnsureBuilt();
    Writable().properties.SetMatrix(name, value, 0);
    OnPropertyChanged(name);
}

void Material::SetFloatArray(FastPropertyName name, const float* values, int32_t count)
{
    EnsureBuilt();
    Writable().properties.SetArray(name, kShaderPropFloat, values, count);
    OnPropertyChanged(name);
}

void Material::SetVectorArray(FastPropertyName name, const Vector4f* values, int32_t count)
{
    EnsureBuilt();
    Writable().properties.SetArray(name, kShaderPropVector, values, count);
    OnPropertyChanged(name);
}

void Material::SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int32_t count)
{
    EnsureBuilt();
    Writable().properties.SetArray(name, kShaderPropMatrix, values, count);
    OnPropertyChanged(name);
}

// Without a resolved shader just the saved id changes, if the name has an entry, and a later build
// can pick it up. BuildProperties calls this too, for the textures the shader itself fixes.
void Material::SetTexture(FastPropertyName name, InstanceID textureID)
{
    if (auto saved = m_SavedProperties.m_TexEnvs.find(name.index); saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = textureID;
    Shader* shader = ResolveShader();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        EnsureBuilt();
        Writable().properties.SetTexture(TexturePropertyName(name), TextureFromID(textureID));
    }
    OnPropertyChanged(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    if (auto saved = m_SavedProperties.m_TexEnvs.find(name.index); saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    EnsureBuilt();
    Writable().properties.SetTextureScaleOffset(TexturePropertyName(name), scale.x, scale.y, offset.x, offset.y);
    OnPropertyChanged(name);
}

// Keeps the getters from logging a missing property when the shader itself is missing or
// unsupported.
bool Material::ReportsMissingProperties() const
{
    const Shader* shader = ResolveShader();
    return shader != nullptr && shader->IsSupported();
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureBuilt();
    if (m_SharedData != nullptr)
    {
        const int32_t index = m_SharedData->properties.FindProperty(kShaderPropFloat, name);
        if (index >= 0)
            return m_SharedData->properties.GetFloat(index);
    }
    if (ReportsMissingProperties())
        ErrorStringObject(FormatString("Material doesn't have a float or range property '%s'", name.GetName()).c_str(),
                          GetInstanceID());
    return 0.0f;
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureBuilt();
    if (m_SharedData != nullptr)
    {
        const int32_t index = m_SharedData->properties.FindProperty(kShaderPropVector, name);
        if (index >= 0)
        {
            const Vector4f v = m_SharedData->properties.GetVector(index);
            return ColorRGBAf(v.x, v.y, v.z, v.w);
        }
    }
    if (ReportsMissingProperties())
        ErrorStringObject(FormatString("Material doesn't have a color property '%s'", name.GetName()).c_str(),
                          GetInstanceID());
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Answers from the saved entry, not from the sheet: SetTexture gives the sheet a resolved Texture
// pointer, while the saved entry keeps the id wanted here.
InstanceID Material::GetTexture(FastPropertyName name)
{
    EnsureBuilt();
    const auto saved = m_SavedProperties.m_TexEnvs.find(name.index);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return saved->second.m_Texture;
    if (ReportsMissingProperties())
        ErrorStringObject(FormatString("Material doesn't have a texture property '%s'", name.GetName()).c_str(),
                          GetInstanceID());
    return kInstanceIDNone;
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsureBuilt();
    return m_SharedData != nullptr && m_SharedData->properties.HasProperty(name);
}

// ParseKeywordString rebuilds the set from this string on load and on a shader change, so a set
// changed without this call would be lost. The refresh is needed because the shadow caster hash
// covers the keywords.
void Material::UpdateKeywordString()
{
    ShaderKeywordSetToString(Writable().keywords, m_ShaderKeywords);
    Writable().SetFlag(SharedMaterialData::kStateRefreshNeeded, true);
}

void Material::EnableKeyword(const char* name)
{
    SharedMaterialData& data = Writable();
    const int32_t index = ShaderKeywords::GetOrCreateIndex(name);
    if (data.keywords.IsEnabled(index))
        return;
    data.keywords.Enable(index);
    UpdateKeywordString();
}

void Material::DisableKeyword(const char* name)
{
    SharedMaterialData& data = Writable();
    const int32_t index = ShaderKeywords::GetOrCreateIndex(name);
    if (!data.keywords.IsEnabled(index))
        return;
    data.keywords.Disable(index);
    UpdateKeywordString();
}

bool Material::IsKeywordEnabled(const char* name)
{
    const int32_t index = ShaderKeywords::GetOrCreateIndex(name);
    return m_SharedData != nullptr && m_SharedData->keywords.IsEnabled(index);
}

dynamic_array<EngineString> Material::GetShaderKeywords() const
{
    dynamic_array<EngineString> names;
    if (m_SharedData != nullptr)
        ShaderKeywordSetToNames(m_SharedData->keywords, names);
    return names;
}

// The names are parsed into a set before comparing, so the same names in another order change
// nothing and ask for no refresh.
void Material::SetShaderKeywords(const dynamic_array<EngineString>& names)
{
    EngineString joined;
    JoinSortedKeywordNames(names, joined);
    ShaderKeywordSet fresh;
    ShaderKeywordSetFromString(joined.c_str(), fresh);
    SharedMaterialData& data = Writable();
    if (fresh == data.keywords)
        return;
    data.keywords = fresh;
    UpdateKeywordString();
}

namespace
{
using TagEntries = std::vector<std::pair<int32_t, int32_t>>;
// Finds the first entry whose name is not below tagName. With names 3 and 8, a search for 5 gives
// the entry of 8; inserting there keeps the list sorted, as lower_bound needs. The result can be
// another tag or the end, so callers compare the name.
TagEntries::iterator FindTag(TagEntries& tags, int32_t tagName)
{
    return std::lower_bound(tags.begin(), tags.end(), tagName,
                            [](const std::pair<int32_t, int32_t>& entry, int32_t key) { return entry.first < key; });
}
} // namespace

void Material::SetTagOverrideEntry(int32_t tagName, int32_t tagValue)
{
    TagEntries& tags = Writable().tagMap;
    const auto at = FindTag(tags, tagName);
    if (at != tags.end() && at->first == tagName)
        at->second = tagValue;
    else
        tags.insert(at, {tagName, tagValue});
}

// A value above 0 is stored; 0 or less removes the override, and removing an absent one does
// nothing.
void Material::SetTagOverride(int32_t tagName, int32_t tagValue)
{
    if (tagValue > 0)
    {
        SetTagOverrideEntry(tagName, tagValue);
        return;
    }
    TagEntries& tags = Writable().tagMap;
    const auto at = FindTag(tags, tagName);
    if (at != tags.end() && at->first == tagName)
        tags.erase(at);
}

// Lists the disabled passes, each once, so a pass that is not in the list is enabled.
void Material::SetPassEnabled(int32_t passNameTag, bool enabled)
{
    dynamic_array<int32_t>& disabled = Writable().disabledPasses;
    auto at = std::find(disabled.begin(), disabled.end(), passNameTag);
    if (enabled && at != disabled.end())
        disabled.erase(at);
    else if (!enabled && at == disabled.end())
        disabled.push_back(passNameTag);
}

// OnCreatedOrLoaded sets the flag from the member, so the two have to change together or the flag
// would differ after a load.
void Material::SetEnableInstancingVariants(bool enabled)
{
    m_EnableInstancingVariants = enabled;
    Writable().SetFlag(SharedMaterialData::kInstancingEnabled, enabled);
}

// Shader, name and property values are left alone. The keyword string and the keyword set are
// copied as a pair; a source without a block gives its members only.
void Material::CopySettingsFromOther(Material& source)
{
    EnsureBuilt();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_LightmapFlags = source.m_LightmapFlags;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    SharedMaterialData& data = Writable();
    if (source.m_SharedData == nullptr)
        return;
    const SharedMaterialData& from = *source.m_SharedData;
    data.keywords = from.keywords;
    data.tagMap = from.tagMap;
    data.disabledPasses = from.disabledPasses;
    data.SetFlag(SharedMaterialData::kInstancingEnabled, (from.flags & SharedMaterialData::kInstancingEnabled) != 0);
}

void Material::CopyPropertiesFromMaterial(Material& source)
{
    if (&source != this)
        m_SavedProperties = source.m_SavedProperties;
    Writable();
    source.EnsureBuilt();
    SharedMaterialData& data = Writable();
    if (&source != this && source.m_SharedData != nullptr)
        data.properties = source.m_SharedData->properties;
    // Marked built before CopySettingsFromOther, whose EnsureBuilt would otherwise build again and
    // replace the sheet just copied.
    data.SetFlag(SharedMaterialData::kBuilt, true);
    CopySettingsFromOther(source);
    // The hashes were taken from the earlier values and keywords, so they have to be computed
    // again before the next pass.
    Writable().SetFlag(SharedMaterialData::kStateRefreshNeeded, true);
}

int32_t Material::SetPass(int32_t passIndex, ShaderPassContext& passContext, int32_t subshaderIndex)
{
    Shader* shader = GetShader();
    Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Script values reach here unchecked.
    if (runtime == nullptr || subshaderIndex < 0 || static_cast<size_t>(subshaderIndex) >= runtime->m_SubShaders.size())
        return -1;
    const Qarn::SubShader& sub = *runtime->m_SubShaders[static_cast<size_t>(subshaderIndex)];
    if (passIndex < 0 || static_cast<size_t>(passIndex) >= sub.m_Passes.size())
        return -1;
    return SetPassWithShader(*sub.m_Passes[static_cast<size_t>(passIndex)], passContext, shader, passIndex);
}

int32_t Material::SetPassWithShader(Qarn::Pass& pass, ShaderPassContext& passContext, Shader* shader, int32_t passIndex)
{
    if (!PrepareSharedDataForPass())
        return -1;
    return ApplyPassWithMaterialKeywords(*m_SharedData, passContext, shader, pass, passIndex);
}

// The build step takes no lock of its own, so parallel jobs go through one mutex. It is a function
// static and thus shared by all materials.
bool Material::PrepareSharedDataForPass()
{
    if (IsInParallelRenderJob())
    {
        // Render jobs beside each other take turns: one builds or refreshes, the others then read
        // what it wrote. Only the main thread changes a material while no job runs.
        static Mutex s_ParallelJobsMutex;
        Mutex::AutoLock lock(s_ParallelJobsMutex);
        return BuildOrRefreshForPass();
    }
    return BuildOrRefreshForPass();
}

// False just when there is no block at all; SetPassWithShader relies on this before it
// dereferences m_SharedData.
bool Material::BuildOrRefreshForPass()
{
    EnsureBuilt();
    if (m_SharedData == nullptr)
        return false;
    if (m_SharedData->NeedsRefresh())
        RefreshPassState();
    return true;
}

// The caller gets a reference of its own and has to Release it. While it is held, the material's
// next write goes to a copy. A material that cannot be built still returns a block, unbuilt.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    if (m_SharedData == nullptr)
        Writable();
    else if (m_SharedData->NeedsRefresh())
        RefreshPassState();
    m_SharedData->AddRef();
    return m_SharedData;
}

// Builds and refreshes nothing: a block that is missing, unbuilt or due for a refresh gives null,
// and a caller that may build can turn to AcquireSharedMaterialData.
SharedMaterialData* Material::TryAcquireSharedMaterialData() const
{
    SharedMaterialData* data = m_SharedData;
    if (data == nullptr || !data->IsBuilt() || data->NeedsRefresh())
        return nullptr;
    data->AddRef();
    return data;
}

// Covers the shader id, the keywords and the saved values but not the sheet, so a value without a
// saved entry does not change the result.
uint32_t Material::ComputeCRC() const
{
    // The inputs are gathered into one block and hashed in a single pass.
    constexpr size_t kTexEnvBytes = 24;
    constexpr size_t kFloatBytes = 8;
    constexpr size_t kColorBytes = 20;
    const VorunPropertySheet& saved = m_SavedProperties;
    // 36 is the 4-byte shader id plus 32 bytes of keywords. Two textures, three floats and one
    // colour give 36 + 48 + 24 + 20 = 128 bytes, which fits the local block; a hundred textures
    // alone need 2436 and go to the heap. These sizes must match the put calls, or the copies run
    // past the block or the CRC reads bytes that were not written.
    const size_t total = 36 + saved.m_TexEnvs.size() * kTexEnvBytes + saved.m_Floats.size() * kFloatBytes +
                         saved.m_Colors.size() * kColorBytes;
    uint8_t local[2048];
    std::vector<uint8_t> heap;
    uint8_t* block = local;
    if (total > sizeof(local))
    {
        heap.resize(total);
        block = heap.data();
    }
    uint8_t* at = block;
    auto put = [&at](const void* bytes, size_t length)
    {
        std::memcpy(at, bytes, length);
        at += length;
    };
    put(&m_Shader, 4);
    const ShaderKeywordSet keywords = m_SharedData != nullptr ? m_SharedData->keywords : ShaderKeywordSet();
    put(keywords.GetWords(), 32);
    for (const auto& [key, env] : saved.m_TexEnvs)
    {
        put(&key, 4);
        put(&env.m_Scale, 8);
        put(&env.m_Offset, 8);
        put(&env.m_Texture, 4);
    }
    for (const auto& [key, value] : saved.m_Floats)
    {
        put(&key, 4);
        put(&value, 4);
    }
    for (const auto& [key, color] : saved.m_Colors)
    {
        put(&key, 4);
        put(&color, 16);
    }
    return CRC32(block, total);
}

void Material::InvalidateBuiltProperties()
{
    SharedMaterialData& data = Writable();
    data.properties.Clear(false);
    data.SetFlag(SharedMaterialData::kBuilt, false);
}

// An unset shader or texture id is passed on as it is, so mark has to accept kInstanceIDNone.
void Material::MarkReferencesReachable(void (*mark)(InstanceID id, void* context), void* context) const
{
    mark(m_Shader, context);
    for (const auto& [name, env] : m_SavedProperties.m_TexEnvs)
        mark(env.m_Texture, context);
}

// The properties are built again here because ProduceFromCode ran before m_Shader was set. A null
// shader is allowed: the build then uses the error shader.
Material* Material::CreateMaterial(Shader* shader, int32_t hideFlags)
{
    Material* material = ProduceFromCode();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    material->Writable().shader = shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(Material& source, int32_t hideFlags)
{
    Material* material = ProduceFromCode();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->Writable().shader = source.ResolveShader();
    VorunPropertySheet& saved = material->m_SavedProperties;
    saved.m_TexEnvs.insert(source.m_SavedProperties.m_TexEnvs.begin(), source.m_SavedProperties.m_TexEnvs.end());
    saved.m_Floats.insert(source.m_SavedProperties.m_Floats.begin(), source.m_SavedProperties.m_Floats.end());
    saved.m_Colors.insert(source.m_SavedProperties.m_Colors.begin(), source.m_SavedProperties.m_Colors.end());
    // The saved values are in place before this, as the build applies them to the sheet. Values
    // the source holds in its sheet alone are not carried over.
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

// Makes an instance that belongs to one renderer. Wood for renderer 42 gives "Wood (Instance)"
// owned by 42; that instance passed in again for 42 comes back unchanged, but for renderer 43 it
// is instantiated anew. Null stands for the default renderer material.
Material* Material::GetInstantiatedMaterial(Material* material, InstanceID rendererID, uint32_t flags)
{
    if (material == nullptr)
        material = GetDefaultRendererMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_OwnerRendererInstanceID == rendererID)
        return material;
    if ((flags & kInstantiateQuiet) == 0 && !IsWorldPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          rendererID);
    material->EnsureBuilt();
    Material* instance = ProduceFromCode();
    const EngineString name = EngineString(material->GetName()) + " (Instance)";
    instance->SetName(name.c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_OwnerRendererInstanceID = rendererID;
    if (instance->m_SharedData != nullptr)
        instance->m_SharedData->Release();
    // Copies the whole block, so values that exist in the sheet alone come along, unlike in
    // CreateMaterialCopy.
    instance->m_SharedData = VORUN_NEW(SharedMaterialData, material->GetMemoryLabel())(material->Writable());
    // The copy is the instance's alone.
    instance->m_SharedData->ownerInstanceID = instance->GetInstanceID();
    instance->CopySettingsFromOther(*material);
    instance->m_SavedProperties = material->m_SavedProperties;
    return instance;
}

Material* Material::GetDefault() { return g_DefaultMaterial; }

Material* Material::GetStandardMaterial()
{
    if (g_StandardMaterial == nullptr)
        g_StandardMaterial = MakeNamedShaderMaterial("Standard");
    return g_StandardMaterial;
}

Material* Material::GetStencilWriteMaterial()
{
    if (g_StencilWriteMaterial == nullptr)
        g_StencilWriteMaterial = MakeNamedShaderMaterial("Hidden/Internal-StencilWrite");
    return g_StencilWriteMaterial;
}

// A query that is set but returns null falls through to the Standard material.
Material* Material::GetDefaultRendererMaterial()
{
    if (g_DefaultRendererMaterialQuery != nullptr)
    {
        if (Material* material = g_DefaultRendererMaterialQuery())
            return material;
    }
    return GetStandardMaterial();
}

void Material::SetDefaultRendererMaterialQuery(DefaultRendererMaterialQuery query)
{
    g_DefaultRendererMaterialQuery = query;
}

void Material::CreateDefaultMaterial()
{
    if (g_DefaultMaterial == nullptr)
        g_DefaultMaterial = CreateMaterial(nullptr, kHideAndDontSave);
}

// Forgets the pointer; the object itself is not destroyed here.
void Material::DestroyDefaultMaterial() { g_DefaultMaterial = nullptr; }

// The registration check keeps a repeated call from adding the callback twice; CleanupClass takes
// back both the callback and the listener.
void Material::InitializeClass()
{
    FixedCallbackList<>& list = GlobalCallbacks::Get().afterEngineGraphicsInitialized;
    if (!list.IsRegistered(&Material::CreateDefaultMaterial))
        list.Register(&Material::CreateDefaultMaterial);
    Shader::SetDestroyedListener(&Material::OnShaderDestroyed);
}

void Material::CleanupClass()
{
    GlobalCallbacks::Get().afterEngineGraphicsInitialized.Unregister(&Material::CreateDefaultMaterial);
    Shader::SetDestroyedListener(nullptr);
    DestroyDefaultMaterial();
}

// The block names its shader by pointer, so each material whose current block points to the dying
// shader is moved to the error shader or to null. m_Shader is an id and stays as it is. After a
// null, the next EnsureBuilt builds again.
void Material::OnShaderDestroyed(const Shader* shader)
{
    // The error shader going leaves its users without a shader.
    Shader* replacement = Shader::GetLoadedErrorShader();
    if (replacement == shader)
        replacement = nullptr;
    dynamic_array<Object*> materials{MemLabelId(kMemTempAlloc)};
    Object::FindObjectsOfType(Material::GetClassType(), materials, false);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.m_SharedData == nullptr || material.m_SharedData->shader != shader ||
            material.m_SharedData->shader == replacement)
            continue;
        material.Writable().shader = replacement;
    }
}
