// Feeds arbitrary bytes to the stored form of a particle renderer, then lays out its vertex
// streams and builds a frame of sorted billboard geometry for a few fuzzed particles. Input: a
// mode byte (bit 0 checked read through a type tree, bit 1 other byte order, bits 2-4 the class
// version that tree names, 1 to 5), a little-endian 16-bit length and that many bytes of the
// stored renderer, then a particle count byte (0 to 12) and per particle nine signed bytes
// (position, velocity, size, z angle, age, seed), then frame bytes (size limits, emitter scale,
// flip probabilities, the texture sheet's grid or sprites and frame values) while they last. Checks: the stream list
// holds at most 45 entries before its marker, the layout's stride covers its packed streams, the sort list keeps every
// particle once, and the geometry writes exactly its vertex count: a guard vertex after the range stays untouched. The
// same renderer and particles, on a game object with a particle system, then go through a frame's geometry jobs on the
// recording device, whose chunk memory is exactly the tasks' ranges (ASan reports a write past them); the renderer's
// render data names the chunk and the count only when it drew.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ParticleRendererFuzzClasses.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// The renderer's type tree at class versions 1 to 5.
std::vector<TypeTree*> g_Trees;

template <typename T> T* Make()
{
    const RuntimeType* type = T::GetClassType();
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return static_cast<T*>(object);
}

ParticleSystemRenderer* MakeRenderer() { return Make<ParticleSystemRenderer>(); }

// The device the geometry jobs draw into, for the whole run.
ScopedMainRecordingDevice* g_Device = nullptr;

// The particles in a system on the renderer's game object, through one frame of geometry jobs.
void RunGeometryJobs(ParticleSystemRenderer& renderer, const ParticleStore& source)
{
    GameObject& gameObject = *Make<GameObject>();
    Transform& transform = *Make<Transform>();
    ParticleSystem& system = *Make<ParticleSystem>();
    GameObject::AddComponentInternal(gameObject, transform);
    GameObject::AddComponentInternal(gameObject, system);
    GameObject::AddComponentInternal(gameObject, renderer);
    ParticleStore& store = system.GetParticles();
    const size_t count = source.GetParticleCount();
    store.Resize(count);
    for (size_t p = 0; p < count; ++p)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][p] = source.position[axis][p];
            store.velocity[axis][p] = source.velocity[axis][p];
            store.animatedVelocity[axis][p] = 0.0f;
        }
        store.size[0][p] = source.size[0][p];
        store.rotation[2][p] = source.rotation[2][p];
        store.agePercent[p] = source.agePercent[p];
        store.inverseStartLifetime[p] = source.inverseStartLifetime[p];
        store.randomSeed[p] = source.randomSeed[p];
        store.color[p] = source.color[p];
    }
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -10));
    const ParticleCameraRecord camera = MakeParticleCameraRecord(view, 60.0f, false, 0.0f, Vector3f(0, 0, 0));
    BaseRenderer* renderers[] = {static_cast<Renderer*>(&renderer)};
    ScheduleParticleGeometryJobs(renderers, 1, camera);
    GetGfxDevice().EndAllGeometryJobs();
    const ParticleRenderData& data = renderer.GetRenderData();
    FUZZ_CHECK(data.particleCount == int32_t(count));
    FUZZ_CHECK(data.particleChunk.chunkId == 0xFFFFFFFFu || count != 0);
    FUZZ_CHECK(store.GetReferenceCount() == 1);
    // The chunks go with the frame, as they do between the player's frames.
    DynamicVBO& vbo = GetGfxDevice().GetCachedDynamicVBO();
    vbo.NewFrame(vbo.GetFrameIndex() + 1);
    DestroySingleObject(&system);
    DestroySingleObject(&transform);
    DestroySingleObject(&gameObject);
}

