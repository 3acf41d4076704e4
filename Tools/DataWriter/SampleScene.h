#pragma once
// The sample scene the player shows: one camera clearing to a procedural skybox, a directional
// sun and an orange point light, and five mesh renderers (a checkered ground, a pyramid, a cube,
// an octahedron and a prism) with two lit materials, one of them sampling a written 2D texture,
// and its variants (Samples/README.md). The descriptions are files under Samples/SampleScene
// (EmbeddedFiles.h), each variant's an overlay of its base (DescriptionOverlay.h); the writer adds
// the shaders they name (SampleSceneShaders.h, SampleSceneDeferredShaders.h), the meshes
// (SampleSceneMeshes.h) and the images it paints.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// The texture file the description names, read from the description's folder.
constexpr const char* kSampleSceneTextureFile = "checker.png";
// With the splash screen: the images of its two logos, and their sizes.
constexpr const char* kSampleSplashWideLogoFile = "splash-wide-logo.png";
constexpr const char* kSampleSplashSquareLogoFile = "splash-square-logo.png";
constexpr int kSampleSplashWideLogoSize[2] = {128, 64};
constexpr int kSampleSplashSquareLogoSize[2] = {64, 64};

// The sample scene's variants; the writer writes one at a time.
enum class SampleSceneVariant
{
    Forward,
    Splash,
    Halos,
    Shadowed,
    Deferred,
    LightPrePass,
    DeferredHDR,
    LightPrePassHDR,
};

// Replaces each scene asset's "shader" or "mesh" string by the sample shader or mesh of that
// name; false with the reason on a name that is none.
bool ExpandSampleNames(rapidjson::Value& project, rapidjson::Document::AllocatorType& allocator, std::string& error);
// The variant's project description, from its file under Samples/SampleScene ("project.json",
// "splash.json", "halos.json", "shadows.json", "deferred.json", "prepass.json", "deferred-hdr.json",
// "prepass-hdr.json") merged onto its bases, with the shaders and meshes it names by a string built
// in; empty with the reason, naming the file, on one that is not such a description or overlay.
std::string SampleSceneDescription(SampleSceneVariant variant, std::string& error);
// The PNG file of the 64 x 64 checker texture, 8 x 8 cells of two colours.
std::vector<uint8_t> SampleSceneTexturePng();
// The PNG files of the splash logos: a wide logo of three coloured bars and a square logo of a
// ring, both on transparent ground.
std::vector<uint8_t> SampleSplashImagePng(const char* file);
// Writes "project.json" (the variant's description) and the image files into the folder (made
// when missing); false with the reason.
bool WriteSampleSceneProject(const std::string& folder, std::string& error,
                             SampleSceneVariant variant = SampleSceneVariant::Forward);
