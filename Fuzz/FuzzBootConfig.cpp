// Boot configuration parsing on arbitrary bytes. The input up to the first pair of NUL bytes is
// the boot.config text (single NULs stay in it); the rest, split at NUL bytes, is the argument
// list laid over it. A key's values are checked once however often the key repeats, so a run
// stays quadratic at worst in the number of lines and arguments.
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/BootConfigOption.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kKnownKeys[] = {"",
                                  "gfx-enable-gfx-jobs",
                                  "wait-for-native-debugger",
                                  "wait-for-managed-debugger",
                                  "gfx-disable-mt-rendering",
                                  "force-gfx-mt",
                                  "a",
                                  "-"};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }

// Keys compare with ASCII case folding; true the first time a key is met.
bool FirstTime(std::set<std::string>& seen, const char* key)
{
    std::string folded(key);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return seen.insert(folded).second;
}

void QueryKey(const BootConfigData& store, const char* key)
{
    const int32_t count = store.GetValueCount(key);
    Check(count >= 0);
    Check(count == 0 || store.HasKey(key));
    Check(store.GetValue(key, -1) == nullptr);
    Check(store.GetValue(key, count) == nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* value = store.GetValue(key, i);
        Check(value != nullptr);
        ParseBootConfigBool(value, false);
    }
    BootConfigOption(store, key, true).Get();
}

// What the text alone gives: every value is a whole line's tail without line ends or outer blanks.
void CheckTextValues(const BootConfigData& store, const std::string& key)
{
    const int32_t count = store.GetValueCount(key.c_str());
    for (int32_t i = 0; i < count; ++i)
    {
        const char* value = store.GetValue(key.c_str(), i);
        const size_t length = std::strlen(value);
        for (size_t j = 0; j < length; ++j)
            Check(!IsLineEnd(value[j]));
        Check(length == 0 || (!IsBlank(value[0]) && !IsBlank(value[length - 1])));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t textLength = 0;
    while (textLength < size && !(bytes[textLength] == '\0' && textLength + 1 < size && bytes[textLength + 1] == '\0'))
        ++textLength;
    const std::string text(bytes, textLength);

    std::vector<std::string> arguments;
    if (textLength + 2 <= size)
    {
        arguments.emplace_back();
        for (size_t i = textLength + 2; i < size; ++i)
        {
            if (bytes[i] == '\0')
                arguments.emplace_back();
            else
                arguments.back().push_back(bytes[i]);
        }
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument == "\x01" ? nullptr : argument.c_str());

    BootConfigData store;
    // The text on its own: every line's key is present and the values are clean.
    store.InitFromText(nullptr, 0, text.data(), text.size());
    std::set<std::string> checked;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = lineStart;
        while (lineEnd < text.size() && !IsLineEnd(text[lineEnd]))
            ++lineEnd;
        size_t keyStart = lineStart;
        while (keyStart < lineEnd && IsBlank(text[keyStart]))
            ++keyStart;
        if (keyStart < lineEnd)
        {
            size_t keyEnd = keyStart;
            while (keyEnd < lineEnd && text[keyEnd] != '=')
                ++keyEnd;
            while (keyEnd > keyStart && IsBlank(text[keyEnd - 1]))
                --keyEnd;
            const std::string key = text.substr(keyStart, keyEnd - keyStart);
            Check(store.HasKey(key.c_str()));
            Check(store.GetValueCount(key.c_str()) >= 1);
            if (FirstTime(checked, key.c_str()))
                CheckTextValues(store, key);
        }
        lineStart = lineEnd + 1;
    }

    // Text and arguments together.
    store.InitFromText(argv.data(), static_cast<int32_t>(argv.size()), text.data(), text.size());
    std::set<std::string> queried;
    for (const char* key : kKnownKeys)
        if (FirstTime(queried, key))
            QueryKey(store, key);
    for (const char* argument : argv)
    {
        if (argument == nullptr)
            continue;
        if (argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9'))
            Check(store.HasKey(argument + 1));
        if (FirstTime(queried, argument))
            QueryKey(store, argument);
    }
    return 0;
}
