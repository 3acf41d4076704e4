/*
 * Turns the plain sample scene's description into the shadowed one by editing it as a JSON tree:
 * the text is parsed once, the managers and then the first scene are changed in place, and the
 * tree is written back to a string. Every added value is built on the project document's
 * allocator, because the finished tree keeps pointing into that memory. The script mapper, the
 * graphics settings, the preload list and the shader asset have to agree on one shader id. Members
 * are reached with rapidjson's operator[], which needs them to exist, so the base description must
 * already hold the managers, objects and assets used here.
 */
#include "Tools/DataWriter/SampleShadowedScene.h"

#include "Tools/DataWriter/SampleScene.h"
#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kSharedAssets = "sharedassets0.assets";
// Local id of the collector shader in sharedassets0.assets; the spot light's objects are 200-202
// of level0.
constexpr int kCollectorShader = 35;

// Shared by the scene's own lights and the added spot light, so one edit changes the shadows of
// all of them.
constexpr const char* kHardShadows =
    R"({"m_Type": 1, "m_Strength": 1, "m_Bias": 0.05, "m_NormalBias": 0.4, "m_NearPlane": 0.2})";

// The spot light 3 units above the ground left of the cube, turned 60 degrees towards +x and tilted
// 60 degrees down: it lights the cube from the upper left.
constexpr const char* kSpotObjects = R"([
  {"class": "GameObject", "id": 200, "fields": {"m_Name": "Spot", "m_IsActive": true,
   "m_Component": [{"component": {"ref": 201}}, {"component": {"ref": 202}}]}},
  {"class": "Transform", "id": 201, "fields": {"m_GameObject": {"ref": 200},
   "m_LocalPosition": {"x": -2.6, "y": 3, "z": -0.6},
   "m_LocalRotation": {"x": 0.4330127, "y": 0.4330127, "z": -0.25, "w": 0.75},
   "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
  {"class": "Light", "id": 202, "fields": {"m_GameObject": {"ref": 200}, "m_Type": 0, "m_Intensity": 1.4,
   "m_Range": 8, "m_SpotAngle": 60, "m_RenderMode": 1, "m_Color": {"r": 0.55, "g": 0.7, "b": 1, "a": 1}}}])";

using JsonValue = rapidjson::Value;

JsonValue Parsed(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // Parsing on the caller's allocator keeps the nodes alive after this local document is gone.
    // Text that does not parse leaves a null value, which is returned without an error.
    rapidjson::Document parsed(&allocator);
    parsed.Parse(text.c_str());
    return JsonValue(parsed, allocator);
}

JsonValue SharedAssetRef(int id, rapidjson::Document::AllocatorType& allocator)
{
    // For id 35 this gives {"file": "sharedassets0.assets", "ref": 35}.
    return Parsed(R"({"file": ")" + std::string(kSharedAssets) + R"(", "ref": )" + std::to_string(id) + "}", allocator);
}

void SetField(JsonValue& fields, const char* name, JsonValue value, rapidjson::Document::AllocatorType& allocator)
{
    // AddMember does not look for an existing name, so without this test a second member of the
    // same name could appear. Assignment and AddMember both move the value. The name is copied
    // into the allocator and need not outlive the call.
    if (fields.HasMember(name))
        fields[name] = value;
    else
        fields.AddMember(JsonValue(name, allocator), value, allocator);
}

bool IsClass(const JsonValue& object, const char* name)
{
    // The member test comes first because operator[] may not be used for a missing name; entries
    // without a "class" simply do not match.
    return object.IsObject() && object.HasMember("class") && std::strcmp(object["class"].GetString(), name) == 0;
}

