/*
 * Lets a test drive an EnlightenRuntimeManager without a real scene or real textures. The test
 * fills the public fields of FakeScene, the manager reads them through the scene interface, and
 * what the manager hands back is recorded in other fields for the test to check. Runtime joins the
 * parts: its constructor writes the system files to a temporary directory, gives each system a
 * place in the atlas and, unless told otherwise, loads and commits them. Placements and meta
 * objects are found by the first byte of a hash alone, so the ids in one test must differ in that
 * byte.
 */
#pragma once
// Test helpers of the GI runtime: atlas textures with CPU pixels, a scene side whose mapping,
// light probes and lights the test sets, and written systems loaded into a runtime with its
// update manager made.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataLoading.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIGuidConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GIDataTesting
{
// Atlas textures with CPU pixels, counting what is alive.
class AtlasTextures : public IGIAtlasTextures
{
  public:
    // Ids start at 1 and aren't reused after a texture is destroyed. The pixels start at zero and
    // take 4 bytes a texel whatever the format, so size 8 gives 256 bytes.
    int32_t BuildSystemTexture(int32_t type, int32_t size, int32_t format) override
    {
        built.push_back({type, size, format});
        m_Pixels[++m_NextId].assign(size_t(size) * size_t(size) * 4, 0);
        return m_NextId;
    }
    // The pointer stays valid until DestroyTexture, even as other textures are built, because map
    // nodes don't move. An unknown or destroyed id gives null.
    uint8_t* GetPixels(int32_t id) override
    {
        auto it = m_Pixels.find(id);
        return it != m_Pixels.end() ? it->second.data() : nullptr;
    }
    // Drops only the pixels; the entry in built stays, so a test can still see what was requested.
    void DestroyTexture(int32_t id) override { m_Pixels.erase(id); }
    void ApplyTexture(int32_t id) override { applied.push_back(id); }
    size_t Alive() const { return m_Pixels.size(); }

    struct Built
    {
        int32_t type, size, format;
        bool operator==(const Built&) const = default;
    };
    std::vector<Built> built;
    std::vector<int32_t> applied;

  private:
    int32_t m_NextId = 0;
    std::map<int32_t, std::vector<uint8_t>> m_Pixels;
};

// Replaces whatever id the description carried with one whose two halves are equal, the same form
// GuidHash uses.
inline GIDataFileWriter::SystemDescription SystemWithId(uint64_t id,
                                                        GIDataFileWriter::SystemDescription d = SmallSystem())
{
    d.id = {id, id};
    return d;
}

// Built from the same pair as SystemWithId, so GuidHash(3) names the system written with id 3.
inline Hash128 GuidHash(uint64_t id) { return ToHash128(Geo::GeoGuid{id, id}); }

// The scene side: systems by scene, every system in one 8 x 8 atlas side by side, light probes
// listing some probe sets.
class FakeScene : public IGIRuntimeScene
{
  public:
    std::string GetSceneGIFolder(int32_t) override { return folder; }
    // A negative scene handle selects the systems of every scene. Order and duplicates are kept as
    // the test listed them.
    std::vector<Hash128> GetRadiosityHashes(int32_t sceneHandle) override
    {
        std::vector<Hash128> hashes;
        for (const auto& [scene, hash] : systems)
        {
            if (sceneHandle < 0 || scene == sceneHandle)
                hashes.push_back(hash);
        }
        return hashes;
    }
    std::vector<Hash128> GetProbeSetHashes() override { return probeSets; }
    // Leaves the lightmap settings as the caller passed them and replaces only the two hash lists.
    void GetSettingsHashes(LightmapSettings&, std::vector<Hash128>& s, std::vector<Hash128>& p) override
    {
        s = GetRadiosityHashes(-1);
        p = probeSets;
    }
    // Only the hash, size and x offset are written, so the placement's other fields keep the
    // caller's values. When the guid isn't found, nothing is written.
    bool FindPlacement(const Hash128& guid, GISystemPlacement& placement) override
    {
        auto it = offsets.find(guid.bytes[0]);
        if (it == offsets.end())
            return false;
        placement.atlasHash = MakeHash(0xA7);
        placement.atlasSize = 8;
        placement.atlasOffsetX = it->second;
        return true;
    }
    bool FindRendererInputSystemHash(int32_t renderer, Hash128& hash) override
    {
        auto it = renderers.find(renderer);
        if (it == renderers.end())
            return false;
        hash = it->second;
        return true;
    }
    bool FindRendererHashes(Renderer& renderer, RendererHashes& hashes) override
    {
        auto it = rendererHashes.find(&renderer);
        if (it == rendererHashes.end())
            return false;
        hashes = it->second;
        return true;
    }
    std::vector<SystemHashes> GetAtlasFirstSystems() override { return atlasFirstSystems; }
    void SetRealtimeLightmapTextureIDs(const std::vector<std::array<int32_t, 3>>& ids) override { published = ids; }
    void GetGIScales(float& bounce, float& indirect, float& temporal) override
    {
        bounce = 1.0f;
        indirect = 1.0f;
        temporal = 1.0f;
    }
    int32_t GetLightmapsMode() override { return lightmapsMode; }
    int32_t GetRealtimeGICPUUsage() override { return cpuUsage; }
    std::vector<Hash128> GetLightProbeSets() override { return lightProbeSets; }
    // Each listed set counts as two light probes, so the third set starts at 4. This step of 2
    // must match GetLightProbeCount.
    int32_t FindProbeSetOffset(const Hash128& hash) override
    {
        for (size_t i = 0; i < lightProbeSets.size(); ++i)
        {
            if (lightProbeSets[i] == hash)
                return int32_t(i) * 2;
        }
        return -1;
    }
    int32_t GetLightProbeCount() override { return int32_t(lightProbeSets.size()) * 2; }
    // Stores the pointer and not a copy, so the coefficients can be read only while the caller's
    // buffer is alive.
    void SetRealtimeCoefficients(const float* c, int32_t count) override
    {
        coefficients = c;
        probeCount = count;
    }

    void CollectRealtimeGILights(std::vector<GILightDescription>& out) override { out = lights; }
    bool IsRealtimeGIEnabled() override { return realtimeGI; }
    Hash128 HashGIEnvironment() override { return environmentHash; }
    // Writes four floats a texel for six faces, so face size 4 needs room for 384 floats. The
    // texels are filled and the capture counted even when the result is set to false.
    bool CaptureGIEnvironment(int32_t faceSize, float* texels) override
    {
        ++environmentCaptures;
        for (int32_t i = 0; i < faceSize * faceSize * 6; ++i)
            std::copy(environmentColour.begin(), environmentColour.end(), texels + size_t(i) * 4);
        return environmentCaptured;
    }
    void LightProbesUpdated() override { ++lightProbesUpdated; }

    bool GetSystemMetaObjects(const Hash128& guid, std::vector<GIMetaObject>& objects) override
    {
        auto it = metaObjects.find(guid.bytes[0]);
        if (it == metaObjects.end())
            return false;
        objects = it->second;
        return true;
    }
    // Each render fills the halved request size with one colour, unless told to fail.
    bool RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination) override
    {
        // Recorded before the outcome is decided, so failed renders are listed too.
        albedoRenders.push_back(Recorded(request));
        return Fill(request, albedoRenderFails, albedoColour, destination);
    }
    bool RenderGIEmission(const GIMetaRequest& request, uint16_t* destination) override
    {
        emissionRenders.push_back(Recorded(request));
        return Fill(request, emissionRenderFails, emissionColour, destination);
    }

    // Holds the number of objects instead of the pointer, so a record stays usable after the
    // request's object list is gone.
    struct RecordedRender
    {
        int32_t width, height, downsampleSteps, dilationPasses;
        uint32_t flags;
        bool postProcess;
        size_t objects;
        bool operator==(const RecordedRender&) const = default;
    };
    static RecordedRender Recorded(const GIMetaRequest& r)
    {
        return {r.width,
                r.height,
                r.downsampleSteps,
                r.dilationPasses,
                r.flags,
                r.postProcess,
                r.objects != nullptr ? r.objects->size() : 0};
    }
    // N is the number of values per texel. The size is shifted down only when the request asks for
    // post-processing: 64 x 32 with one downsample step fills 32 x 16 texels, or 2048 values at N
    // = 4, and without post-processing the full 64 x 32. A failing render leaves the destination
    // untouched.
    template <class T, size_t N>
    static bool Fill(const GIMetaRequest& r, bool fails, const std::array<T, N>& colour, T* destination)
    {
        if (fails)
            return false;
        const int32_t shift = r.postProcess ? r.downsampleSteps : 0;
        const size_t texels = size_t(r.width >> shift) * size_t(r.height >> shift);
        for (size_t i = 0; i < texels; ++i)
            std::copy(colour.begin(), colour.end(), destination + i * N);
        return true;
    }

    std::string folder;
    bool realtimeGI = true;
    Hash128 environmentHash;
    std::array<float, 4> environmentColour{0, 0, 0, 1};
    bool environmentCaptured = true;
    int environmentCaptures = 0;
    int lightProbesUpdated = 0;
    std::vector<GILightDescription> lights;
    std::vector<std::pair<int32_t, Hash128>> systems;
    std::vector<Hash128> probeSets;
    std::vector<Hash128> lightProbeSets;
    std::map<uint8_t, int32_t> offsets;
    std::map<int32_t, Hash128> renderers;
    std::map<const Renderer*, RendererHashes> rendererHashes;
    std::vector<SystemHashes> atlasFirstSystems;
    std::vector<std::array<int32_t, 3>> published;
    int32_t lightmapsMode = 1;
    int32_t cpuUsage = 0;
    const float* coefficients = nullptr;
    // -1 tells "no coefficients set yet" apart from a call with zero probes.
    int32_t probeCount = -1;
    std::map<uint8_t, std::vector<GIMetaObject>> metaObjects;
    std::vector<RecordedRender> albedoRenders;
    std::vector<RecordedRender> emissionRenders;
    bool albedoRenderFails = false;
    bool emissionRenderFails = false;
    std::array<uint8_t, 4> albedoColour{255, 255, 255, 255};
    std::array<uint16_t, 4> emissionColour{0, 0, 0, 0};
};

