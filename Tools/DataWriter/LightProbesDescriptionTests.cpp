/*
 * Checks the probe cells and the description reader mostly against properties that can be computed
 * independently. The first group splits point sets into cells, looks up points with
 * FindTetrahedronWeights and rebuilds them from the returned weights. The second builds an asset
 * from JSON, reads the bytes back into a new object, and checks that malformed JSON gives a
 * message naming the key. Random points come from fixed seeds, so a failure repeats.
 */
#include "Tools/DataWriter/LightProbesDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/LightProbes/LightProbeInterpolation.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Tools/DataWriter/ProbeTetrahedralization.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Engine objects are released through DestroySingleObject, so the smart pointer needs its own
// deleter. It also runs when an ASSERT leaves a test early.
struct ProbesDestroyer
{
    void operator()(LightProbes* probes) const { DestroySingleObject(probes); }
};
using ProbesPtr = std::unique_ptr<LightProbes, ProbesDestroyer>;

ProbesPtr NewProbes()
{
    return ProbesPtr(static_cast<LightProbes*>(
        Object::Produce(nullptr, LightProbes::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
}

// A fixed sequence in [0, 1), the same on every platform.
class Sequence
{
  public:
    // The seed must not be 0: shifts and exclusive-ors of 0 give 0 again, and every draw would be
    // 0.
    explicit Sequence(uint64_t seed) : m_State(seed) {}
    float Next()
    {
        // One xorshift step. With these three shifts the state passes through all non-zero 64-bit
        // values before it repeats.
        m_State ^= m_State << 13;
        m_State ^= m_State >> 7;
        m_State ^= m_State << 17;
        // Keeps the top 24 bits, as many as a float's significand holds, so the conversion is
        // exact and the largest result is (2^24 - 1) / 2^24, just below 1. With more bits,
        // rounding could give 1 itself.
        return float(m_State >> 40) / float(1u << 24);
    }
    float Between(float low, float high) { return low + (high - low) * Next(); }

    // A point in the box of the given half size. The draws are sequenced (z, then y, then x),
    // so every compiler sees the same points; the order of a call's arguments is unspecified.
    Vector3f Within(const Vector3f& half)
    {
        const float z = Between(-half.z, half.z);
        const float y = Between(-half.y, half.y);
        const float x = Between(-half.x, half.x);
        return Vector3f(x, y, z);
    }

  private:
    uint64_t m_State;
};

// Bits 0, 1 and 2 of the index choose the positive side in x, y and z: i = 5 is binary 101 and
// gives (+x, -y, +z). kTwoColourBox lists its positions in the same order.
dynamic_array<Vector3f> BoxCorners(const Vector3f& half)
{
    dynamic_array<Vector3f> corners(kMemTempAlloc);
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z));
    return corners;
}

dynamic_array<Vector3f> Cloud(uint64_t seed, int count, const Vector3f& half)
{
    Sequence sequence(seed);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        points.push_back(sequence.Within(half));
    return points;
}

// The name goes to SCOPED_TRACE, so that a failure tells which point set it came from.
struct WrittenSet
{
    const char* name;
    dynamic_array<Vector3f> positions;
};

// P rebuilt from the weights: inner cells from their corners; outer cells from the triangle
// extruded along the hull rays, with the one extrusion t >= 0 that fits best.
float RebuildError(const LightProbeData& data, int32_t cellIndex, const float (&w)[4], const Vector3f& p)
{
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(cellIndex)];
    const Vector3f* positions = data.m_Positions.data();
    // A negative fourth index marks an outer cell, which has only three corners. It must not be
    // used as an index into the positions.
    if (cell.indices[3] >= 0)
    {
        Vector3f sum(0, 0, 0);
        for (int k = 0; k < 4; ++k)
            sum = sum + positions[cell.indices[k]] * w[k];
        return Magnitude(sum - p);
    }
    Vector3f base(0, 0, 0);
    Vector3f ray(0, 0, 0);
    for (int k = 0; k < 3; ++k)
    {
        base = base + positions[cell.indices[k]] * w[k];
        ray = ray + data.m_Tetrahedralization.m_HullRays[size_t(cell.indices[k])] * w[k];
    }
    // Least squares along the ray: the t at which p - (base + ray * t) is perpendicular to ray.
    // With base (1, 0, 0), ray (1, 0, 0) and p (3, 0, 0), t is 2 / 1 = 2 and the error is 0.
    const float t = Dot(p - base, ray) / Dot(ray, ray);
    // A point clearly behind the triangle does not belong to this outer cell. The huge value fails
    // the comparisons in the tests, while the small margin lets points on the triangle through.
    if (t < -1e-4f)
        return 1e9f;
    return Magnitude(base + ray * t - p);
}

