#pragma once
// Test-only: recording stand-ins for the engine's font, text generator and text mesh calls,
// registered under the engine's names. The generator answers from `TextEngine()`: each
// generation is recorded with the settings it received, the lists are filled with the set
// numbers of records as the engine fills them, and the members raise "GetRef" once disposed.
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace TextRenderingTests
{
// What one generation received, after the managed validation.
struct Generation
{
    std::string text;
    bool nullText;
    int32_t fontSize;
    Managed::VorunEngine::FontStyle style;
    bool markup;
    bool bestFit;
    int32_t verticalOverflow;
    int32_t horizontalOverflow;
    bool computeBounds;
    bool keepOutOfBoundsGlyphs;
    Managed::VorunEngine::Color color;
};

struct RecordingTextEngine
{
    std::vector<Generation> generations;
    // Reported by the next generations.
    uint32_t faults = 0;
    int32_t vertexCount = 4;
    int32_t characterCount = 1;
    int32_t lineCount = 1;
    Managed::VorunEngine::Rect extents{0.0f, 0.0f, 120.0f, 30.0f};
    int32_t vertexFills = 0;
    int32_t characterFills = 0;
    int32_t lineFills = 0;
    int32_t releases = 0;
    // Fonts that report themselves dynamic; the others are not.
    std::set<const void*> dynamicFonts;
    // "<type> <text>" of each logged entry.
    std::vector<std::string> logged;
};

RecordingTextEngine& TextEngine();
// Registers the stand-ins (once) and clears the recording.
void InstallRecordingTextEngine();

// A live font handle, dynamic or not, named `name`.
Managed::VorunEngine::Font* MakeFont(bool dynamic, const char* name = "Serif");
Managed::VorunEngine::TextGenerator* MakeGenerator(int32_t capacity = -1);
TorvicString* Text(const char* text);
} // namespace TextRenderingTests
