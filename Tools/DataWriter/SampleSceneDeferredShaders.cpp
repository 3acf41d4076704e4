/*
 * Builds shader descriptions as JSON text by joining string fragments, with each variant's GLSL
 * program quoted into them. The lit shaders start from the forward lit shader's JSON, to which
 * WithPasses appends the passes that LitPass makes; the two lighting shaders are written out
 * whole, their light variants made from one table of keyword sets. Texture units are handed out in
 * list order while a variant is built, so the order of the lists matters. The functions share no
 * mutable state and can be called in any order.
 */
#include "Tools/DataWriter/SampleSceneDeferredShaders.h"

#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace
{
// Gives the text as a JSON string, its surrounding quotes included and its line breaks escaped, so
// that a whole GLSL program can sit inside the description.
std::string QuotedDeferredText(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// `dimension` 2 for a 2D texture, 4 for a cube.
std::string TextureSlot(const char* name, int unit, int dimension = 2)
{
    // One unit number serves as both texture and sampler index: "_MainTex" at unit 0 gives index
    // 0, sampler 0, dim 2. The name is not escaped, so it must be plain text.
    return R"({"name": ")" + std::string(name) + R"(", "index": )" + std::to_string(unit) + R"(, "sampler": )" +
           std::to_string(unit) + R"(, "dim": )" + std::to_string(dimension) + "}";
}

// A lit pass's variant, without and with VORUN_HDR_ON (the camera's own high dynamic range target
// holds the light, unencoded).
std::string LitPassVariant(bool hdr, const std::string& textures, const std::string& defines, const char* fragment)
{
    // The source map has one bit for each channel listed: 0, 1 and 4 give 1 + 2 + 16 = 19.
    // `textures` is pasted in as it comes, so it must be empty or a complete "textures" member
    // with its trailing comma.
    return std::string(R"({"keywords": [)") + (hdr ? R"("VORUN_HDR_ON")" : "") +
           R"(], "channels": [[0, 0], [1, 1], [4, 4]], "sourceMap": 19,
                   "parameters": [{"name": "_Color"}, {"name": "_MainTex_ST"}], )" +
           textures + R"("glsl": )" +
           QuotedDeferredText(SampleGlslProgram((hdr ? "#define VORUN_HDR_ON 1\n" : "") + defines,
                                                {"GBuffer.vert.glsl"}, {fragment})) +
           "}";
}

// `lightMode` becomes both the pass's name and its LIGHTMODE tag. The two variants differ only in
// VORUN_HDR_ON.
std::string LitPass(const char* lightMode, const std::string& textures, bool textured, const char* fragment)
{
    const std::string defines = textured ? "#define TEXTURED 1\n" : "";
    return R"({"name": ")" + std::string(lightMode) + R"(", "tags": {"LIGHTMODE": ")" + lightMode + R"("},
     "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
     "variants": [)" +
           LitPassVariant(false, textures, defines, fragment) + ", " +
           LitPassVariant(true, textures, defines, fragment) + "]}";
}

std::string GBufferPass(bool textured)
{
    // Without a texture the whole member is left out, in step with a program that lacks the
    // TEXTURED define.
    const std::string textures = textured ? R"("textures": [)" + TextureSlot("_MainTex", 0) + "], " : std::string();
    return LitPass("DEFERRED", textures, textured, "GBuffer.frag.glsl");
}

// The light pass's variants: each light type, unshadowed and with the shadow keyword the loop sets
// for it.
const std::vector<std::vector<const char*>> kLightKeywordSets = {{"DIRECTIONAL"}, {"DIRECTIONAL", "SHADOWS_SCREEN"},
                                                                 {"POINT"},       {"POINT", "SHADOWS_CUBE"},
                                                                 {"SPOT"},        {"SPOT", "SHADOWS_DEPTH"}};

bool Has(const std::vector<const char*>& keywords, const std::string& keyword)
{
    // Comparing with a std::string matches the characters; two const char* would compare
    // addresses.
    for (const char* each : keywords)
        if (keyword == each)
            return true;
    return false;
}

// `defines` picks the pre-pass inputs (PREPASS) and the additive output (ADDITIVE). The quad's and
// the volume's vertices in view space give the ray through the pixel; the depth texture's eye depth
// along it gives the lit point. A point light falls off with the attenuation texture at the squared
// distance over the squared range; a spot light also by its cookie at the projected position,
// nothing outside it or behind the light (against its direction). The received shadow
// (SampleSceneShaders.h) follows the inputs.
std::string LightVariant(const std::vector<const char*>& keywords, const std::string& defines)
{
    // The defines are searched as text, so PREPASS is found whether or not ADDITIVE follows it.
    const bool prePass = defines.find("PREPASS") != std::string::npos;
    // The order of this list is the unit numbering. A shadowed spot light gets depth at 0, the
    // G-buffer at 1 and 2, attenuation at 3, the cookie at 4 and the shadow map at 5; with the
    // single normals texture of the pre-pass the last three move down to 2, 3 and 4.
    std::vector<const char*> inputs = {"_CameraDepthTexture"};
    if (prePass)
        inputs.push_back("_CameraNormalsTexture");
    else
        inputs.insert(inputs.end(), {"_CameraGBufferTexture0", "_CameraGBufferTexture2"});
    inputs.push_back("_LightTextureB0");
    if (Has(keywords, "SPOT"))
        inputs.push_back("_LightTexture0");
    std::string textures;
    for (size_t unit = 0; unit < inputs.size(); ++unit)
        textures += (unit == 0 ? "" : ", ") + TextureSlot(inputs[unit], int(unit));
    const bool shadowed =
        Has(keywords, "SHADOWS_SCREEN") || Has(keywords, "SHADOWS_DEPTH") || Has(keywords, "SHADOWS_CUBE");
    // The shadow map takes the first unit after the inputs, so a shadow keyword leaves the other
    // units where they were.
    if (shadowed)
        textures += ", " + TextureSlot("_ShadowMapTexture", int(inputs.size()), Has(keywords, "SHADOWS_CUBE") ? 4 : 2);
    std::string keywordList;
    std::string keywordDefines;
    for (const char* keyword : keywords)
    {
        keywordList += (keywordList.empty() ? "" : ", ") + QuotedDeferredText(keyword);
        // Each define must end its own line, because SampleGlslProgram puts "#ifdef VERTEX"
        // directly after the last one.
        keywordDefines += "#define " + std::string(keyword) + " 1\n";
    }
    return R"({"keywords": [)" + keywordList + R"(], "channels": [[0, 0]], "sourceMap": 1,
       "parameters": [{"name": "_LightPos"}, {"name": "_LightDir"}, {"name": "_LightColor"}, {"name": "_LightShadowData"}],
       "textures": [)" +
           textures + R"(], "glsl": )" +
           QuotedDeferredText(SampleGlslProgram(
               keywordDefines + defines, {"DeferredLight.vert.glsl"},
               {"DeferredLightInputs.frag.glsl", "ShadowReceiver.glsl", "DeferredLightMain.frag.glsl"})) +
           "}";
}

// With `hdr` also each with VORUN_HDR_ON, adding the light unencoded.
std::string LightVariants(const std::string& defines, bool hdr)
{
    // The six keyword sets give 6 variants, or 12 with `hdr`, each high dynamic range one right
    // behind its plain twin.
    std::string variants;
    for (const std::vector<const char*>& keywords : kLightKeywordSets)
    {
        variants += (variants.empty() ? "" : ", ") + LightVariant(keywords, defines);
        if (!hdr)
            continue;
        // The keyword is added to a copy, as the table is const and serves later calls too.
        std::vector<const char*> withHDR = keywords;
        withHDR.push_back("VORUN_HDR_ON");
        variants += ", " + LightVariant(withHDR, defines);
    }
    return variants;
}

std::string PrePassPass(const char* lightMode, bool textured, const char* fragment)
{
    std::string textures = textured ? TextureSlot("_MainTex", 0) : std::string();
    // The light buffer follows the albedo texture: unit 1 when textured, otherwise unit 0.
    if (std::string(lightMode) == "PREPASSFINAL")
        textures += (textures.empty() ? "" : ", ") + TextureSlot("_LightBuffer", textured ? 1 : 0);
    // An untextured "PREPASSBASE" has no slots and so gets no "textures" member.
    if (!textures.empty())
        textures = R"("textures": [)" + textures + "], ";
    return LitPass(lightMode, textures, textured, fragment);
}

// Appends the passes to the first sub-shader in the order given, so the passes already there keep
// their indices. `shaderJson` must be an object whose first sub-shader has a "passes" array.
std::string WithPasses(const std::string& shaderJson, const std::vector<std::string>& passes)
{
    rapidjson::Document shader;
    shader.Parse(shaderJson.c_str());
    for (const std::string& passJson : passes)
    {
        // The pass is parsed with the shader's allocator, so its values live as long as the
        // document they are added to.
        rapidjson::Document pass(&shader.GetAllocator());
        pass.Parse(passJson.c_str());
        shader["subShaders"][0]["passes"].PushBack(rapidjson::Value(pass, shader.GetAllocator()),
                                                   shader.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    shader.Accept(writer);
    return buffer.GetString();
}
} // namespace

std::string SampleDeferredLitShaderJson(const std::string& name, bool textured)
{
    return WithPasses(SampleLitShaderJson(name, textured), {GBufferPass(textured)});
}

std::string SampleLightPrePassLitShaderJson(const std::string& name, bool textured)
{
    // The base pass writes normals alone and takes no albedo texture, so `textured` matters only
    // to the final pass and the forward ones.
    return WithPasses(SampleLitShaderJson(name, textured),
                      {PrePassPass("PREPASSBASE", false, "PrePassBase.frag.glsl"),
                       PrePassPass("PREPASSFINAL", textured, "PrePassFinal.frag.glsl")});
}

// The pass order is fixed: encoded light first, plain light second. Encoded lights combine by
// multiplying: lights of 1 and 2 give 0.5 * 0.25 = 0.125, which is exp2(-3).
std::string SampleLightPrePassLightingShaderJson()
{
    // No VORUN_HDR_ON variants are asked for, because here high dynamic range has a pass of its
    // own, selected by ADDITIVE.
    const auto pass = [](const char* blend, const std::string& defines)
    {
        return R"({"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15, "blend": )" + std::string(blend) +
               R"(}, "variants": [)" + LightVariants(defines, false) + "]}";
    };
    return R"({"name": "Hidden/Internal-PrePassLighting", "platforms": [9],
  "properties": [{"name": "_LightTextureB0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_LightTexture0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [)" +
           pass(R"({"src": 2, "dst": 0})", "#define PREPASS 1\n") + ",\n" +
           pass(R"({"src": 1, "dst": 1})", "#define PREPASS 1\n#define ADDITIVE 1\n") + "]}]}";
}

// High dynamic range shares the light pass here, so that pass holds 12 variants and names its
// blend factors by property, both 1 by default, instead of fixing them. The final pass has one
// variant without keywords; its channels 0 and 4 give the source map 1 + 16 = 17.
std::string SampleDeferredShadingShaderJson()
{
    // The stencil compare of the final pass: equal, on the geometry bit the loop gives.
    return R"({"name": "Hidden/Internal-DeferredShading", "platforms": [9],
  "properties": [{"name": "_LightTextureB0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_LightTexture0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_SrcBlend", "description": "", "type": "Float", "default": [1]},
                 {"name": "_DstBlend", "description": "", "type": "Float", "default": [1]}],
  "subShaders": [{"passes": [
    {"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15,
               "blend": {"src": "[_SrcBlend]", "dst": "[_DstBlend]"}},
     "variants": [)" +
           LightVariants(std::string(), true) + R"(]},
    {"state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15,
               "stencil": {"ref": "[_StencilNonBackground]", "readMask": "[_StencilNonBackground]", "writeMask": 0,
                           "comp": 3, "pass": 0, "fail": 0, "zFail": 0}},
     "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17,
                   "textures": [)" +
           TextureSlot("_LightBuffer", 0) + R"(], "glsl": )" +
           QuotedDeferredText(SampleGlslProgram("", {"DeferredFinal.vert.glsl"}, {"DeferredFinal.frag.glsl"})) +
           "}]}]}]}";
}