TEST(ProbeTetrahedralization, WeightsRebuildPointsInsideAndOutsideTheHull)
{
    // The eight corners of a box lie on one sphere, a case where a Delaunay split is not unique;
    // the clouds are irregular.
    WrittenSet sets[] = {
        {"box", BoxCorners(Vector3f(2.0f, 1.0f, 1.0f))},
        {"cloud", Cloud(0x9e3779b97f4a7c15ull, 40, Vector3f(3.0f, 2.0f, 2.5f))},
        {"wide cloud", Cloud(0x1234567ull, 60, Vector3f(5.0f, 2.0f, 4.0f))},
    };
    for (WrittenSet& set : sets)
    {
        SCOPED_TRACE(set.name);
        LightProbeData data;
        data.m_Positions = set.positions;
        std::string error;
        ASSERT_TRUE(TetrahedralizeProbes(data.m_Positions, data.m_Tetrahedralization, error)) << error;
        ASSERT_TRUE(HasConsistentCells(data));
        const auto& cells = data.m_Tetrahedralization.m_Tetrahedra;
        // Neighbours must be mutual: each of the four faces leads to a cell, in outer cells too,
        // and that cell lists this one among its own neighbours. The ASSERT on n comes before n is
        // used as an index.
        for (size_t c = 0; c < cells.size(); ++c)
            for (int f = 0; f < 4; ++f)
            {
                const int32_t n = cells[c].neighbors[f];
                ASSERT_GE(n, 0) << "cell " << c << " face " << f;
                const Tetrahedron& other = cells[size_t(n)];
                EXPECT_TRUE(other.neighbors[0] == int32_t(c) || other.neighbors[1] == int32_t(c) ||
                            other.neighbors[2] == int32_t(c) || other.neighbors[3] == int32_t(c))
                    << "cell " << c << " face " << f;
            }

        Sequence sequence(42);
        // -1 stands for no known cell. The lookup stores the cell it found here, and the next
        // point, often far away, starts with it.
        int32_t hint = -1;
        int outside = 0;
        for (int i = 0; i < 400; ++i)
        {
            // Up to twice the set's reach, so that many points lie outside the hull.
            const Vector3f p = sequence.Within(Vector3f(8.0f, 5.0f, 8.0f));
            float w[4];
            FindTetrahedronWeights(data, p, hint, w);
            SCOPED_TRACE(testing::Message() << "point " << i << " (" << p.x << ", " << p.y << ", " << p.z << ")");
            // Slightly negative weights are rounding error; clearly negative ones would mean that
            // p lies outside the chosen cell.
            EXPECT_TRUE(w[0] >= -1e-5f && w[1] >= -1e-5f && w[2] >= -1e-5f && w[3] >= -1e-5f)
                << w[0] << " " << w[1] << " " << w[2] << " " << w[3];
            // The tolerance grows with the distance from the origin, as float rounding does: 1e-4
            // up to length 1, then 1e-3 at length 10.
            EXPECT_LT(RebuildError(data, hint, w, p), 1e-4f * std::max(1.0f, Magnitude(p)));
            outside += cells[size_t(hint)].indices[3] < 0 ? 1 : 0;
        }
        // Guards the test itself: the sample must hold more than 40 points in outer cells and at
        // least one in an inner cell, so that both forms of RebuildError are exercised.
        EXPECT_GT(outside, 40);
        EXPECT_LT(outside, 400);
    }
}

