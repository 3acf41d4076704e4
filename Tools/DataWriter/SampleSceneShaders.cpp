#include "Tools/DataWriter/SampleSceneShaders.h"

#include "Tools/DataWriter/EmbeddedFiles.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::string QuotedShaderText(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// Position, normal and texture coordinate 0 in; the world position and normal out.
constexpr const char* kLitVertex = "Lit.vert.glsl";

// The received shadow at a pixel (its uv on the screen and its world position): the directional
// light's screen-space mask, a depth compare in the spot light's map, or one in the point light's
// depth cube at the depth the face projection (near and far from `_LightProjectionParams`) gives
// the distance along the dominant axis, shortened by the bias and scaled by its w.
constexpr const char* kShadowReceiver = "ShadowReceiver.glsl";
constexpr const char* kLitFragmentInputs = "LitInputs.frag.glsl";

// After the received shadow: the light's shadow at the fragment.
constexpr const char* kLitShadow = "LitShadow.frag.glsl";
constexpr const char* kBaseFragment = "LitForwardBase.frag.glsl";

// A point light's falloff is the attenuation texture at the squared distance in light space; its one
// channel samples as alpha. A spot light's is its cookie at the projected position times the
// attenuation texture at the squared distance, nothing outside the cookie or behind the light.
constexpr const char* kAddFragment = "LitForwardAdd.frag.glsl";

std::string Defines(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "#define " + name + " 1\n";
    return text;
}

bool HasKeyword(const std::vector<std::string>& keywords, const char* keyword)
{
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// One variant: its keywords, and the program text with them defined (and TEXTURED when the shader
// samples its texture).
std::string LitVariant(const std::vector<std::string>& keywords, bool textured, const char* fragment)
{
    std::vector<std::string> defines = keywords;
    if (textured)
        defines.push_back("TEXTURED");
    std::string keywordList;
    for (const std::string& keyword : keywords)
        keywordList += (keywordList.empty() ? "" : ", ") + QuotedShaderText(keyword);
    const bool spot = HasKeyword(keywords, "SPOT");
    const bool shadowMap = HasKeyword(keywords, "SHADOWS_SCREEN") || HasKeyword(keywords, "SHADOWS_DEPTH");
    const std::pair<const char*, int> samplers[] = {
        {textured ? "_MainTex" : "", 2},
        {HasKeyword(keywords, "POINT") || spot ? "_LightTexture0" : "", 2},
        {spot ? "_LightTextureB0" : "", 2},
        {shadowMap ? "_ShadowMapTexture" : "", 2},
        {HasKeyword(keywords, "SHADOWS_CUBE") ? "_ShadowMapTexture" : "", 4}};
    std::string textures;
    int unit = 0;
    for (const auto& [sampler, dimension] : samplers)
    {
        if (*sampler == '\0')
            continue;
        textures += (textures.empty() ? "" : ", ") + std::string(R"({"name": ")") + sampler + R"(", "index": )" +
                    std::to_string(unit) + R"(, "sampler": )" + std::to_string(unit) + R"(, "dim": )" +
                    std::to_string(dimension) + "}";
        ++unit;
    }
    if (!textures.empty())
        textures = R"("textures": [)" + textures + "], ";
    return R"({"keywords": [)" + keywordList + R"(], "channels": [[0, 0], [1, 1], [4, 4]], "sourceMap": 19, )" +
           R"("parameters": [{"name": "_Color"}, {"name": "_MainTex_ST"}], )" + textures + R"("glsl": )" +
           QuotedShaderText(SampleGlslProgram(Defines(defines), {kLitVertex},
                                              {kLitFragmentInputs, kShadowReceiver, kLitShadow, fragment})) +
           "}";
}
// Casters draw depth clamped to the near plane. A directional light's bias is a depth offset in
// clip space; a spot light's (its position in `_WorldSpaceLightPos0`) moves the caster that far
// along its ray from the light, the same point of the perspective map at the depth a bias further
// away, whatever its distance. Into a point light's cube they write the distance from the light
// over its range.
constexpr const char* kCasterVertex = "ShadowCaster.vert.glsl";
constexpr const char* kCasterFragment = "ShadowCaster.frag.glsl";

std::string ShadowCasterPassJson()
{
    std::string variants;
    for (const char* keyword : {"SHADOWS_DEPTH", "SHADOWS_CUBE"})
        variants += (variants.empty() ? "" : ", ") + std::string(R"({"keywords": [")") + keyword +
                    R"("], "channels": [[0, 0]], "sourceMap": 1, "glsl": )" +
                    QuotedShaderText(SampleGlslProgram(Defines({keyword}), {kCasterVertex}, {kCasterFragment})) + "}";
    return R"({"name": "SHADOWCASTER", "tags": {"LIGHTMODE": "SHADOWCASTER"},
     "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15}, "variants": [)" +
           variants + "]}";
}
} // namespace

