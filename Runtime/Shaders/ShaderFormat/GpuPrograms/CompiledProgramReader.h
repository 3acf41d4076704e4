#pragma once
// The self-describing compiled-program record of one program-data entry: version, program type,
// keywords, code, vertex channels, parameter groups (loose parameters and constant buffers) and
// resources, all little-endian 32-bit words. Reads never go past the given length.
#include "Runtime/Shaders/ShaderFormat/SerializedSubProgram.h"

class ShaderErrors;

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t kCompiledProgramFirstVersion = 201609011;
// Versions are dates with a serial digit; a first word beyond this one is the start of plain
// code (GLSL text begins with "#ver", a far larger word), not a record.
inline constexpr uint32_t kCompiledProgramLastVersion = 209912319;
// Records above this version have struct counts in their groups.
inline constexpr uint32_t kCompiledProgramStructsAfter = 201703279;
// Records above this version have a multisampled word in their texture resources.
inline constexpr uint32_t kCompiledProgramMultisampleAfter = 201708219;

// The program type word, or 0 when the data is shorter than 8 bytes or its first word is no
// record version (then the entry is plain code).
uint32_t GetCompiledProgramType(const uint8_t* data, size_t length);

// A new record filled from the data, or null for data that is no such record or is truncated.
// codeOffset receives the position of the first code byte. Invalid channel bindings are added
// to errors (when given) and skipped.
std::unique_ptr<SerializedSubProgram> ReadCompiledProgram(const uint8_t* data, size_t length, size_t& codeOffset,
                                                          ShaderErrors* errors = nullptr);