// Cells at most two steps apart.
bool WithinTwoSteps(const LightProbeData& data, int32_t from, int32_t to)
{
    // Relies on from being a valid cell and on the neighbour indices being valid too, which the
    // test above asserts for its sets.
    const auto& cells = data.m_Tetrahedralization.m_Tetrahedra;
    if (from == to)
        return true;
    for (const int32_t first : cells[size_t(from)].neighbors)
    {
        if (first == to)
            return true;
        for (const int32_t second : cells[size_t(first)].neighbors)
            if (second == to)
                return true;
    }
    return false;
}

// A single step can cut across the corner of a cell, so two links are allowed between frames and
// not just one.
TEST(ProbeTetrahedralization, APointMovedALittleEachFrameEndsNearItsLastCell)
{
    LightProbeData data;
    data.m_Positions = BoxCorners(Vector3f(2.0f, 1.0f, 1.0f));
    std::string error;
    ASSERT_TRUE(TetrahedralizeProbes(data.m_Positions, data.m_Tetrahedralization, error)) << error;
    // Across the box and out through both sides, 0.05 per frame, keeping the cell as a renderer does.
    int32_t kept = -1;
    float w[4];
    FindTetrahedronWeights(data, Vector3f(-3.5f, 0.3f, -0.2f), kept, w);
    // x runs from -3.5 to -3.5 + 140 * 0.05 = 3.5, entering the box near frame 30 (x = -2) and
    // leaving it near frame 110 (x = 2). y ends at 0.02 and z at 0.22, so both stay within the
    // box's extent.
    for (int frame = 1; frame <= 140; ++frame)
    {
        const Vector3f p(-3.5f + 0.05f * float(frame), 0.3f - 0.002f * float(frame), -0.2f + 0.003f * float(frame));
        // A copy goes in, because the lookup overwrites it and the old cell is still needed for
        // the comparison.
        int32_t hint = kept;
        FindTetrahedronWeights(data, p, hint, w);
        EXPECT_TRUE(WithinTwoSteps(data, kept, hint)) << "frame " << frame << ": " << kept << " -> " << hint;
        EXPECT_LT(RebuildError(data, hint, w, p), 1e-4f) << "frame " << frame;
        kept = hint;
    }
}

TEST(ProbeTetrahedralization, HullRaysAndCellForms)
{
    LightProbeData data;
    data.m_Positions = BoxCorners(Vector3f(1.0f, 1.0f, 1.0f));
    std::string error;
    ASSERT_TRUE(TetrahedralizeProbes(data.m_Positions, data.m_Tetrahedralization, error)) << error;
    const auto& rays = data.m_Tetrahedralization.m_HullRays;
    // One ray per position, found under the same index as the position.
    ASSERT_EQ(rays.size(), 8u);
    // Each corner of a box touches triangles of its three faces only: its ray has a positive
    // part along each of the three outward axes.
    for (size_t i = 0; i < 8; ++i)
    {
        const Vector3f& corner = data.m_Positions[i];
        // The product is positive exactly when ray and corner lie on the same side along that
        // axis, so one check serves all eight corners whatever their signs.
        EXPECT_GT(rays[i].x * corner.x, 0.0f) << i;
        EXPECT_GT(rays[i].y * corner.y, 0.0f) << i;
        EXPECT_GT(rays[i].z * corner.z, 0.0f) << i;
        EXPECT_NEAR(Magnitude(rays[i]), 1.0f, 1e-5f) << i;
    }
    int inner = 0, outer = 0;
    for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
        (cell.indices[3] >= 0 ? inner : outer) += 1;
    EXPECT_EQ(outer, 12); // two triangles per box face
    // A cube cannot be split into fewer than five tetrahedra. The exact number depends on how it
    // is cut, so only the lower bound is tested.
    EXPECT_GE(inner, 5);
}

