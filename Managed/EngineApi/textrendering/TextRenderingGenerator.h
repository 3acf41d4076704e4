#pragma once
// Lays out a string with a font into vertices, characters and lines through an engine text
// generator, and keeps the last request: the same string with equal settings is answered from it
// without generating again. The result lists are allocated once and fetched from the engine only
// when read, at most once per generation. Main thread; not shared between threads.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct TextGenerator : System::Object
{
    // The engine's generator, from the constructor until Dispose.
    void* nativeGenerator;
    TorvicString* lastString;
    // As the caller passed them, before validation.
    TextGenerationSettings m_LastSettings;
    bool hasGenerated;
    TextGenerationFault lastError;
    System::Collections::Generic::List<UIVertex>* vertexList;
    System::Collections::Generic::List<UICharInfo>* characterList;
    System::Collections::Generic::List<UILineInfo>* lineList;
    bool verticesCached;
    bool charactersCached;
    bool linesCached;

    // 50 characters.
    void Construct();
    // Room for n characters: (n + 1) * 4 vertices, n + 1 character records and 20 lines.
    void ConstructWithCapacity(int32_t initialCapacity);
    void Finalize();
    void Dispose();

    // Success.
    bool Populate(TorvicString* str, TextGenerationSettings settings);
    // Logs the size and style faults with the context object; false on any fault.
    bool PopulateAndReport(TorvicString* str, TextGenerationSettings settings, GameObject* context);
    TextGenerationFault PopulateCached(TorvicString* str, TextGenerationSettings settings);
    TextGenerationFault PopulateNow(TorvicString* str, TextGenerationSettings settings);
    // A font that is not dynamic keeps its own size and style and gets no best fit; each
    // dropped request is warned about with the font as context.
    static TextGenerationSettings ValidateSettings(TextGenerationSettings settings);
    bool Populate_Internal(TorvicString* str, Font* font, Color color, int32_t fontSize, float scaleFactor,
                           float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
                           int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                           int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX,
                           float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry,
                           TextGenerationFault& error);
    bool Populate_Internal_cpp(TorvicString* str, Font* font, Color color, int32_t fontSize, float scaleFactor,
                               float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
                               int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                               int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX,
                               float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
                               bool alignByGeometry, uint32_t& error);
    static bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, TorvicString* str, Font* font, Color& color,
                                                    int32_t fontSize, float scaleFactor, float lineSpacing,
                                                    FontStyle style, bool richText, bool resizeTextForBestFit,
                                                    int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                    int32_t verticalOverflow, int32_t horizontalOverflow,
                                                    bool updateBounds, TextAnchor anchor, float extentsX,
                                                    float extentsY, float pivotX, float pivotY,
                                                    bool generateOutOfBounds, bool alignByGeometry, uint32_t& error);

    // Both overflows unlimited, bounds computed: the text's own width.
    float GetPreferredWidth(TorvicString* str, TextGenerationSettings settings);
    // Unlimited height, bounds computed, the caller's horizontal overflow: wrapped at the width.
    float GetPreferredHeight(TorvicString* str, TextGenerationSettings settings);
    Rect get_rectExtents();
    void INTERNAL_get_rectExtents(Rect& value);

    System::Collections::Generic::List<UIVertex>* get_vertices();
    System::Collections::Generic::List<UICharInfo>* get_characters();
    System::Collections::Generic::List<UILineInfo>* get_lines();
    // Into the caller's list; the owned lists and their flags stay.
    void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    void GetLines(System::Collections::Generic::List<UILineInfo>* lines);
    void GetVerticesInternal(System::Object* vertices);
    void GetCharactersInternal(System::Object* characters);
    void GetLinesInternal(System::Object* lines);

    int32_t get_characterCount();
    int32_t get_visibleCharacterCount();
    int32_t get_lineCount();
    // The next request generates again.
    void Invalidate();

    void Init();
    void Dispose_cpp();
};
} // namespace Managed::VorunEngine
