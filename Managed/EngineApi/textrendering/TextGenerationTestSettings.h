#pragma once
// Test-only: the managed text generator's settings for a font as a script fills them (white, line
// spacing and scale 1, extents 100 x 50, centred pivot; everything else zero).
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"

inline Managed::VorunEngine::TextGenerationSettings TestGenerationSettings(Managed::VorunEngine::Font* font)
{
    Managed::VorunEngine::TextGenerationSettings settings{};
    settings.font = font;
    settings.color = {1.0f, 1.0f, 1.0f, 1.0f};
    settings.lineSpacing = 1.0f;
    settings.scaleFactor = 1.0f;
    settings.extents = {100.0f, 50.0f};
    settings.pivot = {0.5f, 0.5f};
    return settings;
}
