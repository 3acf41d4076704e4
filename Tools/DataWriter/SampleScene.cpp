/*
 * Builds the description and images of a sample project and writes them to a folder. A variant
 * picks its description file, whose overlays are merged into one JSON document; shader and mesh
 * names in the scene assets are then replaced by generated JSON, and the result is printed as
 * text. The images are computed pixel by pixel and encoded as PNG. WriteSampleSceneProject joins
 * these steps and reaches the folder writer only if the description succeeds.
 */
#include "Tools/DataWriter/SampleScene.h"

#include "Tools/DataWriter/DescriptionOverlay.h"
#include "Tools/DataWriter/EmbeddedFiles.h"
#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/ProjectFolderWriter.h"
#include "Tools/DataWriter/SampleSceneDeferredShaders.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Each variant's description under Samples/SampleScene.
struct VariantFile
{
    SampleSceneVariant variant;
    const char* file;
};

// SampleSceneDescription uses the row it finds without testing for the end of the table, so each
// enumerator of SampleSceneVariant must have a row here, a new one included.
constexpr VariantFile kVariantFiles[] = {
    {SampleSceneVariant::Forward, "project.json"},
    {SampleSceneVariant::Splash, "splash.json"},
    {SampleSceneVariant::Halos, "halos.json"},
    {SampleSceneVariant::Shadowed, "shadows.json"},
    {SampleSceneVariant::Deferred, "deferred.json"},
    {SampleSceneVariant::LightPrePass, "prepass.json"},
    {SampleSceneVariant::DeferredHDR, "deferred-hdr.json"},
    {SampleSceneVariant::LightPrePassHDR, "prepass-hdr.json"},
};

// The shaders a sample description names by a string in place of a "shader" object, and the
// meshes by a string in place of a "mesh" object: the writer builds those from the shader files
// and the meshes' geometry.
struct NamedJson
{
    // Matched exactly against the string in the description, case and spaces included.
    const char* name;
    std::string (*json)();
};

// Functions that take arguments are wrapped in lambdas; without a capture these convert to the
// plain function pointer that NamedJson holds. For the lit shaders the name stands twice, as the
// key and as the argument, and the two must agree.
constexpr NamedJson kSampleShaders[] = {
    {"Hidden/BlitCopy", &SampleBlitCopyShaderJson},
    {"Skybox/Procedural", &SampleSkyboxShaderJson},
    {"Sample/Lit Textured", [] { return SampleLitShaderJson("Sample/Lit Textured", true); }},
    {"Sample/Lit Color", [] { return SampleLitShaderJson("Sample/Lit Color", false); }},
    {"Hidden/Internal-GUITexture", &SampleGUITextureShaderJson},
    {"Hidden/Internal-GUITextureClip", &SampleGUITextureClipShaderJson},
    {"Hidden/Internal-GUITextureClipText", &SampleGUITextureClipTextShaderJson},
    {"Hidden/Internal-Halo", &SampleHaloShaderJson},
    {"Hidden/Internal-ScreenSpaceShadows", &SampleScreenSpaceShadowsShaderJson},
    {"Sample/Lit Textured Deferred", [] { return SampleDeferredLitShaderJson("Sample/Lit Textured Deferred", true); }},
    {"Sample/Lit Color Deferred", [] { return SampleDeferredLitShaderJson("Sample/Lit Color Deferred", false); }},
    {"Hidden/Internal-DeferredShading", &SampleDeferredShadingShaderJson},
    {"Sample/Lit Textured Pre-Pass",
     [] { return SampleLightPrePassLitShaderJson("Sample/Lit Textured Pre-Pass", true); }},
    {"Sample/Lit Color Pre-Pass", [] { return SampleLightPrePassLitShaderJson("Sample/Lit Color Pre-Pass", false); }},
    {"Hidden/Internal-PrePassLighting", &SampleLightPrePassLightingShaderJson},
    {"AR/Camera Background", &SampleARCameraBackgroundShaderJson},
};

constexpr NamedJson kSampleMeshes[] = {
    {"plane", [] { return SamplePlaneMeshJson(3.0f); }},
    {"pyramid", &SamplePyramidMeshJson},
    {"cube", &SampleCubeMeshJson},
    {"octahedron", &SampleOctahedronMeshJson},
    {"prism", &SamplePrismMeshJson},
};

// Replaces the string at `object[key]` by the parsed JSON of the table's entry of that name.
template <size_t N>
bool ExpandNamed(rapidjson::Value& object, const char* key, const NamedJson (&table)[N],
                 rapidjson::Document::AllocatorType& allocator, std::string& error)
{
    // Nothing to expand counts as success: an asset without the key, or with an object already in
    // that place, stays as it is.
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString())
        return true;
    const std::string name = object[key].GetString();
    const NamedJson* entry =
        std::find_if(table, table + N, [&name](const NamedJson& each) { return name == each.name; });
    if (entry == table + N)
    {
        error = "no sample " + std::string(key) + " named \"" + name + "\"";
        return false;
    }
    // Parsing with the project's allocator puts the new nodes in the project's memory, so they
    // outlive this local document.
    rapidjson::Document parsed(&allocator);
    parsed.Parse(entry->json().c_str());
    if (parsed.HasParseError())
    {
        error = "the sample " + std::string(key) + " \"" + name + "\" is not valid JSON";
        return false;
    }
    // The first test has shown that the key exists, so this overwrites its string and adds no
    // member.
    object[key] = rapidjson::Value(parsed, allocator);
    return true;
}
} // namespace

