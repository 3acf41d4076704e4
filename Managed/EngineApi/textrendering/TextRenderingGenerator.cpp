/*
 * Turns a string and its settings into an engine text layout and hands out the results. A request
 * passes from the public calls through PopulateCached, which may answer it from the last one, to
 * PopulateNow, which records it, validates the settings and calls down through the
 * Populate_Internal layers into the engine. Those steps share the last string, settings and fault,
 * together with three flags that tell whether each owned list matches the current layout.
 * Construction must have run Init before a request is made, and Dispose ends the use of the
 * engine's generator.
 */
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
using System::Collections::Generic::List;
using System::Collections::Generic::TorvicNewArrayOf;

// With this default the constructor reserves 51 * 4 = 204 vertices, 51 character records and 20
// lines.
constexpr int32_t kDefaultCapacity = 50;
constexpr int32_t kLineCapacity = 20;

constexpr char kSizeAndStyleWarning[] = "The font {0} is not dynamic: it is drawn at its own size and style.";
constexpr char kBestFitWarning[] = "The font {0} is not dynamic: best fit is turned off.";
constexpr char kSizeError[] = "The font {0} is not dynamic: another size than its own was asked for.";
constexpr char kStyleError[] = "The font {0} is not dynamic: another style than its own was asked for.";

// The length comes from strlen, so the text must end in a zero byte; it is meant for the constant
// messages above.
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Ordinal; two nulls are equal.
bool SameString(TorvicString* a, TorvicString* b)
{
    // Once either pointer is null, comparing the pointers gives true only when both are, so a null
    // string differs from an empty one.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Lengths are compared first, which keeps memcmp inside both buffers. The byte count is the
    // length times the size of a char16_t: five characters compare ten bytes.
    return a->length == b->length &&
           std::memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(char16_t)) == 0;
}

// Wraps one object in the argument array that the Debug format calls take; it fills the {0} of the
// messages.
TorvicArrayOf<System::Object*>* OneArgument(System::Object* argument)
{
    TorvicArrayOf<System::Object*>* arguments = TorvicNewArrayOf<System::Object*>(1);
    TorvicArrayAt(arguments, 0) = argument;
    return arguments;
}

bool HasFlag(TextGenerationFault faults, TextGenerationFault flag)
{
    // Tests a single bit, so a combined value of 3 answers true for both SizeIgnored and
    // StyleIgnored.
    return (static_cast<int32_t>(faults) & static_cast<int32_t>(flag)) != 0;
}
} // namespace

void TextGenerator::Construct() { ConstructWithCapacity(kDefaultCapacity); }

void TextGenerator::ConstructWithCapacity(int32_t initialCapacity)
{
    // These are capacities, not counts: the lists start empty. Four vertices are reserved for each
    // character, plus one character more than was asked for.
    vertexList = List<UIVertex>::New((initialCapacity + 1) * 4);
    characterList = List<UICharInfo>::New(initialCapacity + 1);
    lineList = List<UILineInfo>::New(kLineCapacity);
    Init();
}

void TextGenerator::Finalize()
{
    // The release is passed in as a callback and goes through Dispose, so an explicit Dispose
    // followed by finalization frees the engine's record once.
    ReleaseThenFinalize(*this, [this] { Dispose(); });
}

// The engine frees its record but leaves the field; clearing it here keeps a later finalization
// from freeing it again.
void TextGenerator::Dispose()
{
    // The engine is given only this object and has to find its record through it, so the field may
    // be cleared only after the call.
    Dispose_cpp();
    nativeGenerator = nullptr;
}

bool TextGenerator::Populate(TorvicString* str, TextGenerationSettings settings)
{
    // Success means no fault bit at all. A size or style dropped by ValidateSettings is only
    // warned about there and does not by itself make this false.
    return PopulateCached(str, settings) == TextGenerationFault::None;
}

// Faults answered from the cache are logged again, so repeating a faulty request repeats its
// errors without a new layout.
bool TextGenerator::PopulateAndReport(TorvicString* str, TextGenerationSettings settings, GameObject* context)
{
    const TextGenerationFault faults = PopulateCached(str, settings);
    if (faults == TextGenerationFault::None)
        return true;
    // The two tests are independent: faults of 3 log two errors. NoFont alone logs nothing, yet
    // the method still returns false.
    if (HasFlag(faults, TextGenerationFault::SizeIgnored))
        Debug::LogErrorFormat(context, Text(kSizeError), OneArgument(settings.font));
    if (HasFlag(faults, TextGenerationFault::StyleIgnored))
        Debug::LogErrorFormat(context, Text(kStyleError), OneArgument(settings.font));
    return false;
}

