/*
 * Rewrites the forward sample scene's JSON into a deferred or light pre-pass scene, optionally
 * with HDR. Described parses the text, lets MakeDeferred edit the document and prints it again;
 * the two public functions differ only in the prePass flag. The edit moves two materials to new
 * shaders, keeps one object on a forward material, and enters the additions in the asset list, the
 * preload list, the shader name map and the graphics settings. These places refer to each other by
 * local id, so the id constants have to agree with the forward description.
 */
#include "Tools/DataWriter/SampleSceneDeferred.h"

#include "Tools/DataWriter/SampleSceneDeferredShaders.h"
#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>

namespace
{
// SharedRef stores this pointer through StringRef, which copies nothing, so the text must outlive
// the documents that use it; a string literal does.
constexpr const char* kSharedAssets = "sharedassets0.assets";
constexpr int kRenderingPathLightPrePass = 2;
constexpr int kRenderingPathDeferred = 3;
// Local ids of sharedassets0.assets the forward scene gives.
constexpr int kCheckerMaterial = 3;
constexpr int kPaintedMaterial = 4;
// The new forward material points at this shader, while the painted material moves to
// kDeferredPaintedShader.
constexpr int kPaintedShader = 9;
// Local ids of sharedassets0.assets the variant adds.
constexpr int kDeferredTexturedShader = 60;
// The added ids must be unused in the forward scene's asset list, because FindById returns the
// first match.
constexpr int kDeferredPaintedShader = 61;
constexpr int kDeferredShadingShader = 62;
constexpr int kForwardMaterial = 63;
constexpr const char* kForwardRenderer = "Prism";

using Allocator = rapidjson::Document::AllocatorType;

// The nodes come from the given allocator, so the value stays valid after the local document is
// gone and can be moved into the scene.
rapidjson::Value Parsed(const std::string& json, Allocator& allocator)
{
    rapidjson::Document parsed(&allocator);
    parsed.Parse(json.c_str());
    return rapidjson::Value(parsed, allocator);
}

rapidjson::Value SharedRef(int id, Allocator& allocator)
{
    rapidjson::Value ref(rapidjson::kObjectType);
    ref.AddMember("file", rapidjson::StringRef(kSharedAssets), allocator);
    ref.AddMember("ref", id, allocator);
    return ref;
}

// Entries without an id are skipped, and null means no match. The pointer aims into the array's
// storage, so a later PushBack on the same list can leave it dangling.
rapidjson::Value* FindById(rapidjson::Value& list, int id)
{
    for (rapidjson::Value& object : list.GetArray())
        if (object.HasMember("id") && object["id"].GetInt() == id)
            return &object;
    return nullptr;
}

// Entries up to the match must each have a "class" string, as operator[] expects the member to
// exist.
rapidjson::Value* FindByClass(rapidjson::Value& list, const char* className)
{
    for (rapidjson::Value& object : list.GetArray())
        if (std::strcmp(object["class"].GetString(), className) == 0)
            return &object;
    return nullptr;
}

// The mesh renderer of the game object of that name.
rapidjson::Value* FindRenderer(rapidjson::Value& objects, const char* name)
{
    for (rapidjson::Value& object : objects.GetArray())
    {
        if (std::strcmp(object["class"].GetString(), "GameObject") != 0 ||
            std::strcmp(object["fields"]["m_Name"].GetString(), name) != 0)
            continue;
        for (rapidjson::Value& component : object["fields"]["m_Component"].GetArray())
        {
            // Components are looked up by id in the same object list; an id that is not there, or
            // a component of another class, is passed over.
            rapidjson::Value* renderer = FindById(objects, component["component"]["ref"].GetInt());
            if (renderer != nullptr && std::strcmp((*renderer)["class"].GetString(), "MeshRenderer") == 0)
                return renderer;
        }
    }
    return nullptr;
}

// The shader text is joined in as it stands, so description must be a complete JSON value. Id 60
// gives {"class": "Shader", "id": 60, "shader": ...}.
std::string ShaderAsset(int id, const std::string& description)
{
    return R"({"class": "Shader", "id": )" + std::to_string(id) + R"(, "shader": )" + description + "}";
}

bool MakeDeferred(rapidjson::Document& root, bool prePass, bool hdr)
{
    Allocator& allocator = root.GetAllocator();
    if (!root.IsObject() || !root.HasMember("scenes") || !root.HasMember("managers"))
        return false;
    // Just the first scene is changed, and it must have "objects" and "assets" arrays.
    rapidjson::Value& scene = root["scenes"][0];
    rapidjson::Value& objects = scene["objects"];
    rapidjson::Value& assets = scene["assets"];
    rapidjson::Value* camera = FindByClass(objects, "Camera");
    rapidjson::Value* checker = FindById(assets, kCheckerMaterial);
    rapidjson::Value* painted = FindById(assets, kPaintedMaterial);
    rapidjson::Value* prism = FindRenderer(objects, kForwardRenderer);
    rapidjson::Value* preload = FindByClass(objects, "PreloadData");
    rapidjson::Value* mapper = FindByClass(root["managers"], "ScriptMapper");
    // All lookups are tested before the first edit, so a scene that lacks one of them is rejected
    // with root unchanged.
    if (camera == nullptr || checker == nullptr || painted == nullptr || prism == nullptr || preload == nullptr ||
        mapper == nullptr)
        return false;

    (*camera)["fields"]["m_RenderingPath"] = prePass ? kRenderingPathLightPrePass : kRenderingPathDeferred;
    (*camera)["fields"]["m_HDR"] = hdr;
    // A deep copy, so giving it another id, name, shader and colour does not touch the painted
    // material.
    rapidjson::Value forward(*painted, allocator);
    forward["id"] = kForwardMaterial;
    forward["fields"]["m_Name"] = "Forward Lit";
    forward["fields"]["m_Shader"]["ref"] = kPaintedShader;
    // operator[] finds members but does not add them, so the painted material must already have a
    // "_Color" for the copy to overwrite.
    forward["material"]["colors"]["_Color"] = Parsed("[0.36, 0.62, 0.3, 1]", allocator);
    (*checker)["fields"]["m_Shader"]["ref"] = kDeferredTexturedShader;
    (*painted)["fields"]["m_Shader"]["ref"] = kDeferredPaintedShader;
    (*prism)["fields"]["m_Materials"][0]["ref"] = kForwardMaterial;
    // Must follow the last use of checker and painted, since growing the array can move the
    // elements they point to.
    assets.PushBack(forward, allocator);

    const std::pair<int, std::string> shaders[] = {
        {kDeferredTexturedShader, prePass ? SampleLightPrePassLitShaderJson("Sample/Lit Textured Pre-Pass", true)
                                          : SampleDeferredLitShaderJson("Sample/Lit Textured Deferred", true)},
        {kDeferredPaintedShader, prePass ? SampleLightPrePassLitShaderJson("Sample/Lit Color Pre-Pass", false)
                                         : SampleDeferredLitShaderJson("Sample/Lit Color Deferred", false)},
        {kDeferredShadingShader, prePass ? SampleLightPrePassLightingShaderJson() : SampleDeferredShadingShaderJson()}};
    // This reference lies inside an element of "managers", so the names have to be added before
    // that array may grow further down.
    rapidjson::Value& names = (*mapper)["fields"]["m_Shaders"]["m_ObjectToName"];
    rapidjson::Value& preloaded = (*preload)["fields"]["m_Assets"];
    // The material gets a preload entry but no name entry, which the loop below adds for the
    // shaders alone.
    preloaded.PushBack(SharedRef(kForwardMaterial, allocator), allocator);
    for (const auto& [id, description] : shaders)
    {
        rapidjson::Value asset = Parsed(ShaderAsset(id, description), allocator);
        // Copied out before the push, because PushBack moves the value and leaves asset null.
        rapidjson::Value name(asset["shader"]["name"], allocator);
        assets.PushBack(asset, allocator);
        preloaded.PushBack(SharedRef(id, allocator), allocator);
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("first", SharedRef(id, allocator), allocator);
        entry.AddMember("second", name, allocator);
        names.PushBack(entry, allocator);
    }

    // One graphics settings manager: the shadowed scene's (naming the shadow collector) when there.
    rapidjson::Value* settings = FindByClass(root["managers"], "GraphicsSettings");
    if (settings == nullptr)
    {
        root["managers"].PushBack(Parsed(R"({"class": "GraphicsSettings", "fields": {}})", allocator), allocator);
        // The manager just added is the last element, and it is fetched again because PushBack has
        // moved the value into the array.
        settings = &root["managers"][root["managers"].Size() - 1];
    }
    rapidjson::Value& fields = (*settings)["fields"];
    rapidjson::Value deferred(rapidjson::kObjectType);
    deferred.AddMember("m_Mode", 1, allocator);
    deferred.AddMember("m_Shader", SharedRef(kDeferredShadingShader, allocator), allocator);
    // The same reference goes under "m_LegacyDeferred" for the pre-pass scene and under
    // "m_Deferred" otherwise, in step with the shader chosen for that id above.
    fields.AddMember(rapidjson::StringRef(prePass ? "m_LegacyDeferred" : "m_Deferred"), deferred, allocator);
    fields.AddMember("m_DeferredReflections", Parsed(R"({"m_Mode": 0})", allocator), allocator);
    if (hdr)
    {
        for (const char* tier : {"m_TierSettings_Tier1", "m_TierSettings_Tier2", "m_TierSettings_Tier3"})
        {
            // AddMember appends without looking for an equal name, so the test keeps a tier that
            // the forward scene already describes, and "useHDR" joins its other settings.
            if (!fields.HasMember(tier))
                fields.AddMember(rapidjson::StringRef(tier), rapidjson::Value(rapidjson::kObjectType), allocator);
            fields[tier].AddMember("useHDR", true, allocator);
        }
    }
    return true;
}

std::string Described(const std::string& forward, bool prePass, bool hdr)
{
    rapidjson::Document root;
    root.Parse(forward.c_str());
    // MakeDeferred runs only on a parsed document. A parse error and a scene that lacks a needed
    // object both end in an empty string.
    if (root.HasParseError() || !MakeDeferred(root, prePass, hdr))
        return std::string();
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    root.Accept(writer);
    return buffer.GetString();
}
} // namespace

std::string SampleDeferredSceneDescription(const std::string& forward, bool hdr)
{
    return Described(forward, false, hdr);
}

// Follows the same steps as the deferred scene, but with rendering path 2 in place of 3 and with
// the pre-pass lit and lighting shaders.
std::string SampleLightPrePassSceneDescription(const std::string& forward, bool hdr)
{
    return Described(forward, true, hdr);
}
