#include "Managed/EngineApi/textrendering/TextRenderingTestNatives.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <cmath>
#include <cstring>
#include <map>

namespace TextRenderingTests
{
namespace
{
using namespace Managed::VorunEngine;
using Managed::System::Collections::Generic::List;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

int g_NativeFont;
int g_NativeGenerator;
std::map<const void*, std::string> g_FontNames;

std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : std::string(); }

void RequireGenerator(TextGenerator* self)
{
    if (self->nativeGenerator == nullptr)
        TorvicThrow(TorvicClassOf<Managed::System::NullReferenceException>(), "GetRef");
}

void CreateFont(Font* self, TorvicString*) { self->m_CachedPtr = &g_NativeFont; }
bool FontIsDynamic(Font* self) { return TextEngine().dynamicFonts.count(self) != 0; }
TorvicString* ObjectName(Object* object) { return Text(g_FontNames[object].c_str()); }
TorvicString* ObjectText(Object* object) { return Text(("font " + g_FontNames[object]).c_str()); }
void Log(LogType type, TorvicString* text, Object*)
{
    TextEngine().logged.push_back(std::to_string(static_cast<int32_t>(type)) + " " + Utf8(text));
}

void Init(TextGenerator* self) { self->nativeGenerator = &g_NativeGenerator; }
void Release(TextGenerator* self)
{
    if (self->nativeGenerator == nullptr)
        return;
    ++TextEngine().releases;
    self->nativeGenerator = nullptr;
}

bool Populate(TextGenerator* self, TorvicString* text, Font*, Color* color, int32_t fontSize, float, float,
              FontStyle style, bool markup, bool bestFit, int32_t, int32_t, int32_t verticalOverflow,
              int32_t horizontalOverflow, bool computeBounds, TextAnchor, float, float, float, float,
              bool keepOutOfBoundsGlyphs, bool, uint32_t* faults)
{
    RequireGenerator(self);
    TextEngine().generations.push_back({Utf8(text), text == nullptr, fontSize, style, markup, bestFit, verticalOverflow,
                                        horizontalOverflow, computeBounds, keepOutOfBoundsGlyphs, *color});
    *faults = TextEngine().faults;
    return TextEngine().faults == 0;
}

void RectExtents(TextGenerator* self, Rect* extents)
{
    RequireGenerator(self);
    *extents = TextEngine().extents;
}

// As the engine fills a result list: a shorter array is replaced by one of exactly the count.
template <class T> void Fill(TextGenerator* self, Managed::System::Object* target, int32_t count, int32_t& fills)
{
    RequireGenerator(self);
    if (target == nullptr)
        TorvicThrow(TorvicClassOf<Managed::System::ArgumentException>(), "The results list cannot be null");
    ++fills;
    auto* list = reinterpret_cast<List<T>*>(target);
    if (list->get_Capacity() < count)
        list->_items = reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<T>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        T record{};
        std::memset(&record, i + 1, sizeof(record));
        TorvicArrayAt(list->Items(), i) = record;
    }
    list->_size = count;
    ++list->_version;
}
void FillVertices(TextGenerator* self, Managed::System::Object* list)
{
    Fill<UIVertex>(self, list, TextEngine().vertexCount, TextEngine().vertexFills);
}
void FillCharacters(TextGenerator* self, Managed::System::Object* list)
{
    Fill<UICharInfo>(self, list, TextEngine().characterCount, TextEngine().characterFills);
}
void FillLines(TextGenerator* self, Managed::System::Object* list)
{
    Fill<UILineInfo>(self, list, TextEngine().lineCount, TextEngine().lineFills);
}
int32_t CharacterCount(TextGenerator* self)
{
    RequireGenerator(self);
    return TextEngine().characterCount;
}
int32_t LineCount(TextGenerator* self)
{
    RequireGenerator(self);
    return TextEngine().lineCount;
}

// The text mesh keeps its colour in 8-bit channels: clamped, times 255, plus 0.5, truncated.
uint8_t g_MeshColor[4];
void SetMeshColor(TextMesh*, Color* color)
{
    const float channels[4] = {color->r, color->g, color->b, color->a};
    for (int i = 0; i < 4; ++i)
        g_MeshColor[i] = static_cast<uint8_t>(std::fmin(std::fmax(channels[i], 0.0f), 1.0f) * 255.0f + 0.5f);
}
void GetMeshColor(TextMesh*, Color* color)
{
    *color = {g_MeshColor[0] / 255.0f, g_MeshColor[1] / 255.0f, g_MeshColor[2] / 255.0f, g_MeshColor[3] / 255.0f};
}

void Register(const char* name, const void* function) { torvic_add_internal_call(name, function); }
} // namespace

RecordingTextEngine& TextEngine()
{
    static RecordingTextEngine s_Engine;
    return s_Engine;
}

void InstallRecordingTextEngine()
{
    EnsureTestScriptingRuntime();
    TextEngine() = RecordingTextEngine{};
    Register("VorunEngine.Font::Internal_CreateFont", reinterpret_cast<const void*>(&CreateFont));
    Register("VorunEngine.Font::get_dynamic", reinterpret_cast<const void*>(&FontIsDynamic));
    Register("VorunEngine.Object::GetName", reinterpret_cast<const void*>(&ObjectName));
    Register("VorunEngine.Object::ToString", reinterpret_cast<const void*>(&ObjectText));
    Register("VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&Log));
    Register("VorunEngine.TextGenerator::Init", reinterpret_cast<const void*>(&Init));
    Register("VorunEngine.TextGenerator::Dispose_cpp", reinterpret_cast<const void*>(&Release));
    Register("VorunEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
             reinterpret_cast<const void*>(&Populate));
    Register("VorunEngine.TextGenerator::INTERNAL_get_rectExtents", reinterpret_cast<const void*>(&RectExtents));
    Register("VorunEngine.TextGenerator::GetVerticesInternal", reinterpret_cast<const void*>(&FillVertices));
    Register("VorunEngine.TextGenerator::GetCharactersInternal", reinterpret_cast<const void*>(&FillCharacters));
    Register("VorunEngine.TextGenerator::GetLinesInternal", reinterpret_cast<const void*>(&FillLines));
    Register("VorunEngine.TextGenerator::get_characterCount", reinterpret_cast<const void*>(&CharacterCount));
    Register("VorunEngine.TextGenerator::get_lineCount", reinterpret_cast<const void*>(&LineCount));
    Register("VorunEngine.TextMesh::INTERNAL_set_color", reinterpret_cast<const void*>(&SetMeshColor));
    Register("VorunEngine.TextMesh::INTERNAL_get_color", reinterpret_cast<const void*>(&GetMeshColor));
}

Font* MakeFont(bool dynamic, const char* name)
{
    auto* font = reinterpret_cast<Font*>(torvic_object_new(TorvicClassOf<Font>()));
    font->Construct();
    g_FontNames[font] = name;
    if (dynamic)
        TextEngine().dynamicFonts.insert(font);
    return font;
}

TextGenerator* MakeGenerator(int32_t capacity)
{
    auto* generator = reinterpret_cast<TextGenerator*>(torvic_object_new(TorvicClassOf<TextGenerator>()));
    if (capacity < 0)
        generator->Construct();
    else
        generator->ConstructWithCapacity(capacity);
    return generator;
}

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace TextRenderingTests
