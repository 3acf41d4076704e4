/*
 * Answers which shader a name stands for, including names that shaders had in the past.
 * ScriptMapper looks a name up as given and then, if that finds nothing, under its current name
 * from two constant tables. The look-up goes through an index from names to instance IDs, which
 * has to agree with the stored map from IDs to names; adding an entry and reading the manager both
 * keep the two in step. References between shaders come in through FindShaderForReference, which
 * searches either a shader's own dependency list or the registry, and in the second case records
 * what it found in that list.
 */
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

IMPLEMENT_OBJECT_CLASS(ScriptMapper, GlobalGameManager, "Core", ScriptMapper::kClassID, kClassFlagsNone)

namespace
{
// Hide flags 61: every shader of that kind is an internal copy.
constexpr int32_t kInternalHideFlags = 61;

// Names whose current form is the same text behind "Legacy Shaders/": "Decal" becomes "Legacy
// Shaders/Decal". A row's position is also its index in LegacyCurrentNames.
constexpr const char* kLegacyNames[] = {
    "Diffuse",
    "Bumped Specular",
    "Bumped Diffuse",
    "VertexLit",
    "Parallax Specular",
    "Parallax Diffuse",
    "Specular",
    "Diffuse Detail",
    "Decal",
    "Reflective/Bumped Diffuse",
    "Reflective/VertexLit",
    "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse",
    "Reflective/Specular",
    "Reflective/Diffuse",
    "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular",
    "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular",
    "Self-Illumin/Parallax Diffuse",
    "Self-Illumin/Specular",
    "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular",
    "Self-Illumin/VertexLit",
    "Transparent/Bumped Diffuse",
    "Transparent/VertexLit",
    "Transparent/Parallax Specular",
    "Transparent/Parallax Diffuse",
    "Transparent/Specular",
    "Transparent/Diffuse",
    "Transparent/Bumped Specular",
    "Transparent/Cutout/VertexLit",
    "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular",
    "Transparent/Cutout/Diffuse",
    "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse",
};

// Both members point to string literals, so currentName can be handed out without a copy.
struct RenamedShader
{
    const char* oldName;
    const char* currentName;
};
// Names are matched exactly, so the leading spaces count: " Bumped" has a row, "Bumped" has none.
// Several old names may share a current one, as "Lightmapped/Glossy" and "Lightmapped/Specular"
// do.
constexpr RenamedShader kRenamedShaders[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
// 38 legacy names and 40 renamed rows. A comma lost between two legacy names would silently join
// the literals into one; the count catches that at compile time.
static_assert(std::size(kLegacyNames) + std::size(kRenamedShaders) == 78);

// The current names of the legacy rows, "Legacy Shaders/" and the old name.
const std::vector<std::string>& LegacyCurrentNames()
{
    // Built on the first call and kept until the process ends. GetUpdatedShaderName returns
    // pointers into these strings, so the list must not change afterwards.
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (const char* name : kLegacyNames)
            names.push_back(std::string("Legacy Shaders/") + name);
        return names;
    }();
    return s_Names;
}

std::string_view View(const EngineString& text) { return std::string_view(text.c_str(), text.size()); }

// Null for a reference that does not resolve and for an object of another class; the class is
// checked before the unchecked cast.
Shader* ResolveShader(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
}

// One map entry in its stored form. The type string and the field names and order are part of the
// serialized layout, so they cannot be changed freely.
struct StoredShaderName
{
    InstanceID first = kInstanceIDNone;
    EngineString second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference("first", "PPtr<Shader>", first);
        transfer.Transfer("second", second);
    }
};

// Stored under the type name "map" but held as a vector, so the transfer can change the IDs in
// place, which the keys of a std::map do not allow.
struct StoredNameToObjectMap
{
    std::vector<StoredShaderName> entries;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferContainer("m_ObjectToName", CommonStringTable::Name("map"), entries);
    }
};
} // namespace

// Null means the name has no newer form. The result points to static storage and is not looked up
// again, so a name is updated by one step at most: " Glossy" misses the legacy names, matches its
// row and gives "Legacy Shaders/Specular".
const char* GetUpdatedShaderName(const EngineString& name)
{
    const std::string_view text = View(name);
    for (size_t i = 0; i < std::size(kLegacyNames); ++i)
    {
        if (text == kLegacyNames[i])
            return LegacyCurrentNames()[i].c_str();
    }
    for (const RenamedShader& row : kRenamedShaders)
    {
        if (text == row.oldName)
            return row.currentName;
    }
    return nullptr;
}

void NameToObjectMap::Add(InstanceID shader, const EngineString& name)
{
    // The index gets an entry only when the ID was new. Adding a known shader under a second name
    // thus changes neither container.
    if (m_ObjectToName.emplace(shader, name).second)
        m_NameIndex.emplace(std::string(View(name)), shader);
}

