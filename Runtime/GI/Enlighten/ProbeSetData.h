#pragma once
// A probe set's loaded data: its kit core and the positions of its probes. Main thread.
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/GeoStream.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector4.h"

// One 16-byte record of four floats per probe.
using ProbeSetPositions = dynamic_array<Vector4f>;

// Through the kit's allocator; null when it refuses.
ProbeSetPositions* CreateProbeSetPositions();
void DestroyProbeSetPositions(ProbeSetPositions* positions);
// int32 count, then count records; false when fewer arrive than the count (or it is negative).
bool ReadProbeSetPositions(Geo::IGeoStream& stream, ProbeSetPositions& positions);

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    // Frees the core and the positions.
    void Destroy();
};
