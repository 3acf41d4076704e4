/*
 * Writes GI files with GIDataFileWriter from records built in memory, and checks that the path
 * functions, the record readers and the chunk readers give them back or refuse them. The record
 * readers work on byte buffers in memory, while the opening and chunk tests go through files in a
 * temporary directory. Failures are judged by the returned value and by the text and number of the
 * messages a LogCapture holds, so the wording of the readers' messages is part of what is tested.
 * Good files are also handed to WriteGIFuzzSeed, each kind under its own selector from 0 to 7.
 */
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/GI/Enlighten/GIChunkReaders.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace GIDataTesting;
using Bytes = GIDataFileWriter::Bytes;

TEST(GIDataPaths, FoldersAndFileNamesFollowTheSceneAndTheHash)
{
    struct Case
    {
        const char* scene;
        const char* folder;
    };
    // Only the last dot of the file name starts the extension: "x/Level.v.w" keeps "Level.v", and
    // the dot in the folder "b.c" cuts nothing from "scene". A path without a folder gives an
    // empty first part, hence "/GI/Scene".
    for (const Case& c :
         {Case{"Assets/Scenes/Level.vscene", "Assets/Scenes/GI/Level"}, Case{"a/b.c/scene", "a/b.c/GI/scene"},
          Case{"x/Level.v.w", "x/GI/Level.v"}, Case{"Scene.v", "/GI/Scene"}})
        EXPECT_EQ(GetSceneGIFolder(c.scene), c.folder) << c.scene;

    // The first hash byte, 0x0a, must appear twice in the result: as the folder "0a" and at the
    // start of the file name. It also shows that a leading zero is kept and that the digits are
    // lower case.
    Hash128 hash = MakeHash(0x0a, 0xAB);
    EXPECT_EQ(GetGIFileRelativePath(hash, "iws.neo"), "0a/0a1112131415161718191a1b1c1d1eab.iws.neo");

    // The slashes at the joint vary from none to two, and the result has exactly one each time.
    for (auto [folder, relative, joined] :
         {std::tuple{"/data/GI", "0a/x.vis", "/data/GI/0a/x.vis"},
          std::tuple{"/data/GI/", "/0a/x.vis", "/data/GI/0a/x.vis"}, std::tuple{"/data//", "x", "/data/x"}})
        EXPECT_EQ(ResolveGIPath(folder, relative), joined);

    struct Format
    {
        int32_t value;
        const char* name;
    };
    // 5 and -1 share a name, while their neighbours 4, 6 and -2 fall to the default.
    for (const Format f : {Format{0, "ref"}, Format{1, "sse"}, Format{2, "nil"}, Format{4, "nil"}, Format{5, "neo"},
                           Format{-1, "neo"}, Format{6, "nil"}, Format{-2, "nil"}})
        EXPECT_STREQ(GetSolverFormatName(f.value), f.name) << f.value;
}

// A registered bundle interface whose archive root is the given folder.
class GIArchiveBundles : public IAssetBundle
{
  public:
    // The constructor fills the interface slot and the destructor clears it, so the block around
    // the object is the span in which OpenGIFile sees a bundle interface. Two of these must not
    // overlap: the end of one would unregister the other.
    explicit GIArchiveBundles(std::string root) : m_Root(std::move(root)) { SetIAssetBundle(this); }
    ~GIArchiveBundles() override { SetIAssetBundle(nullptr); }
    // The pointer leads into m_Root and is valid only while this object lives. OpenGIFile asks the
    // interface for nothing else, so the other overrides do nothing or return false.
    const char* GetArchivePrefix() override { return m_Root.c_str(); }
    bool GetSceneFiles(const EngineString&, EngineString&, EngineString&, EngineString&) override { return false; }
    void CollectPreloadDependencies(const std::vector<ConstantString>&, dynamic_array<InstanceID>&, bool) override {}
    void CollectLoadedBundleObjects(dynamic_array<InstanceID>&) override {}
    bool IsAssetBundleType(const RuntimeType*) override { return false; }
    bool CollectPreloadForPath(Object*, const EngineString&, dynamic_array<InstanceID>&) override { return false; }

  private:
    std::string m_Root;
};