TextGenerationFault TextGenerator::PopulateCached(TorvicString* str, TextGenerationSettings settings)
{
    // hasGenerated is tested first, because before the first request the stored string and
    // settings describe nothing. A match returns the stored fault, so a failed request is not
    // retried either until something changes or Invalidate is called.
    if (hasGenerated && SameString(str, lastString) && settings.Equals(m_LastSettings))
        return lastError;
    lastError = PopulateNow(str, settings);
    return lastError;
}

TextGenerationFault TextGenerator::PopulateNow(TorvicString* str, TextGenerationSettings settings)
{
    lastString = str;
    hasGenerated = true;
    // The flags are cleared whatever the outcome, even when there is no font, so the next read of
    // each list asks the engine again.
    verticesCached = false;
    charactersCached = false;
    linesCached = false;
    // The settings are kept as they came in. If the validated copy were kept, a request for size
    // 12 on a font that is not dynamic would be stored as 0, never match its own repetition, and
    // lay out and warn again each time.
    m_LastSettings = settings;
    const TextGenerationSettings s = ValidateSettings(settings);
    TextGenerationFault faults = TextGenerationFault::None;
    // The returned bool is not used; the outcome is carried by faults, which Populate_Internal
    // sets on both of its paths.
    Populate_Internal(str, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.markup, s.bestFit,
                      s.bestFitMinSize, s.bestFitMaxSize, s.verticalOverflow, s.horizontalOverflow, s.computeBounds,
                      s.anchor, s.extents.x, s.extents.y, s.pivot.x, s.pivot.y, s.keepOutOfBoundsGlyphs,
                      s.alignToGlyphGeometry, faults);
    lastError = faults;
    return faults;
}

TextGenerationSettings TextGenerator::ValidateSettings(TextGenerationSettings settings)
{
    const bool live = VorunEngine::Object::op_Implicit(settings.font);
    // The order matters: get_dynamic is called only on a font that passed the live test. A dynamic
    // font accepts any size, style and best fit, so nothing is changed.
    if (live && settings.font->get_dynamic())
        return settings;
    // A missing font also gets here and loses the same settings, but silently, since there is no
    // font to name. Size 14 with bold becomes 0 and Normal, with one warning covering both.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        if (live)
            Debug::LogWarningFormat(settings.font, Text(kSizeAndStyleWarning),
                                    OneArgument(reinterpret_cast<System::Object*>(settings.font->get_name())));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        if (live)
            Debug::LogWarningFormat(settings.font, Text(kBestFitWarning),
                                    OneArgument(reinterpret_cast<System::Object*>(settings.font->get_name())));
        // Only the by-value parameter changes; the caller's settings and m_LastSettings keep best
        // fit on.
        settings.bestFit = false;
    }
    return settings;
}

bool TextGenerator::Populate_Internal(TorvicString* str, Font* font, Color color, int32_t fontSize, float scaleFactor,
                                      float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit,
                                      int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                      int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX,
                                      float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
                                      bool alignByGeometry, TextGenerationFault& error)
{
    // Without a font the engine is not called at all, and the fault is produced here instead of
    // being read from the engine.
    if (VorunEngine::Object::op_Equality(font, nullptr))
    {
        error = TextGenerationFault::NoFont;
        return false;
    }
    // The engine reports through an unsigned integer, while the managed enum is signed. The bits
    // are cast over unchanged, so combined faults survive.
    uint32_t faults = 0;
    const bool result = Populate_Internal_cpp(str, font, color, fontSize, scaleFactor, lineSpacing, style, richText,
                                              resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                                              verticalOverflow, horizontalOverflow, updateBounds, anchor, extentsX,
                                              extentsY, pivotX, pivotY, generateOutOfBounds, alignByGeometry, faults);
    error = static_cast<TextGenerationFault>(faults);
    return result;
}