// The short list and the infinite value are refused with messages of their own. The plane and the
// repeated point have enough finite positions but no volume, so there the refusal comes from
// Qhull.
TEST(ProbeTetrahedralization, PositionsWithoutVolumeAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        const char* message;
    };
    const Case cases[] = {
        {"three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "at least 4 probe positions are needed, got 3"},
        {"plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.2f, 0}}, "Qhull failed"},
        {"same point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "Qhull failed"},
        {"infinite",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<float>::infinity()}},
         "probe position 3 is not finite"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table uses std::vector for its brace lists, while the positions are handed over as a
        // dynamic_array.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        for (const Vector3f& p : c.positions)
            positions.push_back(p);
        ProbeSetTetrahedralization out;
        std::string error;
        EXPECT_FALSE(TetrahedralizeProbes(positions, out, error));
        // rfind with position 0 can match only at the start, so this tests for a prefix and lets
        // further detail follow the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // A refused set must leave no cells behind that a caller could take for a result.
        EXPECT_TRUE(out.m_Tetrahedra.empty());
    }
}

// Probes at x = -2 are red and those at x = 2 are blue. Only the first occlusion record has
// values, one of four entries per key, so the others show the defaults.
const char* const kTwoColourBox = R"({
    "positions": [[-2, -1, -1], [2, -1, -1], [-2, 1, -1], [2, 1, -1],
                  [-2, -1, 1], [2, -1, 1], [-2, 1, 1], [2, 1, 1]],
    "colors": [[1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1]],
    "occlusion": [{"lightIndex": [3], "occlusion": [0.25], "maskChannel": [1]}, {}, {}, {}, {}, {}, {}, {}],
    "probeSets": [{"hash": "000102030405060708090a0b0c0d0e0f", "offset": 0, "size": 8}]})";

TEST(LightProbesDescription, WrittenAssetReadsBackWithCellsAndLighting)
{
    rapidjson::Document description;
    description.Parse(kTwoColourBox);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildDescribedLightProbes(description, bytes, error)) << error;
    ProbesPtr probes = NewProbes();
    // The bytes go into a fresh object, so the checks below see what was stored and not what the
    // builder held in memory.
    InMemoryTransfer::ReadStreamOf(InMemoryTransfer::Bytes(bytes.begin(), bytes.end()), ObjectRoot{*probes});

    ASSERT_EQ(probes->GetProbeCount(), 8);
    const LightProbeData& data = probes->GetData();
    EXPECT_TRUE(HasConsistentCells(data));
    EXPECT_FALSE(data.m_Tetrahedralization.m_Tetrahedra.empty());
    ASSERT_EQ(probes->GetBakedCoefficients().size(), 8u);
    // Channel 0 is red and channel 2 is blue. Exact comparison works because 1 and 0 pass through
    // without scaling.
    EXPECT_EQ(probes->GetBakedCoefficients()[0].GetCoefficient(0, 0), 1.0f);
    EXPECT_EQ(probes->GetBakedCoefficients()[0].GetCoefficient(2, 0), 0.0f);
    EXPECT_EQ(probes->GetBakedCoefficients()[1].GetCoefficient(2, 0), 1.0f);
    ASSERT_EQ(probes->GetBakedLightOcclusion().size(), 8u);
    const LightProbeOcclusion& first = probes->GetBakedLightOcclusion()[0];
    EXPECT_EQ(first.probeOcclusionLightIndex[0], 3);
    // The description gave one entry, so this slot must still hold the default, -1, after the
    // round trip; for the occlusion values below the default is 1.
    EXPECT_EQ(first.probeOcclusionLightIndex[1], -1);
    EXPECT_EQ(first.occlusion[0], 0.25f);
    EXPECT_EQ(first.occlusion[1], 1.0f);
    EXPECT_EQ(first.occlusionMaskChannel[0], 1);
    EXPECT_EQ(probes->GetBakedLightOcclusion()[5].probeOcclusionLightIndex[0], -1);
    ASSERT_EQ(data.m_ProbeSets.size(), 1u);
    // The last two digits of the text, 0f, must land in the last byte.
    EXPECT_EQ(data.m_ProbeSets[0].m_Hash.bytes[15], 0x0f);
    EXPECT_EQ(data.m_ProbeSets[0].m_Size, 8);

    // The middle of the box blends the red and blue halves evenly.
    int32_t hint = -1;
    float w[4];
    FindTetrahedronWeights(data, Vector3f(0, 0, 0), hint, w);
    // The result does not depend on which inner cell is found: at x = 0 the weights at x = -2 and
    // at x = 2 must balance, and as they add up to 1, each colour gets 0.5.
    float red = 0.0f, blue = 0.0f;
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
    for (int k = 0; k < (cell.indices[3] >= 0 ? 4 : 3); ++k)
    {
        red += w[k] * probes->GetBakedCoefficients()[size_t(cell.indices[k])].GetCoefficient(0, 0);
        blue += w[k] * probes->GetBakedCoefficients()[size_t(cell.indices[k])].GetCoefficient(2, 0);
    }
    EXPECT_NEAR(red, 0.5f, 1e-5f);
    EXPECT_NEAR(blue, 0.5f, 1e-5f);
}

