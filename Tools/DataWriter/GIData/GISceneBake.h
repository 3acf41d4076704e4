#pragma once
// The precompute of a scene's realtime GI: renderers with a second UV set are grouped into
// systems, each renderer taking a square of its system's output; every covered output texel
// becomes an input point (its UV2 rasterised at the texel centre); form factors between a
// system's points and each probe's gather are found with visibility by ray casts against all
// the scene's triangles; systems are packed into square atlases. Deterministic: the same scene
// gives the same bits.
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GIDataFileWriter
{
struct GIBakeRenderer
{
    // World-space triangles: positions and normals (3 floats a vertex), UV2 (2 floats a vertex,
    // expected in [0, 1]) and indices (3 a triangle).
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uv2;
    std::vector<uint32_t> indices;
    std::array<uint8_t, 4> albedo{255, 255, 255, 255};
    // The side of the renderer's square in its system's output, in texels.
    int32_t resolution = 8;
    // Renderers of the same system index share one system (bounce light runs within a system).
    int32_t system = 0;
    // Whether the renderer takes part in GI (a system); false: it only blocks rays.
    bool contributes = true;
    // The material its points take in the system's material table (the runtime changes a
    // renderer's emission through it); invalid: made from the system and the renderer's place.
    Geo::GeoGuid material = Geo::GeoGuid::Invalid();
};

struct GIBakeScene
{
    std::vector<GIBakeRenderer> renderers;
    std::vector<std::array<float, 3>> probes;
    int32_t atlasSize = 64;
    // The identifiers of the systems by system index; missing ones are made from the index.
    std::vector<Geo::GeoGuid> systemIds;
    Geo::GeoGuid probeSetId{9, 9};
};

struct GIBakedRenderer
{
    int32_t renderer = 0; // index into GIBakeScene::renderers
    int32_t system = 0;   // index into GIBakedScene::systems
    // Scale x, scale y, offset x, offset y of the renderer's square inside its system's output.
    std::array<float, 4> scaleOffset{1, 1, 0, 0};
};

struct GIBakedSystem
{
    SystemDescription description;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
};

struct GIBakedScene
{
    std::vector<GIBakedSystem> systems;
    std::vector<GIBakedRenderer> renderers;
    std::vector<int32_t> atlasSizes;
    // Empty gather when the scene has no probes.
    ProbeSetDescription probeSet;
};

// False with a message when the input is inconsistent (index out of range, short arrays, a
// system larger than the atlas).
bool BakeGIScene(const GIBakeScene& scene, GIBakedScene& baked, std::string& error);

// Whether the segment from origin towards target is blocked by any of the scene's triangles
// (hits closer than a small fraction of the segment's ends do not count).
bool SegmentBlocked(const GIBakeScene& scene, const float origin[3], const float target[3]);
} // namespace GIDataFileWriter
