/*
 * Checks how a light-probe asset is stored, how its realtime lighting is swapped and how assets
 * and probe sets are looked up, on an object model started once for the whole run. Each test runs
 * in a fixture that counts update callbacks and destroys the objects made through it. The storage
 * tests fill an asset with FillDistinct, write it to bytes, then read those bytes at fixed offsets
 * or load them into a second asset and compare. Damaged input is made by altering the asset before
 * it is written or the bytes afterwards.
 */
#include "Runtime/LightProbes/LightProbes.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
// Brings the object model up before the first test and down after the last, so objects can be
// produced only while tests run. The classes the tests instantiate have to be registered in this
// callback.
class LightProbesEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterLightProbesClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer runs before main, early enough for the environment to be known when the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const g_LightProbesEnvironment = testing::AddGlobalTestEnvironment(new LightProbesEnvironment);

// Counts calls across the whole process; the fixture resets it, so a test can compare it with
// absolute numbers.
int g_UpdatedCalls = 0;
void CountUpdate() { ++g_UpdatedCalls; }

// GoogleTest builds a new fixture for each test, so callback registration and object ownership
// last exactly one test.
class LightProbesTest : public testing::Test
{
  protected:
    LightProbesTest()
    {
        g_UpdatedCalls = 0;
        GlobalCallbacks::Get().lightProbesUpdated.Register(&CountUpdate);
    }
    ~LightProbesTest() override
    {
        GlobalCallbacks::Get().lightProbesUpdated.Unregister(&CountUpdate);
        // The manager pointer may refer to one of the objects destroyed next, so it is cleared
        // first. The callback is already gone by then, so the teardown is not counted.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        // Destroys in reverse order of creation, so a later object goes before the earlier ones it
        // may have been set up with.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // Produces an object of class T and records it for the destructor. The reference stays valid
    // until the fixture ends, and tests must not destroy the object themselves. The cast holds
    // because the class passed to Produce is T's own.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<T*>(object);
    }

  private:
    std::vector<Object*> m_Objects;
};

// Stores both halves with the lowest byte first, the inverse of how the lookup code reads them:
// MakeHash(7, 8) puts 7 in byte 0 and 8 in byte 8, with zeros elsewhere.
Hash128 MakeHash(uint64_t first, uint64_t second)
{
    Hash128 hash;
    for (int i = 0; i < 8; ++i)
    {
        hash.bytes[i] = static_cast<uint8_t>(first >> (8 * i));
        hash.bytes[8 + i] = static_cast<uint8_t>(second >> (8 * i));
    }
    return hash;
}

// Two probes, one inner and one outer cell, every value distinct.
LightProbes& FillDistinct(LightProbes& probes)
{
    // Everything below is appended, so the asset has to be empty on entry; otherwise the counts
    // and the byte offsets that the tests rely on would no longer fit.
    LightProbeData& data = probes.GetMutableData();
    data.m_Positions.push_back(Vector3f(1, 2, 3));
    data.m_Positions.push_back(Vector3f(4, 5, 6));
    data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.5f, 0.25f, 0.125f));
    data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(-1, -2, -3));
    for (int cell = 0; cell < 2; ++cell)
    {
        Tetrahedron t;
        for (int i = 0; i < 4; ++i)
        {
            // The remainder keeps each index at 0 or 1, valid for two probes and two cells. Cell 0
            // gets corners 0, 1, 0, 1 and neighbours 1, 0, 1, 0; the cells are consistent but have
            // no geometric meaning.
            t.indices[i] = (i + cell) % 2;
            t.neighbors[i] = (i + cell + 1) % 2;
        }
        // Turns the second cell into an outer one, so the tests also cover a negative corner that
        // is legal.
        if (cell == 1)
            t.indices[3] = -1;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                t.matrix.Get(row, column) = static_cast<float>(100 * cell + 10 * row + column);
        data.m_Tetrahedralization.m_Tetrahedra.push_back(t);
    }
    data.m_ProbeSets.push_back(ProbeSetIndex{MakeHash(7, 8), 0, 2});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back(ProbeSetHashValue{MakeHash(9, 10), 11});
    for (int probe = 0; probe < 2; ++probe)
    {
        SphericalHarmonicsL2 sh;
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            sh.sh[i] = static_cast<float>(probe * 100 + i) * 0.5f;
        probes.GetMutableBakedCoefficients().push_back(sh);
        LightProbeOcclusion occlusion;
        for (int i = 0; i < 4; ++i)
        {
            occlusion.probeOcclusionLightIndex[i] = probe * 4 + i;
            occlusion.occlusion[i] = 0.125f * static_cast<float>(probe * 4 + i);
            occlusion.occlusionMaskChannel[i] = static_cast<int8_t>(3 - i);
        }
        probes.GetMutableBakedLightOcclusion().push_back(occlusion);
    }
    return probes;
}