bool TextGenerator::Populate_Internal_cpp(TorvicString* str, Font* font, Color color, int32_t fontSize,
                                          float scaleFactor, float lineSpacing, FontStyle style, bool richText,
                                          bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                          int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                          int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor,
                                          float extentsX, float extentsY, float pivotX, float pivotY,
                                          bool generateOutOfBounds, bool alignByGeometry, uint32_t& error)
{
    // color is this method's own copy and is passed on by reference, so the address the engine
    // receives is valid only during the call.
    return INTERNAL_CALL_Populate_Internal_cpp(this, str, font, color, fontSize, scaleFactor, lineSpacing, style,
                                               richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                                               verticalOverflow, horizontalOverflow, updateBounds, anchor, extentsX,
                                               extentsY, pivotX, pivotY, generateOutOfBounds, alignByGeometry, error);
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
    TextGenerator* self, TorvicString* str, Font* font, Color& color, int32_t fontSize, float scaleFactor,
    float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
    int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
    TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
    bool alignByGeometry, uint32_t& error)
{
    using Fn =
        bool (*)(TextGenerator*, TorvicString*, Font*, Color*, int32_t, float, float, FontStyle, bool, bool, int32_t,
                 int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool, bool, uint32_t*);
    // Being static, the slot is shared by all generators; it belongs to this one engine function
    // and must not be reused for another signature.
    static std::atomic<Fn> slot;
    // The signature text, the Fn type and the argument list must agree in order and type.
    // References in the text become pointers in the call: Color& receives &color and UInt32&
    // receives &error.
    return TorvicInternalCall(
        slot, "VorunEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(VorunEngine.TextGenerator,System.String,"
              "VorunEngine.Font,VorunEngine.Color&,System.Int32,System.Single,System.Single,VorunEngine.FontStyle,"
              "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
              "VorunEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean,"
              "System.Boolean,System.UInt32&)")(self, str, font, &color, fontSize, scaleFactor, lineSpacing, style,
                                                richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                                                verticalOverflow, horizontalOverflow, updateBounds, anchor, extentsX,
                                                extentsY, pivotX, pivotY, generateOutOfBounds, alignByGeometry, &error);
}

// The query goes through the same cache as Populate and replaces the last request. A later
// Populate with the plain settings therefore generates again, unless they already had these three
// values.
float TextGenerator::GetPreferredWidth(TorvicString* str, TextGenerationSettings settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.computeBounds = true;
    PopulateCached(str, settings);
    return get_rectExtents().width;
}

float TextGenerator::GetPreferredHeight(TorvicString* str, TextGenerationSettings settings)
{
    // When the caller's horizontal overflow is already 1, these settings equal those of a width
    // query, and asking for both sizes costs one generation. With 0 the two differ, and
    // alternating them generates each time.
    settings.verticalOverflow = 1;
    settings.computeBounds = true;
    PopulateCached(str, settings);
    return get_rectExtents().height;
}

Rect TextGenerator::get_rectExtents()
{
    // The engine writes the rectangle through the reference, as the internal call returns nothing.
    Rect extents{};
    INTERNAL_get_rectExtents(extents);
    return extents;
}

