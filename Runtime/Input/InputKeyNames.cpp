/*
 * Holds the two directions of the key naming. A table indexed by key code is built once, on first
 * use, and answers KeyToString; a map built from that table answers StringToKey. The table stays
 * once built, while the map lives from InitializeKeyNameMap to CleanupKeyNameMap, so code-to-name
 * works at any time and name-to-code only in between.
 */
#include "Runtime/Input/InputKeyNames.h"

#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/FormatString.h"

#include <array>
#include <initializer_list>
#include <map>
#include <memory>

namespace
{
using KeyNameTable = std::array<EngineString, kKeyCodeCount>;

void NameCharacter(KeyNameTable& names, int32_t code)
{
    const char character = static_cast<char>(code);
    names[static_cast<size_t>(code)] = EngineString(&character, 1, kMemResource);
}

// Gives consecutive codes to the names: first 8 with two names fills 8 and 9. The run must end
// below kKeyCodeCount, as nothing here checks it.
void NameRun(KeyNameTable& names, int32_t first, std::initializer_list<const char*> run)
{
    for (const char* name : run)
        names[static_cast<size_t>(first++)] = EngineString(name, kMemResource);
}

KeyNameTable BuildKeyNames()
{
    KeyNameTable names;
    // Codes that no step below names keep this empty string.
    for (EngineString& name : names)
        name = EngineString(kMemResource);
    NameRun(names, 8, {"backspace", "tab"});
    NameRun(names, 12, {"clear", "return"});
    NameRun(names, 19, {"pause"});
    NameRun(names, 27, {"escape"});
    // Punctuation and digits are their own character; 37 has no name.
    for (int32_t code = 32; code <= 64; ++code)
        if (code != 37)
            NameCharacter(names, code);
    // Replaces the blank character the loop above stored for code 32, so it must come after it.
    names[32] = "space";
    // Starts at 91, so codes 65 to 90 stay unnamed and "A" is no key while "a" is 97.
    for (int32_t code = 91; code <= 122; ++code)
        NameCharacter(names, code);
    NameRun(names, 127, {"delete"});
    for (int32_t n = 0; n < 96; ++n)
        names[static_cast<size_t>(160 + n)] = FormatString("world %d", n);
    for (int32_t n = 0; n < 10; ++n)
        names[static_cast<size_t>(256 + n)] = FormatString("[%d]", n);
    // Sixteen names fill 266 to 281, right up to the function keys.
    NameRun(names, 266,
            {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left", "insert", "home",
             "end", "page up", "page down"});
    // Counts from 1 on a base of 281, so f1 is 282 and f15 is 296.
    for (int32_t n = 1; n <= 15; ++n)
        names[static_cast<size_t>(281 + n)] = FormatString("f%d", n);
    // These 23 names fill 300 to 322; one more would collide with mouse button 0 at 323.
    NameRun(names, 300, {"numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
                         "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
                         "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
                         "break",       "menu",      "power",       "euro",        "undo"});
    for (int32_t b = 0; b < kMouseButtonCount; ++b)
        names[static_cast<size_t>(kFirstMouseButtonKey + b)] = FormatString("mouse %d", b);
    for (int32_t m = 0; m < 20; ++m)
        names[static_cast<size_t>(330 + m)] = FormatString("joystick button %d", m);
    // Twenty codes per joystick: joystick 3 button 7 is 350 + 40 + 7 = 397, and joystick 16 button
    // 19 is 669, the last code.
    for (int32_t n = 1; n <= 16; ++n)
        for (int32_t m = 0; m < 20; ++m)
            names[static_cast<size_t>(350 + 20 * (n - 1) + m)] = FormatString("joystick %d button %d", n, m);
    return names;
}

const KeyNameTable& KeyNames()
{
    static const KeyNameTable s_Names = BuildKeyNames();
    return s_Names;
}

std::unique_ptr<std::map<EngineString, int32_t>> g_KeyNameMap;
} // namespace

void InitializeKeyNameMap()
{
    g_KeyNameMap = std::make_unique<std::map<EngineString, int32_t>>();
    const KeyNameTable& names = KeyNames();
    // emplace keeps the first entry for a key, so the empty name shared by all unnamed codes maps
    // to 0.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        g_KeyNameMap->emplace(names[static_cast<size_t>(code)], code);
}

void CleanupKeyNameMap() { g_KeyNameMap.reset(); }

int32_t StringToKey(const EngineString& name)
{
    VORUN_ASSERT(g_KeyNameMap != nullptr, "key names looked up before the input manager class was initialised");
    if (name.empty())
        return 0;
    const auto found = g_KeyNameMap->find(name);
    return found != g_KeyNameMap->end() ? found->second : 0;
}

EngineString KeyToString(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return EngineString();
    return KeyNames()[static_cast<size_t>(code)];
}
