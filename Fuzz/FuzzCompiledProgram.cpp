// Feeds arbitrary bytes to the compiled-program reader and the program-data table of a shader.
// Input: the bytes as one compiled-program record, and the same bytes as decompressed program
// data whose every entry is read as a record too. Checks: a record that reads has its code inside
// the input at the reported offset; every entry the table answers lies inside the data.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/CompiledProgramReader.h"
#include "Runtime/Shaders/ShaderFormat/ShaderPlatformBlob.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// Entries looked at per input, so a stated count near 2^32 does not make a run slow.
constexpr uint32_t kMaxEntries = 64;

void CheckRecord(const uint8_t* data, size_t size)
{
    size_t codeOffset = 0;
    ShaderErrors errors;
    const std::unique_ptr<SerializedSubProgram> record = ReadCompiledProgram(data, size, codeOffset, &errors);
    if (record == nullptr)
        return;
    FUZZ_CHECK(GetCompiledProgramType(data, size) == static_cast<uint32_t>(record->m_GpuProgramType));
    FUZZ_CHECK(codeOffset <= size && record->m_ProgramCode.size() <= size - codeOffset);
    FUZZ_CHECK(record->m_ProgramCode.empty() ||
               std::memcmp(record->m_ProgramCode.data(), data + codeOffset, record->m_ProgramCode.size()) == 0);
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
    CheckRecord(data, size);
    for (uint32_t index = 0; index < kMaxEntries; ++index)
    {
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        if (!GetProgramDataEntry(data, size, index, entry, length))
            break;
        FUZZ_CHECK(entry >= data && static_cast<size_t>(entry - data) + length <= size);
        CheckRecord(entry, length);
    }
    return 0;
}
