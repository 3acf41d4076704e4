#pragma once
// The header of the kit's record files: a magic word and a version per record. Visibility data
// has no header.
#include <cstdint>

namespace Enlighten
{
inline constexpr uint32_t kRecordMagic = 0xAD105174u;
inline constexpr uint32_t kClusterAlbedoWorkspaceMaterialDataVersion = 12;
inline constexpr uint32_t kInputWorkspaceVersion = 17;
inline constexpr uint32_t kRadSystemCoreVersion = 37;
inline constexpr uint32_t kRadProbeSetCoreVersion = 40;

// The solver format the runtime asks for; its files carry the name "neo".
inline constexpr int16_t kRuntimeSolverFormat = -1;
} // namespace Enlighten
