// Feeds arbitrary text to the shader-source block cutter and the GL ES uniform-name rules. Input:
// one byte giving the name length (modulo 16), the name, then the shader text, read as an external
// string over exactly its bytes. Checks: the blocks and the remainder are each made of the source's
// bytes in source order and together never exceed it; a recognised struct member name is exactly
// struct "[" element "]." member; the array-name rule agrees with its definition.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderSourceBlocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Whether every byte of part occurs in whole, in the same order.
bool IsSubsequence(const EngineString& part, const EngineString& whole)
{
    size_t at = 0;
    for (size_t i = 0; i < part.size(); ++i)
    {
        while (at < whole.size() && whole.c_str()[at] != part.c_str()[i])
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

void CheckBlocks(const EngineString& name, const EngineString& source)
{
    EngineString remainder("left from before");
    const EngineString blocks = ExtractIfdefBlocks(name, source, &remainder);
    FUZZ_CHECK(blocks.size() + remainder.size() <= source.size());
    FUZZ_CHECK(IsSubsequence(blocks, source));
    FUZZ_CHECK(IsSubsequence(remainder, source));
    FUZZ_CHECK(blocks.empty() == (remainder == source));
    FUZZ_CHECK(ExtractIfdefBlocks(name, source, nullptr) == blocks);
}

void CheckNames(const std::string& text)
{
    // The reflection hands terminated names.
    const char* name = text.c_str();
    const size_t length = std::strlen(name);
    EngineString structName, memberName, error;
    int32_t element = 0;
    if (ParseStructMemberName(name, structName, memberName, element, error) && error.empty())
    {
        FUZZ_CHECK(std::strncmp(name, structName.c_str(), structName.size()) == 0);
        FUZZ_CHECK(name[structName.size()] == '[');
        FUZZ_CHECK(memberName.size() + 2 <= length);
        FUZZ_CHECK(std::strcmp(name + length - memberName.size(), memberName.c_str()) == 0);
        FUZZ_CHECK(std::strncmp(name + length - memberName.size() - 2, "].", 2) == 0);
    }
    bool endsWith0 = false;
    const int32_t arraySize = length > 0 ? static_cast<unsigned char>(name[0]) % 4 : 0;
    const bool isArray = IsArrayParameterName(name, length, arraySize, &endsWith0);
    FUZZ_CHECK(endsWith0 == (length >= 4 && std::strcmp(name + length - 3, "[0]") == 0));
    FUZZ_CHECK(isArray == (endsWith0 || arraySize > 1));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameLength = data[0] % 16;
    if (size < 1 + nameLength)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    EngineString name;
    name.assign_external(text + 1, nameLength);
    EngineString source;
    source.assign_external(text + 1 + nameLength, size - 1 - nameLength);
    CheckBlocks(name, source);
    CheckNames(std::string(text + 1 + nameLength, size - 1 - nameLength));
    return 0;
}