// Each expected text holds the whole path down to the faulty entry, so a case also shows which
// check came first.
TEST(LightProbesDescription, MalformedDescriptionsNameTheKey)
{
    // Written without the outer braces so that the cases can append keys. The four points form a
    // proper tetrahedron, which lets those cases get past the positions to the key they are about.
    const std::string positions = R"("positions": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]])";
    struct Case
    {
        std::string json;
        const char* error;
    };
    const Case cases[] = {
        {"[]", ": expected an object"},
        {R"({"colours": []})", ".colours: unknown key"},
        {R"({"colors": []})", ".positions: expected an array of [x, y, z]"},
        {R"({"positions": [[0, 0]], "colors": [[1, 1, 1]]})", ".positions[0]: expected 3 numbers"},
        {"{" + positions + "}", R"(.coefficients: expected either "coefficients" or "colors")"},
        {"{" + positions + R"(, "colors": [[1,1,1]]})", ".colors: expected one entry per probe (4)"},
        {"{" + positions + R"(, "coefficients": [[1],[1],[1],[1]]})", ".coefficients[0]: expected 27 numbers"},
        {"{" + positions + R"(, "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,"x"]]})", ".colors[3]: expected 3 numbers"},
        {"{" + positions +
             R"(, "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]], "occlusion": [{},{},{},{"maskChannel": [4]}]})",
         ".occlusion[3].maskChannel: expected integers from -1 to 3"},
        {"{" + positions +
             R"(, "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]], "occlusion": [{},{},{},{"occlusion": [1,1,1,1,1]}]})",
         ".occlusion[3].occlusion: expected up to 4 entries"},
        {"{" + positions +
             R"(, "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]], "probeSets": [{"hash": "0g", "offset": 0, "size": 4}]})",
         ".probeSets[0].hash: expected 32 hexadecimal digits"},
        {"{" + positions +
             R"(, "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]], "probeSets": [{"hash": "000102030405060708090a0b0c0d0e0f", "offset": 2, "size": 3}]})",
         ".probeSets[0]: expected an offset and a size within the 4 probes"},
        {R"({"positions": [[0,0,0],[1,0,0],[0,1,0],[1,1,0]], "colors": [[1,1,1],[1,1,1],[1,1,1],[1,1,1]]})",
         ".positions: Qhull failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        rapidjson::Document description;
        description.Parse(c.json.c_str());
        // A typing mistake in the table has to show up here and not pass as an expected refusal.
        ASSERT_FALSE(description.HasParseError());
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildDescribedLightProbes(description, bytes, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}
} // namespace