TEST(GIDataPaths, OpeningFallsBackToTheLightmapsFolderOfABundleOnly)
{
    ScopedTemporaryDirectory directory;
    const Hash128 id = MakeHash(1);
    const std::string relative = GetGIFileRelativePath(id, "vis");
    // A visibility chunk: the length 2 in four bytes, then the bytes 7 and 8. It is written only
    // below Lightmaps, so an open through the scene's folder can succeed only by the fallback.
    ASSERT_TRUE(GIDataFileWriter::WriteGIFile(directory / "bundle/Lightmaps", relative, {2, 0, 0, 0, 7, 8}));
    // Two levels above this folder is "bundle", which leads the fallback to "bundle/Lightmaps".
    const std::string folder = directory / "bundle/GI/Scene";
    {
        GIArchiveBundles bundles(directory.Path());
        GIKit kit;
        FileAccessor file;
        EXPECT_TRUE(OpenGIFile(file, folder, relative, false));
        Enlighten::VisibilityData* data = nullptr;
        EXPECT_TRUE(ReadGIChunk(data, folder, id)) << "chunk readers take the same fallback";
        DestroyVisibilityData(data);
    }
    LogCapture log;
    FileAccessor file;
    EXPECT_FALSE(OpenGIFile(file, folder, relative, false)) << "no bundle interface: no fallback";
    // Without a bundle interface only one path is tried, so the message names the path below
    // folder and not one below Lightmaps.
    const std::string expected = "Failed opening GI file at relative path: '" + relative + "'. Absolute path: '" +
                                 folder + "/" + relative + "'.\n";
    EXPECT_TRUE(log.Contains(expected.c_str()));
    {
        // An interface is registered here, but folder does not start with "archive:/", so the
        // second path is not tried and the open logs its failure.
        GIArchiveBundles bundles("archive:/");
        EXPECT_FALSE(OpenGIFile(file, folder, relative, false)) << "the folder is not inside the archive";
    }
    EXPECT_FALSE(OpenGIFile(file, folder, relative, true));
    EXPECT_EQ(log.GetCount(), 2u) << "a quiet open logs nothing";
}

// One record kind: how its file is written and read, and what its reader's messages say.
struct RecordKind
{
    // Also the start of the reader's log messages, as in "ReadInputWorkspace failed : corrupt
    // data", so it must equal the name the reader passes to GeoPrintf.
    const char* name;
    // Distinct for each kind of seed; 1, 5, 6 and 7 are taken by the visibility, "rgb", "ecm" and
    // "pos" seeds in the tests below.
    uint8_t fuzzSelector;
    std::function<void(Bytes&)> write;
    // Must cope with a refused stream too: a null record makes the result false, and the Destroy
    // functions accept null.
    std::function<bool(Geo::IGeoStream&)> readAndCheck; // reads, checks the record, frees it
    bool reportsCorruption;
};

// The lambdas hold references to system and probeSet, so both must outlive the returned vector.
// Each check works out its result before it destroys the record, because it reads the record's
// fields.
std::vector<RecordKind> RecordKinds(const GIDataFileWriter::SystemRecords& system,
                                    const GIDataFileWriter::ProbeSetRecords& probeSet)
{
    return {
        {"ReadInputWorkspace", 0, [&](Bytes& b) { GIDataFileWriter::WriteInputWorkspace(system.m_Workspace, b); },
         [&](Geo::IGeoStream& s)
         {
             Enlighten::InputWorkspace* r = ReadInputWorkspace(s);
             // The lengths are compared before memcmp runs, which keeps the comparison inside both
             // buffers.
             const bool ok =
                 r != nullptr && r->m_SystemId == system.m_Workspace.m_SystemId &&
                 r->m_Points.m_Length == system.m_Workspace.m_Points.m_Length &&
                 std::memcmp(r->m_Points.m_Data, system.m_Workspace.m_Points.m_Data, size_t(r->m_Points.m_Length)) == 0;
             DestroyInputWorkspace(r);
             return ok;
         },
         true},
        {"ReadRadSystemCore", 3, [&](Bytes& b) { GIDataFileWriter::WriteRadSystemCore(system.m_Core, b); },
         [&](Geo::IGeoStream& s)
         {
             Enlighten::RadSystemCore* r = ReadRadSystemCore(s);
             // The reader steps over the two offline blocks, so their data must be null, while the
             // output texels that lie between them in the file must be loaded.
             const bool ok = r != nullptr && r->m_Header.m_OutputWidth == system.m_Core.m_Header.m_OutputWidth &&
                             r->m_FormFactors.m_Length == system.m_Core.m_FormFactors.m_Length &&
                             r->m_OutputTexels.m_Data != nullptr && r->m_Offline8.m_Data == nullptr &&
                             r->m_Offline1.m_Data == nullptr;
             DestroyRadSystemCore(r);
             return ok;
         },
         true},
        {"ReadRadProbeSetCore", 4, [&](Bytes& b) { GIDataFileWriter::WriteRadProbeSetCore(probeSet.m_Core, b); },
         [&](Geo::IGeoStream& s)
         {
             Enlighten::RadProbeSetCore* r = ReadRadProbeSetCore(s);
             // This record is allocated with an alignment of 16 where the others use 8, and the
             // address check holds the reader to it.
             const bool ok = r != nullptr && r->m_Header.m_ProbeCount == probeSet.m_Core.m_Header.m_ProbeCount &&
                             reinterpret_cast<uintptr_t>(r) % 16 == 0 &&
                             r->m_Gather.m_Length == probeSet.m_Core.m_Gather.m_Length;
             DestroyRadProbeSetCore(r);
             return ok;
         },
         true},
        {"ReadClusterAlbedoWorkspaceMaterialData", 2,
         [&](Bytes& b) { GIDataFileWriter::WriteClusterAlbedoWorkspaceMaterialData(system.m_Materials, b); },
         [&](Geo::IGeoStream& s)
         {
             Enlighten::ClusterAlbedoWorkspaceMaterialData* r = ReadClusterAlbedoWorkspaceMaterialData(s);
             // m_Materials is the last block in the file, so its length comes out right only if
             // everything before it was read in full.
             const bool ok = r != nullptr && r->m_Materials.m_Length == system.m_Materials.m_Materials.m_Length;
             DestroyClusterAlbedoWorkspaceMaterialData(r);
             return ok;
         },
         true},
    };
}