// A clock for the frame update's budgets that moves 1 ms each time it is read.
inline int64_t SteppingClock()
{
    // The count is shared by all callers and runs on from test to test, so only differences
    // between reads mean anything.
    static int64_t now = 0;
    return ++now;
}

// 100 ms a read: every albedo render overruns its budget.
inline int64_t RushingClock()
{
    // Counts separately from SteppingClock, so the time can jump either way when a manager is
    // switched from one clock to the other.
    static int64_t now = 0;
    return now += 100;
}

// Written systems (id: the kit identifier's halves) loaded into the runtime's store and the
// update manager made; with load off only written. The atlas textures are the counting ones
// unless others are given; the systems are small ones unless another description is given.
struct Runtime
{
    explicit Runtime(const std::vector<std::pair<Hash128, uint64_t>>& written, bool load = true,
                     IGIAtlasTextures* atlasTextures = nullptr,
                     const GIDataFileWriter::SystemDescription& description = SmallSystem())
        : manager(atlasTextures != nullptr ? *atlasTextures : textures, scene)
    {
        manager.SetClock(&SteppingClock);
        scene.folder = directory.Path();
        GIHashSet hashes;
        for (const auto& [hash, id] : written)
        {
            WriteSystemFiles(directory.Path(), hash, SystemWithId(id, description));
            hashes.insert(hash);
            // The map's size before the insertion gives the offset, so ids 1, 2, 3 and 4 land at
            // 0, 2, 4 and 6 in the atlas of width 8.
            scene.offsets.emplace(uint8_t(id), int32_t(scene.offsets.size()) * 2);
        }
        // The files and placements exist by now, but the data store is still unfilled and no
        // update manager has been made; the test does those steps itself.
        if (!load)
            return;
        // A failed expectation here marks the test as failed but doesn't stop it, so the test body
        // still runs.
        EXPECT_GE(LoadSystemsData(manager.GetDataStore(), directory.Path(), hashes, kGILoadWithoutLimit), 0);
        EXPECT_TRUE(manager.CreateUpdateManager(1, 1));
        manager.GetDataStore().CommitLoaded();
    }

