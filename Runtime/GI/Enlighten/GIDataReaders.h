#pragma once
// The readers of the kit's precomputed records from GI data files, and the matching destroy
// operations. Each reader returns a new record (from the kit's allocator, owned by the caller) or
// null; every length read is checked against the bytes left before anything is allocated, and a
// record that does not read completely is freed and reported to the kit's log. Main thread.
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/GeoStream.h"

Enlighten::VisibilityData* ReadVisibilityData(Geo::IGeoStream& stream);
Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream);
// All optional blocks.
Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream);
// Only the block flagged 4; the blocks flagged 8 and 1 are skipped, not read.
Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream);
// All optional blocks.
Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream);

// Each frees the record's blocks, then the record; null is ignored.
void DestroyVisibilityData(Enlighten::VisibilityData* data);
void DestroyClusterAlbedoWorkspaceMaterialData(Enlighten::ClusterAlbedoWorkspaceMaterialData* data);
void DestroyInputWorkspace(Enlighten::InputWorkspace* workspace);
void DestroyRadSystemCore(Enlighten::RadSystemCore* core);
void DestroyRadProbeSetCore(Enlighten::RadProbeSetCore* core);

// The name of the record's first data block's solver format; "ref" for a missing record.
const char* GetInputWorkspaceSolverFormatName(const Enlighten::InputWorkspace* workspace);
const char* GetRadSystemCoreSolverFormatName(const Enlighten::RadSystemCore* core);
const char* GetRadProbeSetCoreSolverFormatName(const Enlighten::RadProbeSetCore* core);