TEST(GIDataReaders, RecordsReadBackAndEveryCutShortFileIsRefusedWithoutLeaks)
{
    GIKit kit;
    GIDataFileWriter::SystemRecords system(SmallSystem());
    GIDataFileWriter::ProbeSetDescription probes;
    probes.systems = {{1, 2}};
    probes.gather = {{Enlighten::ProbeGatherEntry{0, 1, {1, 0, 0}, 0.1f}}, {}};
    GIDataFileWriter::ProbeSetRecords probeSet(probes);
    for (const RecordKind& kind : RecordKinds(system, probeSet))
    {
        Bytes bytes;
        kind.write(bytes);
        WriteGIFuzzSeed(kind.name, kind.fuzzSelector, bytes);
        {
            Geo::MemoryStream stream(bytes.data(), bytes.size());
            EXPECT_TRUE(kind.readAndCheck(stream)) << kind.name;
            // A reader that stopped before a trailing block could pass the check above, but its
            // position would fall short here.
            EXPECT_EQ(stream.GetPosition(), bytes.size()) << kind.name << ": positioned after the record";
        }
        LogCapture log;
        // Every prefix past the header: short, so corrupt.
        for (size_t length = 8; length < bytes.size(); ++length)
        {
            Geo::MemoryStream stream(bytes.data(), length);
            EXPECT_FALSE(kind.readAndCheck(stream)) << kind.name << " cut at " << length;
        }
        const std::string corrupt = std::string(kind.name) + " failed : corrupt data";
        EXPECT_EQ(log.CountMessage(corrupt.c_str()), bytes.size() - 8) << kind.name;

        // The messages of the cuts have to go first, since the quiet refusal below is proved by an
        // empty log.
        log.Clear();
        Bytes newer = bytes;
        // Bytes 4 to 7 are the version, after the four of the magic, so only the version changes.
        newer[4] += 1;
        Geo::MemoryStream newerStream(newer.data(), newer.size());
        EXPECT_FALSE(kind.readAndCheck(newerStream)) << kind.name;
        EXPECT_EQ(log.GetCount(), 0u) << kind.name << ": a newer version is refused quietly";

        Bytes foreign = bytes;
        // Byte 0 belongs to the magic. The version stays right, so the refusal must come from the
        // magic and must be logged.
        foreign[0] ^= 0xFF;
        Geo::MemoryStream foreignStream(foreign.data(), foreign.size());
        EXPECT_FALSE(kind.readAndCheck(foreignStream)) << kind.name;
        const std::string invalid = std::string(kind.name) + " failed : invalid data format";
        EXPECT_TRUE(log.Contains(invalid.c_str())) << kind.name;
    }
}

