#pragma once
// The sample scene the player shows: one camera clearing to a procedural skybox, a directional
// sun and an orange point light, and five mesh renderers (a checkered ground, a pyramid, a cube,
// an octahedron and a prism) with two lit materials, one of them sampling a written 2D texture.
// The shaders the engine finds by name ("Hidden/BlitCopy", "Skybox/Procedural" and the two lit
// ones) are in globalgamemanagers.assets and listed by the shader name registry.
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

// The project description. With the splash screen the player settings show it (two logos of
// 2 s each, the engine logo below, a plain background), the two logo sprites, their textures and
// "Hidden/Internal-GUITexture" are global assets (the shader listed by the name registry); the
// engine logo "VorunSplash-cube.png" is the built-in resource file's, as in every bundle.
// With halos the graphics settings name the halo shader "Hidden/Internal-Halo" (a global asset) and
// the lamp and a second, blue lamp draw halos.
std::string SampleSceneDescription(bool withSplash = false, bool withHalos = false);
// The PNG file of the 64 x 64 checker texture, 8 x 8 cells of two colours.
std::vector<uint8_t> SampleSceneTexturePng();
// The PNG files of the splash logos: a wide logo of three coloured bars and a square logo of a
// ring, both on transparent ground.
std::vector<uint8_t> SampleSplashImagePng(const char* file);
// Writes "project.json" and the image files into the folder (made when missing); false with the
// reason. One variant at a time: the forward scene, with the splash screen, with halos, with shadows
// (SampleShadowedSceneDescription), or, with those shadows, on the deferred shading or light
// pre-pass path (SampleDeferredSceneDescription, SampleLightPrePassSceneDescription), also with the
// camera in high dynamic range.
bool WriteSampleSceneProject(const std::string& folder, std::string& error,
                             SampleSceneVariant variant = SampleSceneVariant::Forward);