void TextGenerator::INTERNAL_get_rectExtents(Rect& value)
{
    static std::atomic<void (*)(TextGenerator*, Rect*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::INTERNAL_get_rectExtents(VorunEngine.Rect&)")(this, &value);
}

List<UIVertex>* TextGenerator::get_vertices()
{
    if (!verticesCached)
    {
        GetVertices(vertexList);
        // The flag is set only after the fetch has returned; if the engine call raises, it stays
        // false and the next read tries again.
        verticesCached = true;
    }
    // The same list object is returned every time and refilled in place, so a caller that keeps it
    // sees its contents change on the first read after a new layout.
    return vertexList;
}

List<UICharInfo>* TextGenerator::get_characters()
{
    if (!charactersCached)
    {
        // Characters have a flag of their own: reading the vertices does not fetch them.
        GetCharacters(characterList);
        charactersCached = true;
    }
    return characterList;
}

List<UILineInfo>* TextGenerator::get_lines()
{
    if (!linesCached)
    {
        GetLines(lineList);
        linesCached = true;
    }
    return lineList;
}

// The typed list is passed on as a plain object, which is the parameter type the engine function's
// signature names. No cached flag is touched, so each call goes to the engine.
void TextGenerator::GetVertices(List<UIVertex>* vertices) { GetVerticesInternal(vertices); }
void TextGenerator::GetCharacters(List<UICharInfo>* characters) { GetCharactersInternal(characters); }
void TextGenerator::GetLines(List<UILineInfo>* lines) { GetLinesInternal(lines); }

void TextGenerator::GetVerticesInternal(System::Object* vertices)
{
    static std::atomic<void (*)(TextGenerator*, System::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::GetVerticesInternal(System.Object)")(this, vertices);
}

void TextGenerator::GetCharactersInternal(System::Object* characters)
{
    static std::atomic<void (*)(TextGenerator*, System::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::GetCharactersInternal(System.Object)")(this, characters);
}

void TextGenerator::GetLinesInternal(System::Object* lines)
{
    static std::atomic<void (*)(TextGenerator*, System::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::GetLinesInternal(System.Object)")(this, lines);
}

int32_t TextGenerator::get_characterCount()
{
    static std::atomic<int32_t (*)(TextGenerator*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TextGenerator::get_characterCount()")(this);
}

// One less than the engine's count: a count of 3 gives 2.
int32_t TextGenerator::get_visibleCharacterCount() { return get_characterCount() - 1; }

int32_t TextGenerator::get_lineCount()
{
    static std::atomic<int32_t (*)(TextGenerator*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.TextGenerator::get_lineCount()")(this);
}

// Only the request cache is dropped. The list flags stay set, so the lists keep returning the
// current layout until the next request generates.
void TextGenerator::Invalidate() { hasGenerated = false; }

// Called at the end of construction and nowhere else here; the engine sets up its side for this
// object.
void TextGenerator::Init()
{
    static std::atomic<void (*)(TextGenerator*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::Init()")(this);
}

// Frees the engine's side only; Dispose clears the field afterwards, so call that instead of this.
void TextGenerator::Dispose_cpp()
{
    static std::atomic<void (*)(TextGenerator*)> slot;
    TorvicInternalCall(slot, "VorunEngine.TextGenerator::Dispose_cpp()")(this);
}

// The type is registered with sequential layout, and its fields are listed in the order of the C++
// struct. Keep both orders equal, since the engine is handed the object itself.
TORVIC_CLASS(kTextRenderingAssembly, TextGenerator, System::Object, "VorunEngine", "TextGenerator",
             kTextRenderingClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using T = TextGenerator;
    Implements<System::IDisposable>();
    Field("nativeGenerator", &T::nativeGenerator, kTorvicFieldPrivate);
    Field("lastString", &T::lastString, kTorvicFieldPrivate);
    Field("m_LastSettings", &T::m_LastSettings, kTorvicFieldPrivate);
    Field("hasGenerated", &T::hasGenerated, kTorvicFieldPrivate);
    Field("lastError", &T::lastError, kTorvicFieldPrivate);
    Field("vertexList", &T::vertexList, kTorvicFieldPrivate);
    Field("characterList", &T::characterList, kTorvicFieldPrivate);
    Field("lineList", &T::lineList, kTorvicFieldPrivate);
    Field("verticesCached", &T::verticesCached, kTorvicFieldPrivate);
    Field("charactersCached", &T::charactersCached, kTorvicFieldPrivate);
    Field("linesCached", &T::linesCached, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Constructor<&T::ConstructWithCapacity>();
    Finalizer<&T::Finalize>();
    // Virtual, as it fulfils the IDisposable interface declared above.
    Virtual<&T::Dispose>("Dispose");
    Method<&T::Populate>("Populate");
    Method<&T::PopulateAndReport>("PopulateAndReport");
    Method<&T::PopulateCached>("PopulateCached", kTorvicMethodPrivate);
    Method<&T::PopulateNow>("PopulateNow", kTorvicMethodPrivate);
    Method<&T::ValidateSettings>("ValidateSettings", kTorvicMethodPrivate);
    Method<&T::Populate_Internal>("Populate_Internal", kTorvicMethodPrivate);
    Method<&T::Populate_Internal_cpp>("Populate_Internal_cpp", kTorvicMethodPrivate);
    // The static form takes the generator as an explicit first argument, matching the first type
    // in its signature text.
    Method<&T::INTERNAL_CALL_Populate_Internal_cpp>("INTERNAL_CALL_Populate_Internal_cpp", kTorvicMethodPrivate);
    Method<&T::GetPreferredWidth>("GetPreferredWidth");
    Method<&T::GetPreferredHeight>("GetPreferredHeight");
    Method<&T::get_rectExtents>("get_rectExtents", kTextRenderingAccessor);
    Method<&T::INTERNAL_get_rectExtents>("INTERNAL_get_rectExtents", kTorvicMethodPrivate);
    Method<&T::get_vertices>("get_vertices", kTextRenderingAccessor);
    Method<&T::get_characters>("get_characters", kTextRenderingAccessor);
    Method<&T::get_lines>("get_lines", kTextRenderingAccessor);
    Method<&T::GetVertices>("GetVertices");
    Method<&T::GetCharacters>("GetCharacters");
    Method<&T::GetLines>("GetLines");
    Method<&T::GetVerticesInternal>("GetVerticesInternal", kTorvicMethodPrivate);
    Method<&T::GetCharactersInternal>("GetCharactersInternal", kTorvicMethodPrivate);
    Method<&T::GetLinesInternal>("GetLinesInternal", kTorvicMethodPrivate);
    Method<&T::get_characterCount>("get_characterCount", kTextRenderingAccessor);
    Method<&T::get_visibleCharacterCount>("get_visibleCharacterCount", kTextRenderingAccessor);
    Method<&T::get_lineCount>("get_lineCount", kTextRenderingAccessor);
    Method<&T::Invalidate>("Invalidate");
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Dispose_cpp>("Dispose_cpp", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