// Compares bits rather than values, so 0.0 and -0.0 count as different. The size test comes first
// to keep memcmp inside b, and empty arrays skip it because their data pointer may be null. T must
// have no padding, whose bytes could differ between equal elements.
template <typename T> bool SameBytes(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Compares the stored probe data, but neither the name nor the attached realtime array. The size
// checks before the loops are ASSERTs because b is indexed with a's count; a failing ASSERT leaves
// only this helper, and the calling test goes on.
void ExpectSameProbes(const LightProbes& a, const LightProbes& b)
{
    const LightProbeData& x = a.GetData();
    const LightProbeData& y = b.GetData();
    EXPECT_TRUE(SameBytes(x.m_Tetrahedralization.m_Tetrahedra, y.m_Tetrahedralization.m_Tetrahedra));
    EXPECT_TRUE(SameBytes(x.m_Tetrahedralization.m_HullRays, y.m_Tetrahedralization.m_HullRays));
    EXPECT_TRUE(SameBytes(x.m_ProbeSets, y.m_ProbeSets));
    EXPECT_TRUE(SameBytes(x.m_Positions, y.m_Positions));
    ASSERT_EQ(x.m_NonTetrahedralizedProbeSetIndexMap.size(), y.m_NonTetrahedralizedProbeSetIndexMap.size());
    for (size_t i = 0; i < x.m_NonTetrahedralizedProbeSetIndexMap.size(); ++i)
    {
        EXPECT_EQ(x.m_NonTetrahedralizedProbeSetIndexMap[i].first, y.m_NonTetrahedralizedProbeSetIndexMap[i].first);
        EXPECT_EQ(x.m_NonTetrahedralizedProbeSetIndexMap[i].second, y.m_NonTetrahedralizedProbeSetIndexMap[i].second);
    }
    EXPECT_TRUE(SameBytes(a.GetBakedCoefficients(), b.GetBakedCoefficients()));
    ASSERT_EQ(a.GetBakedLightOcclusion().size(), b.GetBakedLightOcclusion().size());
    for (size_t i = 0; i < a.GetBakedLightOcclusion().size(); ++i)
    {
        const LightProbeOcclusion& o = a.GetBakedLightOcclusion()[i];
        const LightProbeOcclusion& p = b.GetBakedLightOcclusion()[i];
        EXPECT_EQ(
            std::memcmp(o.probeOcclusionLightIndex, p.probeOcclusionLightIndex, sizeof(o.probeOcclusionLightIndex)), 0);
        EXPECT_EQ(std::memcmp(o.occlusion, p.occlusion, sizeof(o.occlusion)), 0);
        EXPECT_EQ(std::memcmp(o.occlusionMaskChannel, p.occlusionMaskChannel, sizeof(o.occlusionMaskChannel)), 0);
    }
}

// With VORUN_FUZZ_SEED_DIRECTORY set, stored assets also become seeds of the light-probe fuzz
// target (mode byte first: bit 0 checked read).
void WriteLightProbesSeed(const std::string& name, uint8_t mode, const Bytes& bytes)
{
    // Without the variable this does nothing. A file that can't be opened is not reported, so seed
    // output has no influence on the test result.
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// Copies the bytes because a cast pointer could be misaligned at an arbitrary offset. There is no
// bounds check: at + 4 must not pass the end, which is why the layout test asserts the total size
// before it reads.
int32_t Int32At(const Bytes& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
float FloatAt(const Bytes& bytes, size_t at)
{
    float v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Byte offsets of the stored parts of FillDistinct's asset after its empty name (4 bytes).
constexpr size_t kTetrahedraAt = 4;
// Each array is a 4-byte count followed by its elements. A cell takes 80 bytes: 16 for corners, 16
// for neighbours and 48 for twelve matrix floats. The hull rays therefore start at 4 + 4 + 160 =
// 168.
constexpr size_t kHullRaysAt = kTetrahedraAt + 4 + 2 * 80;
constexpr size_t kProbeSetsAt = kHullRaysAt + 4 + 2 * 12;
// A probe set takes 24 bytes: a 16-byte hash, the offset and the size.
constexpr size_t kPositionsAt = kProbeSetsAt + 4 + 24;
constexpr size_t kMapAt = kPositionsAt + 4 + 2 * 12;
// One map pair takes 20 bytes: a 16-byte hash and a 4-byte value.
constexpr size_t kCoefficientsAt = kMapAt + 4 + 20;
constexpr size_t kOcclusionAt = kCoefficientsAt + 4 + 2 * 108;
// An occlusion element takes 48 bytes in the stream, since each of its three parts carries its own
// count: 4 + 16, 4 + 16 and 4 + 4. The whole asset ends at byte 596.
constexpr size_t kEnd = kOcclusionAt + 4 + 2 * 48;

TEST_F(LightProbesTest, AFreshAssetHasNoProbes)
{
    LightProbes& probes = Make<LightProbes>();
    EXPECT_EQ(probes.GetProbeCount(), 0);
    EXPECT_TRUE(probes.GetData().m_Tetrahedralization.m_Tetrahedra.empty());
    EXPECT_TRUE(probes.GetBakedCoefficients().empty());
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
}

TEST_F(LightProbesTest, TheTypeTreeHasTheStoredLayout)
{
    LightProbes& probes = Make<LightProbes>();
    TypeTree tree;
    // An empty asset is enough, because the tree describes element types even when there are no
    // elements. Each expected fragment is searched for on its own, so only the order of lines
    // inside one fragment is pinned.
    BuildTypeTreeForObject(probes, tree, 0);
    const std::string all = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // Aligned vectors carry 4000 on their field; the map and the static vectors do not.
    for (const char* expected :
         {"Base:LightProbes:", " m_Data:LightProbeData:", "  m_Tetrahedralization:ProbeSetTetrahedralization:",
          "   m_Tetrahedra:vector:-1:c000\n    Array:Array:-1:4000:array\n     size:int:4\n     data:Tetrahedron:80\n"
          "      indices[0]:int:4\n",
          "      neighbors[3]:int:4\n      matrix:Matrix3x4f:48\n       e00:float:4\n       e01:float:4\n",
          "       e23:float:4\n   m_HullRays:vector:-1:c000\n    Array:Array:-1:4000:array\n     size:int:4\n"
          "     data:Vector3f:12:200000\n",
          "  m_ProbeSets:vector:-1:c000\n   Array:Array:-1:4000:array\n    size:int:4\n    data:ProbeSetIndex:24\n"
          "     m_Hash:Hash128:16\n",
          "     m_Offset:int:4\n     m_Size:int:4\n  m_Positions:vector:-1:c000\n",
          "  m_NonTetrahedralizedProbeSetIndexMap:map:-1:8000\n   Array:Array:-1:4000:array\n    size:int:4\n"
          "    data:pair:20\n     first:Hash128:16\n",
          "     second:int:4\n m_BakedCoefficients:vector:-1:c000\n  Array:Array:-1:4000:array\n   size:int:4\n"
          "   data:SphericalHarmonicsL2:108\n    sh[ 0]:float:4\n",
          "    sh[26]:float:4\n m_BakedLightOcclusion:vector:-1:c000\n",
          "   data:LightProbeOcclusion:-1:8000\n    m_ProbeOcclusionLightIndex:staticvector:-1:8000\n"
          "     Array:Array:-1:4000:array\n      size:int:4\n      data:int:4\n    m_Occlusion:staticvector:-1:8000\n",
          "    m_OcclusionMaskChannel:staticvector:-1:8000\n     Array:Array:-1:4000:array\n      size:int:4\n"
          "      data:SInt8:1\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin\n" << all;
}

TEST_F(LightProbesTest, TheStreamHoldsTheMatrixRowByRowAndStaticVectorsOfFour)
{
    LightProbes& probes = FillDistinct(Make<LightProbes>());
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{probes});
    ASSERT_EQ(bytes.size(), kEnd);
    EXPECT_EQ(Int32At(bytes, kTetrahedraAt), 2);
    // Cell 1: indices 1, 0, 1, -1; neighbours 0, 1, 0, 1; then e00, e01, ... e23.
    const size_t cell1 = kTetrahedraAt + 4 + 80;
    EXPECT_EQ(Int32At(bytes, cell1 + 12), -1);
    EXPECT_EQ(Int32At(bytes, cell1 + 16), 0);
    // Row is k / 4 and column is k % 4: k = 6 reads byte 56 of the cell and expects 100 + 10 + 2 =
    // 112. A matrix stored by columns would fail here.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(FloatAt(bytes, cell1 + 32 + 4 * k), static_cast<float>(100 + 10 * (k / 4) + k % 4)) << k;
    EXPECT_EQ(FloatAt(bytes, kHullRaysAt + 4 + 12), -1.0f);
    EXPECT_EQ(Int32At(bytes, kProbeSetsAt + 4 + 16), 0);
    EXPECT_EQ(Int32At(bytes, kProbeSetsAt + 4 + 20), 2);
    EXPECT_EQ(FloatAt(bytes, kPositionsAt + 4 + 12 + 8), 6.0f);
    EXPECT_EQ(Int32At(bytes, kMapAt), 1);
    EXPECT_EQ(Int32At(bytes, kMapAt + 4 + 16), 11);
    // Second probe, second float: (1 * 100 + 1) * 0.5 = 50.5.
    EXPECT_EQ(FloatAt(bytes, kCoefficientsAt + 4 + 108 + 4), 50.5f);
    // The second probe's element: its count of four, then light indices from 4, the next count at
    // 20, occlusion from 0.125 * 4 = 0.5 at 24, the last count at 40, and channel 3 at 44.
    const size_t second = kOcclusionAt + 4 + 48;
    EXPECT_EQ(Int32At(bytes, second), 4);
    EXPECT_EQ(Int32At(bytes, second + 4), 4);
    EXPECT_EQ(Int32At(bytes, second + 20), 4);
    EXPECT_EQ(FloatAt(bytes, second + 24), 0.5f);
    EXPECT_EQ(Int32At(bytes, second + 40), 4);
    EXPECT_EQ(bytes[second + 44], 3);
}

TEST_F(LightProbesTest, EveryTransferRoundTripsBitForBitAndAnnouncesTheUpdate)
{
    LightProbes& probes = FillDistinct(Make<LightProbes>());
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{probes});
    WriteLightProbesSeed("light-probes-stream", 0, bytes);
    WriteLightProbesSeed("light-probes-checked", 1, bytes);
    // Writing announces an update too, as do building the type tree and remapping references. The
    // running count below therefore rises by one with each transfer, and an added transfer shifts
    // all later numbers.
    EXPECT_EQ(g_UpdatedCalls, 1);
    TypeTree tree;
    BuildTypeTreeForObject(probes, tree, 0);
    EXPECT_EQ(g_UpdatedCalls, 2);
    {
        LightProbes& read = Make<LightProbes>();
        // Starts as true so that a read which never sets the flag fails the test.
        bool failed = true;
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        ExpectSameProbes(probes, read);
        EXPECT_EQ(g_UpdatedCalls, 3);
    }
    {
        LightProbes& read = Make<LightProbes>();
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        ExpectSameProbes(probes, read);
        EXPECT_EQ(g_UpdatedCalls, 4);
    }
    // Maps each reference to itself, so the remap pass runs over the asset without changing an ID;
    // what matters here is that it also announces the update.
    struct : GenerateIDFunctor
    {
        InstanceID MapInstanceID(InstanceID id, uint32_t) override { return id; }
    } identity;
    ReferenceRemapTransfer remap(0, true, &identity);
    TransferObjectRoot(probes, remap);
    EXPECT_EQ(g_UpdatedCalls, 5);
}

TEST_F(LightProbesTest, AStoredStaticVectorOfSixKeepsFourAndTheNextElementReads)
{
    LightProbes& probes = FillDistinct(Make<LightProbes>());
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{probes});
    // The first probe's light indices: count 6 and two more entries.
    const size_t at = kOcclusionAt + 4;
    // Changes only the lowest byte of the count, which is enough to turn 4 into 6. The two extra
    // values go in right after the four existing ones, 20 bytes past the start of the count.
    bytes[at] = 6;
    const int32_t extra[2] = {77, 78};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + 16), reinterpret_cast<const uint8_t*>(extra),
                 reinterpret_cast<const uint8_t*>(extra) + 8);
    LightProbes& read = Make<LightProbes>();
    bool failed = true;
    // The reader has to consume the two surplus entries as well. If it stopped after four, it
    // would take 77 as the count of the occlusion values, and everything after it would be
    // misread.
    EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
    EXPECT_FALSE(failed);
    ExpectSameProbes(probes, read);
}

TEST_F(LightProbesTest, CellsNamingAnythingOutOfRangeAreDroppedWithAnErrorNamingTheAsset)
{
    // One kind of damage: a label for failure messages, a suffix for the seed file and a function
    // that makes a single change to otherwise consistent data.
    struct Case
    {
        const char* what;
        const char* seed;
        void (*corrupt)(LightProbeData&);
    };
    // With two probes and two cells, index 2 is the first one out of range. A value of -1 is
    // refused for corners 0 to 2 and for neighbours, while losing one hull ray leaves one ray for
    // two probes.
    const Case cases[] = {
        {"corner probe", "corner", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[1] = 2; }},
        {"negative corner", "negative-corner",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].indices[0] = -1; }},
        {"fourth corner", "fourth-corner",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[3] = 2; }},
        {"neighbour", "neighbour", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].neighbors[2] = 2; }},
        {"no neighbour", "no-neighbour",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].neighbors[3] = -1; }},
        {"hull rays", "hull-rays", [](LightProbeData& d) { d.m_Tetrahedralization.m_HullRays.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new asset, because the damage is done in place and would
        // otherwise add up.
        LightProbes& probes = FillDistinct(Make<LightProbes>());
        probes.SetName("Baked");
        c.corrupt(probes.GetMutableData());
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{probes});
        WriteLightProbesSeed(std::string("light-probes-bad-") + c.seed, 0, bytes);
        LightProbes& read = Make<LightProbes>();
        // Capturing starts after the write, so the message must come from the read.
        LogCapture log;
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0);
        EXPECT_TRUE(read.GetData().m_Tetrahedralization.m_Tetrahedra.empty()) << c.what;
        // Only the cells are dropped; both probe positions survive.
        EXPECT_EQ(read.GetProbeCount(), 2) << c.what;
        EXPECT_TRUE(log.Contains("The light probes 'Baked' have cells that name probes, hull rays or neighbours out "
                                 "of range; they are used without cells."))
            << c.what;
    }
    // The same data undamaged keeps both cells, including the outer one with corner -1, and logs
    // nothing. This shows that the errors above come from the damage alone.
    LightProbes& sound = FillDistinct(Make<LightProbes>());
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{sound});
    LightProbes& read = Make<LightProbes>();
    LogCapture log;
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0);
    EXPECT_EQ(read.GetData().m_Tetrahedralization.m_Tetrahedra.size(), 2u);
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(LightProbesTest, RealtimeCoefficientsAttachOnlyWithOnePerProbe)
{
    LightProbes& probes = Make<LightProbes>();
    // Only the number of positions matters here, since it is what the array length is compared
    // with.
    probes.GetMutableData().m_Positions.resize_initialized(12, Vector3f());
    dynamic_array<SphericalHarmonicsL2> ten(kMemTempAlloc), twelve(kMemTempAlloc);
    ten.resize_initialized(10, SphericalHarmonicsL2());
    twelve.resize_initialized(12, SphericalHarmonicsL2());
    probes.SetRealtimeCoefficients(&ten);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(g_UpdatedCalls, 0);
    probes.SetRealtimeCoefficients(&twelve);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), &twelve);
    EXPECT_EQ(g_UpdatedCalls, 1);
    // A refused array leaves the earlier one attached and announces nothing; the final count of 2
    // comes from attaching twelve and from detaching.
    probes.SetRealtimeCoefficients(&ten);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), &twelve);
    // With no positions left, twelve no longer matches the probe count, yet null must still detach
    // because it skips the length check. Detaching also matters for lifetime: the asset holds a
    // bare pointer to a local array that goes out of scope before the asset is destroyed.
    probes.GetMutableData().m_Positions.clear();
    probes.SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(g_UpdatedCalls, 2);
}

