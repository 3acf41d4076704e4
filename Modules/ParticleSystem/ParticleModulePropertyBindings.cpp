/*
 * Measures the path up to its terminating zero, which is not hashed.
 */
#include "Modules/ParticleSystem/ParticleModulePropertyBindings.h"

#include "Runtime/Utilities/CRC32.h"

#include <cstring>

int32_t HashParticlePropertyPath(const char* path) { return static_cast<int32_t>(CRC32(path, std::strlen(path))); }