bool ExpandSampleNames(rapidjson::Value& project, rapidjson::Document::AllocatorType& allocator, std::string& error)
{
    // A project without a scenes array has no names to expand, which is not an error; a scene
    // without an assets array is likewise passed over.
    if (!project.IsObject() || !project.HasMember("scenes") || !project["scenes"].IsArray())
        return true;
    for (rapidjson::Value& scene : project["scenes"].GetArray())
    {
        if (!scene.IsObject() || !scene.HasMember("assets") || !scene["assets"].IsArray())
            continue;
        // An asset may carry either key. The first unknown name ends the walk with error set, and
        // the assets before it are already expanded, so a failed call can leave the project partly
        // changed.
        for (rapidjson::Value& asset : scene["assets"].GetArray())
            if (!ExpandNamed(asset, "shader", kSampleShaders, allocator, error) ||
                !ExpandNamed(asset, "mesh", kSampleMeshes, allocator, error))
                return false;
    }
    return true;
}

std::string SampleSceneDescription(SampleSceneVariant variant, std::string& error)
{
    const VariantFile* file = std::find_if(std::begin(kVariantFiles), std::end(kVariantFiles),
                                           [variant](const VariantFile& each) { return each.variant == variant; });
    const std::string path = std::string("Samples/SampleScene/") + file->file;
    rapidjson::Document project;
    if (!ReadDescriptionWithOverlays(file->file, &FindSampleSceneFile, "Samples/SampleScene", project, error))
        return std::string();
    // Runs after the merge, so overlays work on the short names and not on the generated shader
    // and mesh JSON.
    if (!ExpandSampleNames(project, project.GetAllocator(), error))
    {
        // ExpandNamed reports just the name it could not use, so the file is put in front here.
        error = path + ": " + error;
        return std::string();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    project.Accept(writer);
    return std::string(buffer.GetString()) + "\n";
}

namespace
{
// Each bar fills the first 85% of its third of the width and leaves the rest as a gap. At u = 0.5,
// bar is 1.5 and index 1, and 0.5 is below 0.85, so the second colour is taken; at u = 0.3, bar is
// 0.9 and the pixel stays 0.
uint32_t WideLogoPixel(double u, double v)
{
    if (v < 0.2 || v > 0.8)
        return 0;
    constexpr uint32_t kBars[3] = {0xE8583CFFu, 0xF2C14EFFu, 0x4EA5D9FFu};
    const double bar = u * 3.0;
    // The limit keeps the index inside kBars at u = 1, where bar is 3.0.
    const int index = std::min(int(bar), 2);
    return bar - index < 0.85 ? kBars[index] : 0;
}

uint32_t SquareLogoPixel(double u, double v)
{
    // Distance from the image centre: the centre itself gives 0 and a corner about 0.71, both
    // outside the ring, while (0.9, 0.5) gives 0.4 and is painted.
    const double r = std::hypot(u - 0.5, v - 0.5);
    return r > 0.28 && r < 0.45 ? 0x9BD770FFu : 0;
}

} // namespace

std::vector<uint8_t> SampleSceneTexturePng()
{
    constexpr int kSize = 64;
    constexpr int kCell = 8;
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // Cells whose column and row add up to an even number are light: pixel (0, 0) is
            // light, (8, 0) dark and (8, 8) light again.
            const bool light = ((x / kCell) + (y / kCell)) % 2 == 0;
            const uint8_t rgba[4] = {uint8_t(light ? 232 : 46), uint8_t(light ? 226 : 128), uint8_t(light ? 208 : 138),
                                     255};
            // Four bytes per pixel, row after row: pixel (3, 2) starts at byte (2 * 64 + 3) * 4 =
            // 524.
            std::memcpy(&pixels[(size_t(y) * kSize + x) * 4], rgba, 4);
        }
    }
    return EncodePng(kSize, kSize, pixels);
}

std::vector<uint8_t> SampleSplashImagePng(const char* file)
{
    const std::string name(file);
    if (name == kSampleSplashWideLogoFile)
        return PaintPng(kSampleSplashWideLogoSize[0], kSampleSplashWideLogoSize[1], &WideLogoPixel);
    if (name == kSampleSplashSquareLogoFile)
        return PaintPng(kSampleSplashSquareLogoSize[0], kSampleSplashSquareLogoSize[1], &SquareLogoPixel);
    // An unknown name gives no bytes, which WriteProjectFolder reports as an image that could not
    // be encoded.
    return {};
}

bool WriteSampleSceneProject(const std::string& folder, std::string& error, SampleSceneVariant variant)
{
    // The description first, so that a bad one leaves no folder behind.
    const std::string description = SampleSceneDescription(variant, error);
    if (description.empty())
        return false;
    const bool withSplash = variant == SampleSceneVariant::Splash;
    // The checker texture goes with every variant; the two logos are added for the splash variant
    // alone.
    ProjectFolderFiles files = {{"project.json", std::vector<uint8_t>(description.begin(), description.end())},
                                {kSampleSceneTextureFile, SampleSceneTexturePng()}};
    if (withSplash)
    {
        for (const char* image : {kSampleSplashWideLogoFile, kSampleSplashSquareLogoFile})
            files.push_back({image, SampleSplashImagePng(image)});
    }
    return WriteProjectFolder(folder, files, error);
}