TEST_F(LightProbesTest, TheProbeSetMapIsSortedByHashHalves)
{
    LightProbeData data;
    data.m_ProbeSets.push_back(ProbeSetIndex{MakeHash(2, 0), 10, 1});
    data.m_ProbeSets.push_back(ProbeSetIndex{MakeHash(1, 5), 20, 1});
    data.m_ProbeSets.push_back(ProbeSetIndex{MakeHash(1, 3), 30, 1});
    // A second half above 2^63 still sorts as unsigned.
    data.m_ProbeSets.push_back(ProbeSetIndex{MakeHash(1, 0x8000000000000000ull), 40, 1});
    ProbeSetIndexMap map(kMemTempAlloc);
    // A leftover entry that has to vanish, because building replaces the map's content; the size
    // check of 4 would see it.
    map.push_back(ProbeSetIndexMapEntry{MakeHash(9, 9), ProbeSetIndex{}});
    BuildProbeSetIndexMap(data, map);
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0].value.m_Offset, 30);
    EXPECT_EQ(map[1].value.m_Offset, 20);
    EXPECT_EQ(map[2].value.m_Offset, 40);
    EXPECT_EQ(map[3].value.m_Offset, 10);
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 5)), 20);
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(2, 0)), 10);
    // Falls between the stored keys (1, 3) and (1, 5), so the search stops at a real entry with
    // another key. The next lookup, (3, 0), lies past the last key and stops at the end; both must
    // give -1.
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(1, 4)), -1);
    EXPECT_EQ(FindProbeSetOffset(map, MakeHash(3, 0)), -1);
}

