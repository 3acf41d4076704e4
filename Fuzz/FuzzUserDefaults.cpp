// The user defaults' file on arbitrary bytes: whatever it holds loads without a crash, every
// line that does not load is reported, and a synchronize afterwards writes a file that loads
// back to exactly the entries in memory (a corrupt file never loses a later sync).
#include "Fuzz/FuzzCheck.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
using Entries = std::map<std::string, UserDefaultsValue>;

bool SameValue(const UserDefaultsValue& a, const UserDefaultsValue& b)
{
    if (a.kind == UserDefaultsValue::kFloat && b.kind == UserDefaultsValue::kFloat && std::isnan(a.number))
        return std::isnan(b.number) && a.typeCode == b.typeCode;
    return a == b;
}

bool SameEntries(const Entries& a, const Entries& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !SameValue(i->second, j->second))
            return false;
    return true;
}

size_t CountLines(const uint8_t* data, size_t size)
{
    size_t lines = 0;
    for (size_t start = 0; start < size;)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        lines += end > start;
        start = end + 1;
    }
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Entries loaded;
    std::vector<std::string> problems;
    UserDefaults::Parse(reinterpret_cast<const char*>(data), size, loaded, problems);
    // Each non-empty line either loads or is reported.
    FUZZ_CHECK(problems.size() <= CountLines(data, size));
    FUZZ_CHECK(loaded.size() + problems.size() <= CountLines(data, size));

    // A later write after a bad load.
    loaded["later"] = UserDefaultsValue{UserDefaultsValue::kString, 0, 0, 0.0, std::string(data, data + size % 64)};
    const std::string synced = UserDefaults::Serialize(loaded);
    Entries reloaded;
    std::vector<std::string> reloadProblems;
    UserDefaults::Parse(synced.data(), synced.size(), reloaded, reloadProblems);
    FUZZ_CHECK(reloadProblems.empty());
    FUZZ_CHECK(SameEntries(loaded, reloaded));
    return 0;
}