void NameToObjectMap::RebuildIndex()
{
    m_NameIndex.clear();
    // Walks the map in ID order, and a multimap keeps equal keys in insertion order. After a
    // rebuild, shaders that share a name are therefore tried by ascending ID, which decides the
    // winner in Find.
    for (const auto& [id, name] : m_ObjectToName)
        m_NameIndex.emplace(std::string(View(name)), id);
}

// Goes through all shaders of the name instead of stopping at the first. With hidden A, visible B
// and hidden C in that order, A becomes the candidate, B replaces it and C is skipped, so B is
// returned. A hidden shader is still the answer when no visible one resolves.
Shader* NameToObjectMap::Find(const EngineString& name) const
{
    Shader* candidate = nullptr;
    const auto [first, last] = m_NameIndex.equal_range(std::string(View(name)));
    for (auto it = first; it != last; ++it)
    {
        Shader* shader = ResolveShader(it->second);
        if (shader == nullptr)
            continue;
        // All bits of 61 have to be set: flags of 63 count as hidden, flags of 1 do not.
        const bool hidden = (shader->GetHideFlags() & kInternalHideFlags) == kInternalHideFlags;
        if (hidden && candidate != nullptr)
            continue;
        candidate = shader;
    }
    return candidate;
}

template <typename Transfer> void TransferScriptMapperLayout(ScriptMapper& mapper, Transfer& transfer)
{
    // With option bit 2 set, the map is left out unless shaders are preloaded. m_PreloadShaders is
    // transferred after the map, so the value tested here is the one the mapper held before.
    const bool skipMap = (transfer.GetOptions() & 2) != 0 && !mapper.m_PreloadShaders;
    if (!skipMap)
    {
        StoredNameToObjectMap stored;
        if constexpr (!Transfer::IsReading())
        {
            for (const auto& [id, name] : mapper.m_Shaders.m_ObjectToName)
                stored.entries.push_back({id, name});
        }
        const bool present = transfer.Transfer("m_Shaders", stored);
        // If the data has no such field, the current map stays. Remapping changes the IDs in the
        // temporary entries, and those are the map's keys, so the map is filled anew as it is
        // after a read.
        if (present && (Transfer::IsReading() || Transfer::IsRemapping()))
        {
            mapper.m_Shaders.m_ObjectToName.clear();
            // For a repeated ID, emplace keeps the first entry, as Add does.
            for (StoredShaderName& entry : stored.entries)
                mapper.m_Shaders.m_ObjectToName.emplace(entry.first, std::move(entry.second));
            if constexpr (Transfer::IsReading())
                mapper.m_Shaders.RebuildIndex();
        }
    }
    transfer.Transfer("m_PreloadShaders", mapper.m_PreloadShaders);
    // Pads after the single bool so that whatever follows starts aligned.
    transfer.Align();
}

IMPLEMENT_TRANSFER_FIELDS(ScriptMapper, GlobalGameManager, TransferScriptMapperLayout)

Shader* ScriptMapper::FindShader(const EngineString& name)
{
    // The name as given comes first, so a shader that really bears an old name wins over the
    // renamed one. For "Diffuse", "Legacy Shaders/Diffuse" is tried only if no shader called
    // "Diffuse" resolves.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* updated = GetUpdatedShaderName(name);
    return updated != nullptr ? m_Shaders.Find(EngineString(updated)) : nullptr;
}

// A null manager stays null through the cast; FindShaderForReference checks for it.
ScriptMapper* GetScriptMapper() { return static_cast<ScriptMapper*>(GetManagerFromContext(kScriptMapper)); }

// The two modes complement each other: a registry look-up adds the shader to the list, where a
// later call with searchDependencies can find it. That second mode neither changes the list nor
// falls back to the registry.
Shader* FindShaderForReference(const EngineString& name, std::vector<InstanceID>& dependencies, bool searchDependencies)
{
    Shader* found = nullptr;
    if (searchDependencies)
    {
        const char* updated = GetUpdatedShaderName(name);
        for (const InstanceID id : dependencies)
        {
            Shader* shader = ResolveShader(id);
            if (shader == nullptr)
                continue;
            // Has to come before the name is read, because GetNameString prefers the parsed form's
            // name while that form exists.
            shader->ParseIfNeeded();
            const EngineString& shaderName = shader->GetNameString();
            // The first shader in list order that matches either name wins. Unlike in FindShader,
            // one with the updated name can beat a later one that bears the name as given.
            if (shaderName == name || (updated != nullptr && shaderName == updated))
            {
                found = shader;
                break;
            }
        }
        return found;
    }
    ScriptMapper* mapper = GetScriptMapper();
    found = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (found == nullptr)
        return nullptr;
    found->ParseIfNeeded();
    // Keeps each shader in the list once, compared by instance ID, when several references name
    // it.
    if (std::find(dependencies.begin(), dependencies.end(), found->GetInstanceID()) == dependencies.end())
        dependencies.push_back(found->GetInstanceID());
    return found;
}