TEST(GIDataReaders, LengthsAreCheckedBeforeAnythingIsAllocated)
{
    GIKit kit;
    GIDataFileWriter::SystemRecords system(SmallSystem());
    Bytes bytes;
    GIDataFileWriter::WriteInputWorkspace(system.m_Workspace, bytes);
    // The first block's length sits after the header (8), the GUID (16), type and format (4).
    for (int32_t length : {-1, int32_t(0x7FFFFFFF), int32_t(bytes.size())})
    {
        Bytes spoiled = bytes;
        std::memcpy(spoiled.data() + 28, &length, 4);
        LogCapture log;
        Geo::MemoryStream stream(spoiled.data(), spoiled.size());
        EXPECT_EQ(ReadInputWorkspace(stream), nullptr) << length;
        EXPECT_TRUE(log.Contains("ReadInputWorkspace failed : corrupt data")) << length;
    }
    Bytes visibilityFile;
    GIDataFileWriter::WriteVisibilityData(system.m_Visibility, visibilityFile);
    WriteGIFuzzSeed("ReadVisibilityData", 1, visibilityFile);
    // The file is the length alone, so 0 bytes are left after it: -5 is negative, and 5 is too
    // many just as 0x7FFFFFF0 is.
    for (int32_t length : {-5, int32_t(0x7FFFFFF0), 5})
    {
        Bytes visibility;
        visibility.resize(4);
        std::memcpy(visibility.data(), &length, 4);
        Geo::MemoryStream stream(visibility.data(), visibility.size());
        EXPECT_EQ(ReadVisibilityData(stream), nullptr) << length;
    }
    // A null core counts as solver format 0.
    EXPECT_STREQ(GetRadSystemCoreSolverFormatName(nullptr), "ref");
}

TEST(GIChunkReaders, ChunksReadThroughTheirFilesAndReportFailures)
{
    GIKit kit;
    ScopedTemporaryDirectory directory;
    const std::string folder = directory.Path();
    const Hash128 id = MakeHash(0x0a);
    Bytes bytes;
    // Four bytes for each texel of a 3 by 1 texture, so index 4, checked below, is the first byte
    // of the second texel and holds 5.
    const uint8_t texels[4 * 3] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    const int32_t values[2] = {-3, 4};
    GIDataFileWriter::WriteRgbxTexture(3, 1, values, texels, bytes, "XTRA");
    Write(folder, id, kGIChunkRgbxTexture, false, bytes);
    WriteGIFuzzSeed("rgb", 5, bytes);
    // The notice about the extra block goes to standard output and not to the log, so it is caught
    // there. The read must succeed in spite of that block.
    testing::internal::CaptureStdout();
    Geo::RgbxTexture* texture = nullptr;
    ASSERT_TRUE(ReadGIChunk(texture, folder, id));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown block : XTRA\n");
    EXPECT_EQ(texture->GetWidth(), 3);
    EXPECT_EQ(texture->GetValue(0), -3);
    EXPECT_EQ(texture->GetTexels()[4], 5);
    texture->Release();

    bytes.clear();
    GIDataFileWriter::WriteProbeSetPositions(nullptr, 0, bytes);
    Write(folder, id, kGIChunkPositions, false, bytes);
    // This file and the image file below serve only as fuzz seeds and are not written to folder.
    // The last check of this test needs the "ecm" file to be absent.
    const float twoProbes[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    Bytes positionsFile;
    GIDataFileWriter::WriteProbeSetPositions(twoProbes, 2, positionsFile);
    WriteGIFuzzSeed("pos", 7, positionsFile);
    const float pixels[6] = {0.5f, 1, 2, 3, 4, 5};
    Bytes imageFile;
    GIDataFileWriter::WriteFloatImage(3, 2, pixels, imageFile);
    WriteGIFuzzSeed("ecm", 6, imageFile);
    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadGIChunk(positions, folder, id));
    EXPECT_TRUE(positions->empty()) << "a count of 0 is an empty array";
    DestroyProbeSetPositions(positions);

    const int32_t claimsTwo = 2;
    // The count claims 2 positions of 16 bytes, which would make 36 bytes with the count itself,
    // but the file has 20.
    bytes.assign(4 + 16, 0);
    std::memcpy(bytes.data(), &claimsTwo, 4);
    Write(folder, id, kGIChunkPositions, false, bytes);
    LogCapture log;
    // positions still holds the address of the array destroyed above, so the null check that
    // follows proves that a failed read resets it.
    EXPECT_FALSE(ReadGIChunk(positions, folder, id));
    EXPECT_EQ(positions, nullptr);
    const std::string failed = "Failed reading from: '" + GetGIFileRelativePath(id, "pos") + "'.\n";
    EXPECT_TRUE(log.Contains(failed.c_str()));
    EXPECT_FALSE(ReadGIChunk(positions, folder, id, true)) << "a quiet failure is still a failure";
    EXPECT_EQ(log.GetCount(), 1u);

    GIFloatImage* image = nullptr;
    log.Clear();
    // The open fails before anything is read, so no "Failed reading from" message may follow it.
    EXPECT_FALSE(ReadGIChunk(image, folder, id)) << "no such file";
    EXPECT_EQ(log.GetCount(), 1u) << "only the open failure is logged";
}
} // namespace