class Bytes
{
  public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Next() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Signed(float scale) { return float(int8_t(Next())) * scale; }
    const uint8_t* Here() const { return m_Data + m_At; }
    size_t Left() const { return m_Size - m_At; }
    void Skip(size_t n) { m_At += std::min(n, Left()); }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeJobSystem();
    InitializeObjectModel(&RegisterParticleRendererFuzzClasses);
    g_Device = new ScopedMainRecordingDevice();
    g_Device->Get().SetLogging(false);
    ParticleSystemRenderer* prototype = MakeRenderer();
    for (int version = 1; version <= ParticleSystemRenderer::kVersion; ++version)
    {
        g_Trees.push_back(new TypeTree());
        BuildTypeTreeForObject(*prototype, *g_Trees.back(), 0);
        g_Trees.back()->Node(TypeTreeIterator(g_Trees.back(), 0)).m_Version = static_cast<int16_t>(version);
    }
    DestroySingleObject(prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const uint8_t mode = in.Next();
    size_t length = size_t(in.Next());
    length |= size_t(in.Next()) << 8;
    length = std::min(length, in.Left());
    const InMemoryTransfer::Bytes stored(in.Here(), in.Here() + length);
    in.Skip(length);

    ParticleSystemRenderer& renderer = *MakeRenderer();
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            stored, [&](auto& transfer) { TransferObjectRoot(renderer, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            *g_Trees[size_t(((mode >> 2) & 7) % 5)], stored,
            [&](auto& transfer) { TransferObjectRoot(renderer, transfer); }, options);
    renderer.CheckConsistency();
    renderer.OnCreatedOrLoaded(0);
    FUZZ_CHECK(renderer.GetVertexStreamCount() <= kParticleMaxVertexStreams);
    renderer.UpdateVertexStreamLayout();
    const ParticleVertexLayout& layout = renderer.GetVertexLayout();
    FUZZ_CHECK(layout.active.Count() <= kParticleMaxVertexStreams);
    FUZZ_CHECK(layout.vertexStride >= layout.customStride);

    ParticleStore store(kMemDefault);
    const size_t count = in.Next() % 13;
    store.Resize(count);
    std::vector<ColorRGBA32> colors(count);
    for (size_t p = 0; p < count; ++p)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][p] = in.Signed(0.25f);
            store.velocity[axis][p] = in.Signed(0.25f);
            store.animatedVelocity[axis][p] = 0.0f;
        }
        store.size[0][p] = in.Signed(0.05f);
        store.rotation[2][p] = in.Signed(0.1f);
        store.agePercent[p] = float(in.Next());
        store.inverseStartLifetime[p] = 1.0f / (1.0f + float(in.Next()));
        store.randomSeed[p] = in.Next();
        store.color[p] = ColorRGBA32(uint8_t(p), 0, 0, 255);
        colors[p] = store.color[p];
    }

    ParticleFrameParameters frame;
    frame.cameraToWorld.Get(2, 3) = -10.0f;
    frame.depthRow[2] = 1.0f;
    frame.depthRow[3] = 10.0f;
    frame.minOrthographicSize = in.Signed(0.05f);
    frame.maxOrthographicSize = in.Signed(0.1f);
    frame.minSizeFactor = in.Signed(0.01f);
    frame.maxSizeFactor = in.Signed(0.01f);
    frame.emitterScale = Vector3f(in.Signed(0.05f), in.Signed(0.05f), in.Signed(0.05f));
    frame.textureSheetWord = in.Next() & 0x80 ? kParticleSheetFlips : 0u;
    frame.flipU = float(in.Next()) / 255.0f;
    frame.flipV = float(in.Next()) / 255.0f;
    frame.cameraVelocity = Vector3f(in.Signed(0.1f), in.Signed(0.1f), in.Signed(0.1f));
    // The texture sheet: a grid or up to three sprites, and frame values of any size.
    const uint32_t sheetBits = in.Next();
    ParticleTextureSheet sheet;
    sheet.enabled = (sheetBits & 1u) != 0;
    sheet.spriteMode = (sheetBits & 2u) != 0;
    sheet.tilesX = 1 + (in.Next() & 15u);
    sheet.tilesY = 1 + (in.Next() & 15u);
    std::vector<ParticleSpriteFrame> sprites(in.Next() % 4);
    for (ParticleSpriteFrame& sprite : sprites)
        sprite = ParticleSpriteFrame{in.Signed(0.01f), in.Signed(0.01f), in.Signed(0.01f), in.Signed(0.01f),
                                     in.Signed(0.01f), in.Signed(0.01f), in.Signed(0.05f), in.Signed(0.05f)};
    sheet.spriteCount = uint32_t(sprites.size());
    sheet.uvChannelMask = in.Next();
    sheet.flipU = frame.flipU;
    sheet.flipV = frame.flipV;
    const uint32_t flips = frame.textureSheetWord;
    SetParticleTextureSheet(sheet, frame);
    frame.textureSheetWord = (frame.textureSheetWord & ~kParticleSheetFlips) | flips;
    std::vector<float> frameValues((count + 3) & ~size_t(3));
    for (float& value : frameValues)
        value = in.Signed(0.01f);
    ParticleTextureSheetFrames sheetFrames;
    sheetFrames.frameValues = (sheetBits & 4u) != 0 ? frameValues.data() : nullptr;
    sheetFrames.spriteMode = sheet.spriteMode;
    sheetFrames.sprites = sprites.data();
    sheetFrames.spriteCount = sheet.spriteCount;

    const ParticleRendererSettings settings = renderer.GetRendererSettings();

    dynamic_array<ParticleSortEntry> order;
    Matrix4x4f identity;
    identity.SetIdentity();
    const bool sorted = SortParticles(identity, frame.cameraToWorld, store, renderer.GetSortMode(), order);
    if (sorted)
    {
        FUZZ_CHECK(order.size() == ((count + 3) & ~size_t(3)));
        std::vector<bool> seen(count, false);
        for (size_t i = 0; i < count; ++i)
        {
            FUZZ_CHECK(order[i].index < count && !seen[order[i].index]);
            seen[order[i].index] = true;
        }
    }

    const size_t vertexCount = ParticleBillboardVertexCount(count);
    ParticleBillboardVertex guard;
    std::memset(&guard, 0xA5, sizeof(guard));
    const size_t vertexBytes = vertexCount * layout.vertexStride;
    std::vector<uint8_t> bytes(vertexBytes + sizeof(guard));
    std::memcpy(bytes.data() + vertexBytes, &guard, sizeof(guard));
    uint8_t* cursor = bytes.data();
    const bool wrote = GenerateBillboardParticleGeometry(cursor, frame, settings, store,
                                                         sorted ? order.data() : nullptr, colors.data(), sheetFrames);
    FUZZ_CHECK(cursor == bytes.data() + (wrote ? vertexBytes : 0));
    FUZZ_CHECK(std::memcmp(bytes.data() + vertexBytes, &guard, sizeof(guard)) == 0);
    RunGeometryJobs(renderer, store);
    DestroySingleObject(&renderer);
    return 0;
}
