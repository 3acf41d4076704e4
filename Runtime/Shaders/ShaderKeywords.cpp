/*
 * Gives keyword names their indices and converts keyword sets to and from text. GetOrCreateIndex
 * is the one way into the string table: Initialize uses it for the built-in names and the text
 * parser for each word it meets. The way back goes from set bits to names, which are sorted and
 * then joined. The table must exist before any of this runs, which the registration below ties to
 * runtime start-up.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Shaders/ShaderStringTable.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The position in this list becomes the index, so the order must match BuiltinShaderKeyword:
// "FOG_LINEAR" stands at 17, as kShaderKeywordFogLinear does.
constexpr const char* kBuiltinKeywordNames[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED",
    "DYNAMICLIGHTMAP_ON",
    "LIGHTMAP_SHADOW_MIXING",
    "SHADOWS_SHADOWMASK",
    "LIGHTPROBE_SH",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "VORUN_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "INSTANCING_ON",
    "PROCEDURAL_INSTANCING_ON",
    "VORUN_SINGLE_PASS_STEREO",
    "ETC1_EXTERNAL_ALPHA",
    "STEREO_INSTANCING_ON",
    "STEREO_MULTIVIEW_ON",
    "STEREO_CUBEMAP_RENDER_ON",
    "EDITOR_VISUALIZATION",
};

// This is also the index of the 256th registered name, so a refused name shares that name's bit.
constexpr int32_t kIndexWhenFull = ShaderKeywordSet::kMaxKeywords - 1;
// Texts shorter than this are split in a stack buffer, longer ones in a temporary allocation.
constexpr size_t kStackTextLimit = 1999;

constinit ShaderStringTable g_Keywords;

RegisterRuntimeInitializeAndCleanup g_ShaderKeywordsRegistration([](void*) { ShaderKeywords::Initialize(); },
                                                                 [](void*) { ShaderKeywords::Cleanup(); }, -100);

void LogTableFull(const char* name)
{
    EngineString message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some "
        "shaders or make them use less keywords.\nKeywords used in project now:",
        ShaderKeywordSet::kMaxKeywords, name);
    g_Keywords.ForEach(
        [&message](const char* text, int32_t)
        {
            message += ' ';
            message += text;
        });
    LogMessageOnce(message.c_str(), kLogModeError);
}

// Cuts the words in place, so the text must be writable and have its terminator at text[length].
// Only the space separates words. With "  A B" (length 5) the first two rounds find empty words
// and skip them, "A" ends at 3, "B" ends at 5, and start becomes 6, which stops the loop.
void EnableWords(char* text, size_t length, ShaderKeywordSet& set)
{
    size_t start = 0;
    while (start <= length)
    {
        const char* space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const size_t end = space != nullptr ? size_t(space - text) : length;
        if (end > start)
        {
            // For the last word this rewrites the terminator that is already there.
            text[end] = '\0';
            set.Enable(ShaderKeywords::GetOrCreateIndex(text + start));
        }
        start = end + 1;
    }
}

bool EngineStringLess(const EngineString& a, const EngineString& b) { return a < b; }

void JoinWithSpaces(const dynamic_array<EngineString>& names, EngineString& result)
{
    size_t total = 0;
    // Counts one separator per name, one more than is used, so the appends below need no further
    // growth.
    for (const EngineString& name : names)
        total += name.size() + 1;
    result.clear();
    result.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            result += ' ';
        result += names[i];
    }
}
} // namespace

int32_t ShaderKeywordSet::Count() const
{
    int32_t count = 0;
    for (uint64_t word : m_Bits)
        count += std::popcount(word);
    return count;
}

void ShaderKeywords::Initialize()
{
    // A second call keeps the existing table and its indices; only Cleanup followed by Initialize
    // starts again.
    if (g_Keywords.Exists())
        return;
    g_Keywords.Create();
    for (const char* name : kBuiltinKeywordNames)
        GetOrCreateIndex(name);
}

void ShaderKeywords::Cleanup() { g_Keywords.Destroy(); }

int32_t ShaderKeywords::GetOrCreateIndex(const char* name)
{
    // The callback picks the index for a new name from the number of names so far: 255 names give
    // 255, and 256 names give -1, which refuses the insert.
    const int32_t index = g_Keywords.FindOrInsert(name, [](int32_t count, const char*)
                                                  { return count < ShaderKeywordSet::kMaxKeywords ? count : -1; });
    if (index != -1)
        return index;
    LogTableFull(name);
    return kIndexWhenFull;
}

// Walks the whole table, because it is keyed by name and not by index. Unused indices, such as -1,
// give an empty string.
EngineString ShaderKeywords::GetKeywordName(int32_t index)
{
    const char* found = nullptr;
    g_Keywords.ForEach(
        [index, &found](const char* text, int32_t textIndex)
        {
            if (found == nullptr && textIndex == index)
                found = text;
        });
    return EngineString(found != nullptr ? found : "");
}

void ShaderKeywordSetFromString(const char* text, ShaderKeywordSet& set)
{
    set.Clear();
    const size_t length = std::strlen(text);
    // The buffer also needs the terminator: 1998 characters and one zero byte fill its 1999 bytes
    // exactly.
    if (length < kStackTextLimit)
    {
        char buffer[kStackTextLimit];
        std::memcpy(buffer, text, length + 1);
        EnableWords(buffer, length, set);
        return;
    }
    char* buffer = static_cast<char*>(VORUN_MALLOC(kMemTempAlloc, length + 1));
    std::memcpy(buffer, text, length + 1);
    EnableWords(buffer, length, set);
    VORUN_FREE(kMemTempAlloc, buffer);
}

// Sorting makes the result independent of the order in which names were registered. A set bit
// without a registered name adds an empty string.
void ShaderKeywordSetToNames(const ShaderKeywordSet& set, dynamic_array<EngineString>& names)
{
    names.clear();
    names.reserve(size_t(set.Count()));
    for (int32_t index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
    {
        if (set.IsEnabled(index))
            names.push_back(ShaderKeywords::GetKeywordName(index));
    }
    std::sort(names.begin(), names.end(), EngineStringLess);
}

void ShaderKeywordSetToString(const ShaderKeywordSet& set, EngineString& result)
{
    dynamic_array<EngineString> names{MemLabelId(kMemTempAlloc)};
    ShaderKeywordSetToNames(set, names);
    JoinWithSpaces(names, result);
}

void JoinSortedKeywordNames(const dynamic_array<EngineString>& names, EngineString& result)
{
    // The caller's array keeps its order; repeated names stay repeated.
    dynamic_array<EngineString> sorted{MemLabelId(kMemTempAlloc)};
    sorted.reserve(names.size());
    for (const EngineString& name : names)
        sorted.push_back(name);
    std::sort(sorted.begin(), sorted.end(), EngineStringLess);
    JoinWithSpaces(sorted, result);
}
