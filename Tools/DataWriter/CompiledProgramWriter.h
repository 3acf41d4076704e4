#pragma once
// Writes the compiled-program records that a shader's program data entries hold, and the
// program data of one platform (the entry table followed by the entries), as the engine reads
// them. Used by the shader asset writer, the tests and the fuzz corpora.
#include <cstdint>
#include <string>
#include <vector>

struct CompiledProgramNumeric
{
    std::string name;
    uint32_t type = 0;
    uint32_t rows = 1;
    uint32_t columns = 4;
    bool isMatrix = false;
    uint32_t arraySize = 0;
    uint32_t index = 0;
};

struct CompiledProgramStruct
{
    std::string name;
    uint32_t index = 0;
    uint32_t arraySize = 0;
    uint32_t structSize = 0;
    std::vector<CompiledProgramNumeric> members;
};

// Group 0 holds the loose parameters; every later group is a constant buffer.
struct CompiledProgramGroup
{
    std::string name;
    uint32_t size = 0;
    std::vector<CompiledProgramNumeric> parameters;
    std::vector<CompiledProgramStruct> structs;
};

struct CompiledProgramResource
{
    std::string name;
    // 0 texture, 1 constant-buffer binding, 2 buffer, 3 random-write target, 4 sampler.
    uint32_t kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    bool multisampled = false;
};

struct CompiledProgramDescription
{
    uint32_t version = 201708220;
    uint32_t programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<int32_t, int32_t>> channels;
    std::vector<CompiledProgramGroup> groups;
    std::vector<CompiledProgramResource> resources;
};

std::vector<uint8_t> WriteCompiledProgram(const CompiledProgramDescription& description);

// The count, an offset and length word per entry, then the entries, each at a multiple of 4.
std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries);

// One raw LZ4 block of the data (LZ4's default compressor).
std::vector<uint8_t> CompressProgramData(const std::vector<uint8_t>& data);
