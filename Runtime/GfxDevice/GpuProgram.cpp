#include "Runtime/GfxDevice/GpuProgram.h"

GpuProgram* CreateGpuProgram(int32_t, const dynamic_array<uint8_t>&, GpuProgramCreationRecord&) { return nullptr; }
