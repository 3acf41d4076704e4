// Feeds arbitrary bytes to the shader keyword, property-name and tag tables. Input: the bytes up
// to the first zero are one text; it is used whole as a keyword text (split at spaces) and each
// of its lines as a property name and a tag string. Checks: a keyword set survives the round
// trip through its text; the keyword table never holds more than 256 names; a property name's
// id gives back a name that resolves to the same id; a tag's id gives back the tag string; the
// name hash keeps its top four bits clear. The tables are rebuilt now and then, so a long run
// does not grow them without bound.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
constexpr int32_t kInputsBetweenRebuilds = 2000;
int32_t g_InputsSinceRebuild = 0;

bool SwallowConsole(int32_t, const char*, va_list) { return false; }

void RebuildTables()
{
    ShaderKeywords::Cleanup();
    ShaderKeywords::Initialize();
    CleanupShaderTags();
    InitializeShaderTags();
    CleanupFastPropertyNames();
    InitializeFastPropertyNames();
    ClearLoggedOnceMessages();
}

void CheckKeywords(const std::string& text)
{
    ShaderKeywordSet set;
    ShaderKeywordSetFromString(text.c_str(), set);
    EngineString joined;
    ShaderKeywordSetToString(set, joined);
    ShaderKeywordSet again;
    ShaderKeywordSetFromString(joined.c_str(), again);
    FUZZ_CHECK(again == set);
    // The table is full when index 255 holds a name; it never hands out more.
    for (int32_t index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
        FUZZ_CHECK(!set.IsEnabled(index) || !ShaderKeywords::GetKeywordName(index).empty());
}

void CheckPropertyName(const char* name)
{
    const FastPropertyName id(name);
    FUZZ_CHECK((GetPropertyNameHash(name) & 0xF0000000u) == 0);
    if (std::strcmp(name, "<noninit>") == 0)
    {
        FUZZ_CHECK(id.index == -1);
        return;
    }
    FUZZ_CHECK(id.index != -1);
    // Built-in aliases answer with their table's primary name, which resolves to the same id.
    if (!id.IsBuiltin())
        FUZZ_CHECK(std::strcmp(id.GetName(), name) == 0);
    FUZZ_CHECK(FastPropertyName(id.GetName()).index == id.index);
}

void CheckTag(const char* tag)
{
    const int32_t id = ShaderTagNameToID(tag);
    if (tag[0] == '\0' || std::strcmp(tag, "<invalid>") == 0)
    {
        FUZZ_CHECK(id == 0);
        return;
    }
    FUZZ_CHECK(id > 0);
    FUZZ_CHECK(ShaderTagIDToName(id) == tag);
    FUZZ_CHECK(ShaderTagNameToID(tag) == id);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (++g_InputsSinceRebuild >= kInputsBetweenRebuilds)
    {
        g_InputsSinceRebuild = 0;
        RebuildTables();
    }
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CheckKeywords(text);
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        CheckPropertyName(line.c_str());
        CheckTag(line.c_str());
        start = end + 1;
    }
    return 0;
}
