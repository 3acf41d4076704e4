#pragma once
// The process-wide index from the names of the graphics device's built-in shader parameters to
// their positions in the built-in parameter block. Built once at start-up (before any property
// name is resolved) and released at shutdown; read from any thread in between.
#include <cstdint>

enum
{
    kBuiltinVectorCount = 120,
    kBuiltinMatrixCount = 21,
    kBuiltinTextureCount = 23,
    kBuiltinPerDrawMatrixCount = 6,
};

void BuildBuiltinParamNameIndex();
void ReleaseBuiltinParamNameIndex();
bool IsBuiltinParamNameIndexBuilt();
// Exact-name lookups: true and the index on a hit; false with `outIndex` untouched otherwise.
bool FindPerDrawBuiltinMatrix(const char* name, int32_t& outIndex);
bool FindBuiltinVector(const char* name, int32_t& outIndex);
bool FindBuiltinMatrix(const char* name, int32_t& outIndex);
bool FindBuiltinTexture(const char* name, int32_t& outIndex);
// The index must be in range.
uint16_t GetBuiltinVectorElementCount(int32_t index);
uint16_t GetBuiltinMatrixElementCount(int32_t index);
// Primary names; "<noninit>" outside the range.
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);
