// The text-rendering module's internal calls behind VorunEngine.TextMesh, VorunEngine.Font and
// VorunEngine.TextGenerator, registered once at start-up. A null or destroyed `this` raises
// System.NullReferenceException for the object; a generator without its native record raises
// it with "GetRef". Main thread.
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"
#include "Modules/TextRendering/Bindings/TextGenerationResult.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"

#include <cstring>
#include <iterator>

namespace
{
namespace Api = Managed::VorunEngine;
using Obj = ScriptingObjectPtr;
using TextRendering::TextGenerationResult;
// Shares its memory layout with the managed List, so CopyIntoList can set the list's fields in
// place.
template <class T> using List = Managed::System::Collections::Generic::List<T>;

// CopyIntoList multiplies the record count by sizeof(T) both for the managed array's element size
// and for the memcpy. If a native record grew by even one field, each element after the first
// would land at the wrong offset.
static_assert(sizeof(Api::UIVertex) == 76 && sizeof(Api::UICharInfo) == 12 && sizeof(Api::UILineInfo) == 16,
              "the result records are copied as the managed layouts");

// A native null becomes a managed null here, so the wrapper lookup is only asked about an existing
// object.
Obj WrapperOf(Object* object) { return object != nullptr ? ScriptingWrapperForObject(object) : nullptr; }

using TextRenderingPrivate::TextMesh;
// Resolves the native component on each call and holds no pointer between calls, so a mesh
// destroyed in the meantime raises instead of being used.
TextMesh& M(Obj self) { return *GetNativeObjectOrRaise<TextMesh>(self); }
void SetText(Obj self, ScriptingStringPtr text)
{
    // The component is resolved before the string is converted, so a dead `this` raises before any
    // work is done on the text.
    TextMesh& mesh = M(self);
    mesh.SetText(ScriptingStringToCore(text));
}
// Reads the font through its default, so after SetFont stored kInstanceIDNone the getter can still
// return a font rather than null.
Obj GetFont(Obj self) { return WrapperOf(M(self).GetFontOrDefault()); }
void SetFont(Obj self, Obj font)
{
    TextMesh& mesh = M(self);
    // A destroyed font's wrapper has a null cached pointer, so assigning one clears the reference
    // instead of raising. Only `this` has to be alive.
    auto* native = static_cast<Object*>(ScriptingObjectGetCachedPtr(font));
    // The mesh is given an instance ID and not a pointer.
    mesh.SetFont(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}
void SetFontSize(Obj self, int32_t size) { M(self).SetFontSize(size); }
void SetAnchor(Obj self, int32_t anchor) { M(self).SetAnchor(static_cast<int16_t>(anchor)); }
void GetColor(Obj self, Api::Color* colour)
{
    // The colour is kept in 8 bits per channel, so a value written by SetColor comes back as the
    // nearest step of 1/255: 0.5 is stored as 128 and read as 128/255, about 0.502.
    const ColorRGBA32 stored = M(self).GetColor();
    *colour = {stored.r / 255.0f, stored.g / 255.0f, stored.b / 255.0f, stored.a / 255.0f};
}
void SetColor(Obj self, const Api::Color* colour)
{
    // Goes through the float colour type, whose conversion rounds to the nearest byte: 0.25 * 255
    // = 63.75 is stored as 64.
    M(self).SetColor(ColorRGBA32(ColorRGBAf(colour->r, colour->g, colour->b, colour->a)));
}

TextRendering::Font& F(Obj self) { return *GetNativeObjectOrRaise<TextRendering::Font>(self); }
// Makes the native font for a managed object that already exists, and joins the two as the last
// step. If creation raises, the managed object stays unbound.
void CreateFont(Obj self, ScriptingStringPtr name)
{
    // The raise below has to leave the function, because the new object is dereferenced straight
    // after it.
    Object* font = Object::Produce(TextRendering::Font::GetClassType(), TextRendering::Font::GetClassType(), 0,
                                   kMemBaseObject, kCreateObjectDefault);
    // A player stripped of the text-rendering classes has no factory for it.
    if (font == nullptr)
        RaiseInvalidOperationException("Could not create the font: the class Font is not registered.");
    // The object is reset before OnCreatedOrLoaded runs on it, so that step works on initialised
    // fields.
    font->Reset();
    font->ContextualReset();
    font->OnCreatedOrLoaded(0);
    font->SetName(ScriptingStringToCore(name).c_str());
    // From here on `self` resolves through F, and the native font finds `self` as its wrapper. The
    // font is fully set up by then.
    ConnectScriptingWrapperToObject(self, font);
}
Obj GetMaterial(Obj self)
{
    // The default material is a reference that may resolve to nothing or to an object of another
    // type. Both give a managed null, so a caller never receives a wrapper of the wrong class.
    Object* material = ResolvePPtr(F(self).GetDefaultMaterial());
    return material != nullptr && material->Is(Material::GetClassType()) ? WrapperOf(material) : nullptr;
}
bool HasCharacter(Obj self, char16_t code) { return F(self).GetCore().HasCharacter(code, 0, 0); }
bool GetDynamic(Obj self) { return F(self).GetCore().IsDynamic(); }
int32_t GetFontSize(Obj self) { return F(self).GetFontSize(); }

// A null generator and one whose record is already freed raise the same exception with the same
// text, so callers cannot tell the two apart.
TextGenerationResult& G(Obj self)
{
    if (self == nullptr)
        RaiseNullException("GetRef");
    return *GetNativeHandleOrRaise<TextGenerationResult>(self);
}
void Init(Obj self)
{
    // Dispose must free with the same memory label that is used here.
    auto* record = VORUN_NEW(TextGenerationResult, kMemDynamicArray)();
    reinterpret_cast<Api::TextGenerator*>(self)->nativeGenerator = record;
}
// The managed side clears its field afterwards.
void Dispose(Obj self)
{
    // Reads the field directly instead of going through G, because a missing record is normal
    // here: finalization after an explicit dispose finds null and must not raise.
    auto* record = static_cast<TextGenerationResult*>(reinterpret_cast<Api::TextGenerator*>(self)->nativeGenerator);
    if (record != nullptr)
        DeleteWithLabel(record, kMemDynamicArray);
}
// The parameters arrive by position from the managed declaration, so their order and types have to
// change on both sides together. The result says whether output exists, not whether the request
// was met in full: a static font asked for another size returns true with kTextSizeOverrideRefused
// set.
bool Populate(Obj self, ScriptingStringPtr text, Obj font, const Api::Color* colour, int32_t fontSize,
              float scaleFactor, float lineSpacing, int32_t style, bool richText, bool bestFit, int32_t bestFitMinimum,
              int32_t bestFitMaximum, int32_t verticalMode, int32_t horizontalMode, bool updateExtents, int32_t anchor,
              float extentsX, float extentsY, float pivotX, float pivotY, bool keepOverflowingLines,
              bool alignToGeometry, uint32_t* error)
{
    // The generator is checked before the font, so with both missing the caller sees "GetRef".
    TextGenerationResult& result = G(self);
    // A null or destroyed font raises here, so the core passed on below is never null and
    // kTextWithoutFont does not come from this call.
    TextRendering::Font& native = *GetNativeObjectOrRaise<TextRendering::Font>(font);
    TextRendering::TextGenerationArguments arguments;
    // The characters are borrowed from the managed string and not copied. A null string is passed
    // on as no characters with length 0.
    arguments.text = text != nullptr ? ScriptingStringGetChars(text) : nullptr;
    arguments.length = text != nullptr ? ScriptingStringGetLength(text) : 0;
    arguments.colour = ColorRGBA32(ColorRGBAf(colour->r, colour->g, colour->b, colour->a));
    arguments.fontSize = fontSize;
    arguments.scaleFactor = scaleFactor;
    arguments.lineSpacing = lineSpacing;
    arguments.style = style;
    arguments.richText = richText;
    arguments.bestFit = bestFit;
    arguments.bestFitMinimum = bestFitMinimum;
    arguments.bestFitMaximum = bestFitMaximum;
    arguments.verticalMode = verticalMode;
    arguments.horizontalMode = horizontalMode;
    arguments.updateExtents = updateExtents;
    arguments.anchor = anchor;
    arguments.extentsX = extentsX;
    arguments.extentsY = extentsY;
    arguments.pivotX = pivotX;
    arguments.pivotY = pivotY;
    arguments.keepOverflowingLines = keepOverflowingLines;
    arguments.alignToGeometry = alignToGeometry;
    TextRendering::PopulateTextGenerationResult(result, &native.GetCore(), arguments, *error);
    return result.valid;
}
void GetRectExtents(Obj self, Api::Rect* extents)
{
    // The extents are zero until a population sets them. The origin is reported as 0, 0 whatever
    // the pivot was.
    const TextGenerationResult& result = G(self);
    *extents = {0.0f, 0.0f, result.extentsWidth, result.extentsHeight};
}
int32_t GetCharacterCount(Obj self)
{
    const TextGenerationResult& result = G(self);
    // The count includes the virtual newline that ends the text, so "abc" gives 4. Without a valid
    // population it is 0.
    return result.valid ? static_cast<int32_t>(result.characters.size()) : 0;
}
int32_t GetLineCount(Obj self)
{
    const TextGenerationResult& result = G(self);
    return result.valid ? static_cast<int32_t>(result.lines.size()) : 0;
}

// A shorter item array is replaced by one of exactly the native count.
template <class T> void CopyIntoList(const dynamic_array<T>& records, Obj target, ScriptingClassPtr recordClass)
{
    if (target == nullptr)
        RaiseArgumentException("The results list cannot be null");
    auto* list = reinterpret_cast<List<T>*>(target);
    // The list stores its size as int32_t, so the count is narrowed once and used for the capacity
    // test, the new array and the size.
    const auto count = static_cast<int32_t>(records.size());
    // An array that is long enough is kept along with its capacity: 4 records copied into a list
    // of capacity 50 leave it at 50, with the old elements beyond the fourth still in place.
    if (list->_items == nullptr || list->get_Capacity() < count)
        list->_items = reinterpret_cast<TorvicArray*>(
            ScriptingArrayNew(recordClass, static_cast<int32_t>(sizeof(T)), static_cast<uint64_t>(count)));
    if (count > 0)
        std::memcpy(list->_items->elements, records.data(), records.size() * sizeof(T));
    list->_size = count;
    // Enumerators of the managed list compare this number, so one that is running across the
    // refill notices the change.
    ++list->_version;
}
void GetVertices(Obj self, Obj list)
{
    const TextGenerationResult& result = G(self);
    // Each character record has a quad of four vertices, the virtual newline too: "abc" fills 16.
    CopyIntoList(result.vertices, list, GetTextRenderingScriptingClasses()->UIVertex);
}
void GetCharacters(Obj self, Obj list)
{
    const TextGenerationResult& result = G(self);
    CopyIntoList(result.characters, list, GetTextRenderingScriptingClasses()->UICharInfo);
}
void GetLines(Obj self, Obj list)
{
    const TextGenerationResult& result = G(self);
    CopyIntoList(result.lines, list, GetTextRenderingScriptingClasses()->UILineInfo);
}

// Joins class and member into the name under which the managed method is looked up, so both
// strings must match the managed declaration to the letter. The cast drops the signature, so the
// compiler cannot check the function's parameters against it.
#define VORUN_TEXT_CALL(klass, member, function)                                                                       \
    {                                                                                                                  \
        "VorunEngine." klass "::" member, reinterpret_cast<const void*>(&function)                                     \
    }
const InternalCallDefinition kTextRenderingCalls[] = {
    VORUN_TEXT_CALL("TextMesh", "set_text", SetText),
    VORUN_TEXT_CALL("TextMesh", "get_font", GetFont),
    VORUN_TEXT_CALL("TextMesh", "set_font", SetFont),
    VORUN_TEXT_CALL("TextMesh", "set_fontSize", SetFontSize),
    VORUN_TEXT_CALL("TextMesh", "set_anchor", SetAnchor),
    VORUN_TEXT_CALL("TextMesh", "INTERNAL_get_color", GetColor),
    VORUN_TEXT_CALL("TextMesh", "INTERNAL_set_color", SetColor),
    VORUN_TEXT_CALL("Font", "Internal_CreateFont", CreateFont),
    VORUN_TEXT_CALL("Font", "get_material", GetMaterial),
    VORUN_TEXT_CALL("Font", "HasCharacter", HasCharacter),
    VORUN_TEXT_CALL("Font", "get_dynamic", GetDynamic),
    VORUN_TEXT_CALL("Font", "get_fontSize", GetFontSize),
    VORUN_TEXT_CALL("TextGenerator", "Init", Init),
    VORUN_TEXT_CALL("TextGenerator", "Dispose_cpp", Dispose),
    VORUN_TEXT_CALL("TextGenerator", "INTERNAL_CALL_Populate_Internal_cpp", Populate),
    VORUN_TEXT_CALL("TextGenerator", "INTERNAL_get_rectExtents", GetRectExtents),
    VORUN_TEXT_CALL("TextGenerator", "GetVerticesInternal", GetVertices),
    VORUN_TEXT_CALL("TextGenerator", "get_characterCount", GetCharacterCount),
    VORUN_TEXT_CALL("TextGenerator", "GetCharactersInternal", GetCharacters),
    VORUN_TEXT_CALL("TextGenerator", "get_lineCount", GetLineCount),
    VORUN_TEXT_CALL("TextGenerator", "GetLinesInternal", GetLines),
};
#undef VORUN_TEXT_CALL
// Must stay below the array: objects of one source file are initialised in order of definition,
// and the function pointer casts may put the array's own initialisation at run time.
const InternalCallTable g_TextRenderingCalls(0, kTextRenderingCalls, std::size(kTextRenderingCalls));
} // namespace
