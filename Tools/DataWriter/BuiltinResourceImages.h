#pragma once
// The images of the built-in resource file's textures, drawn by the writer as PNG files: the spot
// lights' soft round cookie "Soft.psd" (white, the alpha falling off from the centre to nothing
// at the edge), the exit hint's back and text, the warning sign, the engine logo
// "VorunSplash-cube.png" (a cube of three shaded faces on transparent ground) and the tracking-loss
// screen (the engine logo on dark ground), and the default font's first texture (clear; the font
// draws its glyphs into it when the player runs).
#include "Tools/DataWriter/DataConverters.h"

#include <cstdint>
#include <vector>

struct BuiltinResourceImage
{
    const char* name;
    int width;
    int height;
};

constexpr BuiltinResourceImage kBuiltinSpotCookieImage{"Soft.psd", 64, 64};
constexpr BuiltinResourceImage kBuiltinExitBackImage{"EscToExit_back.png", 128, 16};
constexpr BuiltinResourceImage kBuiltinExitTextImage{"EscToExit_text.png", 128, 16};
constexpr BuiltinResourceImage kBuiltinWarningSignImage{"WarningSign.psd", 32, 32};
constexpr BuiltinResourceImage kBuiltinEngineLogoImage{"VorunSplash-cube.png", 64, 64};
constexpr BuiltinResourceImage kBuiltinTrackingLossImage{"VR/VorunSplash-HolographicTrackingLoss.png", 64, 64};
constexpr BuiltinResourceImage kBuiltinFontTextureImage{"Font Texture.png", 16, 16};

// The PNG file of the image of that name; empty for any other name.
std::vector<uint8_t> BuiltinResourceImagePng(const std::string& name);

// Answers the built-in images' names with their PNG files and refuses every other path.
PayloadFileLoader BuiltinResourceImageLoader();