std::string SampleGlslProgram(const std::string& defines, const std::vector<std::string>& vertexFiles,
                              const std::vector<std::string>& fragmentFiles)
{
    const auto stage = [](const std::vector<std::string>& files)
    {
        std::string text;
        for (const std::string& file : files)
            text += "\n" + std::string(SampleSceneFile("Shaders/" + file));
        return text;
    };
    return "#version 300 es\n" + defines + "#ifdef VERTEX" + stage(vertexFiles) + "#endif\n#ifdef FRAGMENT" +
           stage(fragmentFiles) + "#endif\n";
}

std::string SampleLitShaderJson(const std::string& name, bool textured)
{
    std::string base;
    for (const std::vector<std::string>& keywords :
         std::vector<std::vector<std::string>>{{"DIRECTIONAL"},
                                               {"DIRECTIONAL", "VERTEXLIGHT_ON"},
                                               {"DIRECTIONAL", "SHADOWS_SCREEN"},
                                               {"DIRECTIONAL", "SHADOWS_SCREEN", "VERTEXLIGHT_ON"}})
        base += (base.empty() ? "" : ", ") + LitVariant(keywords, textured, kBaseFragment);
    std::string add;
    for (const std::vector<std::string>& keywords : std::vector<std::vector<std::string>>{
             {"DIRECTIONAL"}, {"POINT"}, {"POINT", "SHADOWS_CUBE"}, {"SPOT"}, {"SPOT", "SHADOWS_DEPTH"}})
        add += (add.empty() ? "" : ", ") + LitVariant(keywords, textured, kAddFragment);
    return R"({"name": )" + QuotedShaderText(name) + R"(, "platforms": [9],
  "properties": [{"name": "_Color", "description": "Color", "type": "Color", "default": [1, 1, 1, 1]},
                 {"name": "_MainTex", "description": "Albedo", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"tags": {"RenderType": "Opaque", "Queue": "Geometry"}, "passes": [
    {"name": "FORWARD", "tags": {"LIGHTMODE": "FORWARDBASE"}, "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
     "variants": [)" +
           base + R"(]},
    {"name": "FORWARD_DELTA", "tags": {"LIGHTMODE": "FORWARDADD"},
     "state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15, "blend": {"src": 1, "dst": 1}},
     "variants": [)" +
           add + R"(]},
    )" + ShadowCasterPassJson() +
           "]}]}";
}

namespace
{
// A variant's "glsl" given as {"defines": [...], "vertex": [files], "fragment": [files]} becomes
// the program text SampleGlslProgram makes of them.
void ComposePrograms(rapidjson::Value& shader, rapidjson::Document::AllocatorType& allocator)
{
    const auto names = [](const rapidjson::Value& object, const char* key)
    {
        std::vector<std::string> list;
        if (object.HasMember(key) && object[key].IsArray())
            for (const rapidjson::Value& name : object[key].GetArray())
                if (name.IsString())
                    list.emplace_back(name.GetString());
        return list;
    };
    if (!shader.IsObject() || !shader.HasMember("subShaders") || !shader["subShaders"].IsArray())
        return;
    for (rapidjson::Value& subShader : shader["subShaders"].GetArray())
    {
        if (!subShader.IsObject() || !subShader.HasMember("passes") || !subShader["passes"].IsArray())
            continue;
        for (rapidjson::Value& pass : subShader["passes"].GetArray())
        {
            if (!pass.IsObject() || !pass.HasMember("variants") || !pass["variants"].IsArray())
                continue;
            for (rapidjson::Value& variant : pass["variants"].GetArray())
            {
                if (!variant.IsObject() || !variant.HasMember("glsl") || !variant["glsl"].IsObject())
                    continue;
                const rapidjson::Value& parts = variant["glsl"];
                const std::string text = SampleGlslProgram(Defines(names(parts, "defines")), names(parts, "vertex"),
                                                           names(parts, "fragment"));
                variant["glsl"].SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
            }
        }
    }
}

// The description of the file under Samples/SampleScene/Shaders, its programs composed.
std::string ShaderFileJson(const char* file)
{
    rapidjson::Document shader;
    shader.Parse(SampleSceneFile(std::string("Shaders/") + file));
    if (shader.HasParseError())
        return std::string();
    ComposePrograms(shader, shader.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    shader.Accept(writer);
    return buffer.GetString();
}
} // namespace

std::string SampleSkyboxShaderJson() { return ShaderFileJson("Skybox.json"); }

std::string SampleBlitCopyShaderJson() { return ShaderFileJson("BlitCopy.json"); }

std::string SampleARCameraBackgroundShaderJson() { return ShaderFileJson("ARCameraBackground.json"); }

std::string SampleGUITextureShaderJson() { return ShaderFileJson("GUITexture.json"); }

std::string SampleGUITextureClipShaderJson() { return ShaderFileJson("GUITextureClip.json"); }

std::string SampleGUITextureClipTextShaderJson() { return ShaderFileJson("GUITextureClipText.json"); }

std::string SampleHaloShaderJson() { return ShaderFileJson("Halo.json"); }

std::string SampleScreenSpaceShadowsShaderJson() { return ShaderFileJson("ScreenSpaceShadows.json"); }
