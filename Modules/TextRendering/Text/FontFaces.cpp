#include "Modules/TextRendering/Text/FontFaces.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FreeTypeLibrary.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemFontSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace TextRendering
{
namespace
{
// A face file and index; -1 with an empty path is a known miss.
struct FontFileRef
{
    EngineString path;
    int32_t index = -1;
};

struct SystemFonts
{
    std::map<FontFaceKey, FontFileRef> table;
    std::set<std::string> scannedFiles;
    dynamic_array<EngineString> fallbackNames{kMemFont};
};
SystemFonts* g_SystemFonts = nullptr;

SystemFonts& GetSystemFonts()
{
    if (g_SystemFonts == nullptr)
        g_SystemFonts = VORUN_NEW(SystemFonts, kMemFont)();
    return *g_SystemFonts;
}

bool SameName(const EngineString& a, const EngineString& b)
{
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

void ScanFontFile(const EngineString& path)
{
    SystemFonts& fonts = GetSystemFonts();
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    FT_Long count = 1;
    for (FT_Long i = 0; i < count; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            continue;
        count = face->num_faces;
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->family_name != nullptr)
        {
            const FontFaceKey key{EngineString(face->family_name, kMemFont), StyleBitsOfFace(*face)};
            const auto it = fonts.table.find(key);
            if (it == fonts.table.end() || it->second.index == -1)
                fonts.table[key] = FontFileRef{path, static_cast<int32_t>(i)};
        }
        FT_Done_Face(face);
    }
}

// The file of a system face for the key; an empty path when there is none.
FontFileRef FindSystemFontFile(const FontFaceKey& key)
{
    SystemFonts& fonts = GetSystemFonts();
    const auto known = fonts.table.find(key);
    if (known != fonts.table.end())
        return known->second;
    const SystemFontInfo info = FindSystemFont(key.name.c_str(), (key.style & 1) != 0, (key.style & 2) != 0 ? 1u : 0u);
    const FontFileRef missing;
    if (info.path.empty())
    {
        fonts.table[key] = missing;
        return missing;
    }
    const bool sameFamily = SameName(info.familyName, key.name);
    if (fonts.scannedFiles.insert(std::string(info.path.c_str(), info.path.size())).second)
    {
        ScanFontFile(info.path);
        if (sameFamily)
        {
            const auto found = fonts.table.find(key);
            if (found != fonts.table.end() && found->second.index != -1)
                return found->second;
            fonts.table[key] = missing;
            return missing;
        }
    }
    else if (sameFamily)
    {
        fonts.table[key] = missing;
        return missing;
    }
    // Another family answered: use its face under this name too.
    const FontFaceKey alias{info.familyName, (info.bold ? 1 : 0) | (info.italic ? 2 : 0)};
    const auto aliased = fonts.table.find(alias);
    if (aliased != fonts.table.end() && aliased->second.index != -1)
    {
        fonts.table[key] = aliased->second;
        return aliased->second;
    }
    fonts.table[alias] = missing;
    fonts.table[key] = missing;
    return missing;
}

FT_Face LoadSystemFace(FontCore& core, const FontFaceKey& key)
{
    const FontFileRef file = FindSystemFontFile(key);
    FT_Face face = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    if (!file.path.empty() && file.index >= 0 && library != nullptr &&
        FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
        face = nullptr;
    core.m_FaceCache[key] = face;
    return face;
}

FT_Face FindFaceWithGlyph(FontCore& core, FontFaceKey key, uint32_t code)
{
    FT_Face face = GetFace(core, key);
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    if (key.style == 0)
        return nullptr;
    key.style = 0;
    face = GetFace(core, key);
    return face != nullptr && FT_Get_Char_Index(face, code) != 0 ? face : nullptr;
}

// Removes the first occurrence of the word; false when it is absent.
bool RemoveWord(EngineString& name, const char* word)
{
    const size_t length = std::strlen(word);
    const size_t at = name.find(word, 0, length);
    if (at == EngineString::npos)
        return false;
    name.erase(at, length);
    return true;
}
} // namespace

bool operator<(const FontFaceKey& a, const FontFaceKey& b)
{
    const int order = std::memcmp(a.name.c_str(), b.name.c_str(), std::min(a.name.size(), b.name.size()));
    if (order != 0)
        return order < 0;
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.style < b.style;
}

void CloseFaces(FontFaceCache& cache)
{
    // A torn-down library has closed its faces already (fonts outliving the class's shutdown).
    if (IsFreeTypeActive())
        for (auto& [key, face] : cache)
            if (face != nullptr)
                FT_Done_Face(face);
    cache.clear();
}

int32_t StyleBitsOfFace(const FT_FaceRec_& face)
{
    const FT_Long flags = face.style_flags;
    return ((flags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) | ((flags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
}

FT_FaceRec_* GetFace(FontCore& core, const FontFaceKey& key)
{
    const auto own = core.m_FaceCache.find(key);
    if (own != core.m_FaceCache.end())
        return own->second;
    for (const InstanceID id : core.m_FallbackFonts)
    {
        Object* object = ResolvePPtr(id);
        if (object == nullptr || !object->Is(Font::GetClassType()))
            continue;
        FontCore& fallback = static_cast<Font*>(object)->GetCore();
        const auto entry = fallback.m_FaceCache.find(key);
        if (entry != fallback.m_FaceCache.end())
            return entry->second;
    }
    return LoadSystemFace(core, key);
}

FT_FaceRec_* FindFaceForCharacter(FontCore& core, int32_t style, uint32_t code)
{
    for (const EngineString& name : core.m_FontNames)
    {
        if (FT_Face face = FindFaceWithGlyph(core, FontFaceKey{name, style}, code))
            return face;
        FontFaceKey styled{name, style};
        if (RemoveWord(styled.name, " Bold"))
            styled.style |= 1;
        if (RemoveWord(styled.name, " Italic"))
            styled.style |= 2;
        if (FT_Face face = FindFaceWithGlyph(core, styled, code))
            return face;
    }
    for (const EngineString& name : DefaultFallbackFontNames())
        if (FT_Face face = FindFaceWithGlyph(core, FontFaceKey{name, style}, code))
            return face;
    return nullptr;
}

const dynamic_array<EngineString>& DefaultFallbackFontNames()
{
    dynamic_array<EngineString>& names = GetSystemFonts().fallbackNames;
    if (!names.empty())
        return names;
    for (const char* name : {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                             "Gulim", "Malgun Gothic", "MS Gothic", "Nirmala UI"})
        names.push_back(EngineString(name, kMemFont));
    for (const char* const* platform = GetSystemFontFallbackList(); platform != nullptr && *platform != nullptr;
         ++platform)
        names.push_back(EngineString(*platform, kMemFont));
    names.push_back(EngineString("LastResort", kMemFont));
    return names;
}

Font* GetDefaultFont()
{
    Object* font = GetBuiltinResourceManager().GetResource(Font::GetClassType(), "Arial.ttf");
    return font != nullptr ? static_cast<Font*>(font) : nullptr;
}

EngineString FamilyNameOfFontData(const char* bytes, size_t size)
{
    EngineString family(kMemFont);
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (library == nullptr || size == 0 ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size), 0, &face) != 0)
        return family;
    if (face->family_name != nullptr)
        family = EngineString(face->family_name, kMemFont);
    FT_Done_Face(face);
    return family;
}

void CleanupSystemFonts()
{
    if (g_SystemFonts != nullptr)
        VORUN_DELETE(g_SystemFonts, kMemFont);
}
} // namespace TextRendering

namespace TextRendering
{
namespace
{
// Sets the ascent and the owner's line spacing from the face at the size; false without a face.
bool MeasureFace(FT_Face face, FontCore& core, int32_t size)
{
    if (face == nullptr || FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::max(size, 0)), 0) != 0 ||
        face->units_per_EM == 0)
        return false;
    const float ppem = static_cast<float>(face->size->metrics.y_ppem);
    const float unitsPerEm = static_cast<float>(face->units_per_EM);
    core.m_Ascent = static_cast<float>(face->ascender) * ppem / unitsPerEm;
    core.GetOwner().SetLineSpacing(static_cast<float>(face->height) * ppem / unitsPerEm);
    return true;
}

bool MeasureFirstFace(FontCore& core, const dynamic_array<EngineString>& names, int32_t size)
{
    for (const EngineString& name : names)
        if (FT_Face face = GetFace(core, FontFaceKey{name, 0}))
            return MeasureFace(face, core, size);
    return false;
}
} // namespace

void FontCore::LoadEmbeddedFaces()
{
    FT_Library library = GetFreeTypeLibrary();
    if (!m_FontData.empty() && m_FaceCache.empty() && library != nullptr)
    {
        const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        const auto size = static_cast<FT_Long>(m_FontData.size());
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0)
        {
            ErrorStringObject("Failed to load font from memory", m_Owner.GetInstanceID());
        }
        else
        {
            const EngineString family(face->family_name != nullptr ? face->family_name : "Unreadeable font name.",
                                      m_Label);
            if (m_FontNames.empty() || !SameName(m_FontNames[0], family))
                m_FontNames.insert(m_FontNames.begin(), &family, &family + 1);
            const int32_t style = StyleBitsOfFace(*face);
            m_FaceCache[FontFaceKey{family, style}] = face;
            // A regular request finds the embedded face too.
            FT_Face regular = nullptr;
            if (style != 0 && FT_New_Memory_Face(library, bytes, size, 0, &regular) == 0)
                m_FaceCache[FontFaceKey{family, 0}] = regular;
        }
    }
    if (m_Ascent != 0.0f)
        return;
    const int32_t size = m_Owner.GetFontSize();
    if (MeasureFirstFace(*this, m_FontNames, size) || MeasureFirstFace(*this, DefaultFallbackFontNames(), size))
        return;
    if (Font* fallback = GetDefaultFont(); fallback != nullptr && fallback != &m_Owner)
    {
        m_Ascent = fallback->GetCore().m_Ascent;
        m_Owner.SetLineSpacing(fallback->GetLineSpacing());
    }
}
} // namespace TextRendering