TEST_F(LightProbesTest, TheCurrentProbesAreTheLightmapSettingsAsset)
{
    // Covers the ways to get null in turn: no settings manager, then a manager without an asset,
    // and at the end a reference to an object of another class.
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
    LightmapSettings& settings = Make<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, &settings);
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
    LightProbes& probes = Make<LightProbes>();
    settings.SetLightProbesID(probes.GetInstanceID());
    EXPECT_EQ(GetCurrentLightProbes(), &probes);
    // A reference to another kind of object is no light-probe asset.
    settings.SetLightProbesID(settings.GetInstanceID());
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
}

TEST_F(LightProbesTest, TheLightmapSettingsHaveProbesAndProbeDataOnlyWhenTheAssetHoldsThem)
{
    LightmapSettings& settings = Make<LightmapSettings>();
    LightProbes& probes = Make<LightProbes>();
    LightProbes& filled = FillDistinct(Make<LightProbes>());
    LightProbes& positionsOnly = Make<LightProbes>();
    // Positions without cells separate the two queries: the settings then report probes but no
    // probe data.
    positionsOnly.GetMutableData().m_Positions.push_back(Vector3f(1, 2, 3));
    struct Case
    {
        const char* name;
        InstanceID id;
        bool hasProbes;
        bool hasData;
    };
    const Case cases[] = {
        {"no asset", kInstanceIDNone, false, false},
        {"another kind of object", settings.GetInstanceID(), false, false},
        {"an empty asset", probes.GetInstanceID(), false, false},
        {"probes without cells", positionsOnly.GetInstanceID(), true, false},
        {"probes and cells", filled.GetInstanceID(), true, true},
    };
    for (const Case& c : cases)
    {
        // Adds the case name to any failure inside the loop body, as the two checks look the same
        // for each case.
        SCOPED_TRACE(c.name);
        settings.SetLightProbesID(c.id);
        EXPECT_EQ(settings.HasLightProbes(), c.hasProbes);
        EXPECT_EQ(settings.HasLightProbeData(), c.hasData);
    }
}
} // namespace