void AddShadowManagers(rapidjson::Document& project)
{
    auto& allocator = project.GetAllocator();
    for (JsonValue& manager : project["managers"].GetArray())
    {
        if (IsClass(manager, "QualitySettings"))
        {
            // Only the first quality level is changed; further levels keep their settings.
            JsonValue& level = manager["quality"]["levels"][0];
            for (const auto& [name, value] : {std::pair<const char*, int>{"shadows", 2},
                                              {"shadowResolution", 1},
                                              {"shadowProjection", 1},
                                              {"shadowCascades", 4}})
                SetField(level, name, JsonValue(value), allocator);
            // Set apart from the list above because that list holds int values and the distance is
            // written as a double.
            SetField(level, "shadowDistance", JsonValue(20.0), allocator);
        }
        if (IsClass(manager, "ScriptMapper"))
        {
            JsonValue entry(rapidjson::kObjectType);
            entry.AddMember("first", SharedAssetRef(kCollectorShader, allocator), allocator);
            entry.AddMember("second", "Hidden/Internal-ScreenSpaceShadows", allocator);
            // PushBack moves the entry into the array and leaves the local value null, so it has
            // to be complete by now.
            manager["fields"]["m_Shaders"]["m_ObjectToName"].PushBack(entry, allocator);
        }
    }
    // Every tier casts the sun's shadows in cascades collected into the screen-space mask.
    JsonValue graphics = Parsed(R"({"class": "GraphicsSettings", "fields": {"m_ScreenSpaceShadows": {"m_Mode": 1},
  "m_TierSettings_Tier1": {"useCascadedShadowMaps": true}, "m_TierSettings_Tier2": {"useCascadedShadowMaps": true},
  "m_TierSettings_Tier3": {"useCascadedShadowMaps": true}}})",
                                allocator);
    // Plain AddMember is enough here, since the object parsed above holds nothing but "m_Mode".
    graphics["fields"]["m_ScreenSpaceShadows"].AddMember("m_Shader", SharedAssetRef(kCollectorShader, allocator),
                                                         allocator);
    // Appended after the loop, because growing the array while iterating could move its elements
    // and leave the loop's references dangling.
    project["managers"].PushBack(graphics, allocator);
}

void AddShadowsToScene(JsonValue& scene, rapidjson::Document::AllocatorType& allocator)
{
    JsonValue& objects = scene["objects"];
    for (JsonValue& object : objects.GetArray())
    {
        JsonValue& fields = object["fields"];
        if (IsClass(object, "Light"))
            SetField(fields, "m_Shadows", Parsed(kHardShadows, allocator), allocator);
        if (IsClass(object, "MeshRenderer"))
        {
            SetField(fields, "m_CastShadows", JsonValue(1), allocator);
            SetField(fields, "m_ReceiveShadows", JsonValue(1), allocator);
        }
        // The collector joins the preload list through the same file and id as the other
        // references.
        if (IsClass(object, "PreloadData"))
            fields["m_Assets"].PushBack(SharedAssetRef(kCollectorShader, allocator), allocator);
    }
    // The spot light is appended after the loop has run, so the loop's shadow settings do not
    // reach it.
    JsonValue spot = Parsed(kSpotObjects, allocator);
    // Index 2 is the Light in kSpotObjects; reordering that array would put the shadows on another
    // object.
    spot[2]["fields"].AddMember("m_Shadows", Parsed(kHardShadows, allocator), allocator);
    for (JsonValue& object : spot.GetArray())
        objects.PushBack(JsonValue(object, allocator), allocator);
    JsonValue shader(rapidjson::kObjectType);
    shader.AddMember("class", "Shader", allocator);
    // This id is the one every SharedAssetRef(kCollectorShader) names, so it must stay unique
    // among the shared assets.
    shader.AddMember("id", kCollectorShader, allocator);
    shader.AddMember("shader", Parsed(SampleScreenSpaceShadowsShaderJson(), allocator), allocator);
    scene["assets"].PushBack(shader, allocator);
}
} // namespace

std::string SampleShadowedSceneDescription()
{
    rapidjson::Document project;
    project.Parse(SampleSceneDescription().c_str());
    AddShadowManagers(project);
    // The scene is part of the project's tree, so its additions must come from the same document's
    // allocator.
    AddShadowsToScene(project["scenes"][0], project.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    project.Accept(writer);
    return buffer.GetString();
}