    // Systems 1..count written, loaded and synchronised, the clock rushing: each frame update
    // renders one queued albedo and overruns its budget.
    static std::vector<std::pair<Hash128, uint64_t>> SystemsUpTo(uint8_t count)
    {
        // File hash MakeHash(i) goes with system id i, and SyncWithRushingClock builds the same
        // hashes, so both must be given the same count.
        std::vector<std::pair<Hash128, uint64_t>> written;
        for (uint8_t i = 1; i <= count; ++i)
            written.push_back({MakeHash(i), i});
        return written;
    }
    void SyncWithRushingClock(uint8_t count)
    {
        std::vector<Hash128> hashes;
        for (uint8_t i = 1; i <= count; ++i)
            hashes.push_back(MakeHash(i));
        manager.SyncSystems(hashes, true);
        // Switched only after the sync, which therefore still runs on the clock that moves 1 ms a
        // read.
        manager.SetClock(&RushingClock);
        scene.environmentHash = MakeHash(9);
    }

    // The order of these members matters: manager is constructed from textures and scene, so it
    // must be declared after them, and it is then destroyed before them.
    GIKit kit;
    ScopedTemporaryDirectory directory;
    AtlasTextures textures;
    FakeScene scene;
    EnlightenRuntimeManager manager;
};
} // namespace GIDataTesting
