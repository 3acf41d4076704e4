// Feeds arbitrary bytes to the stored forms of a canvas, a canvas group and a canvas renderer,
// places them on a fuzzed hierarchy of game objects with rect transforms and runs a frame of
// layout and collection on it, with the renderers' transform changes. Input: a mode byte (bit 0
// checked read through a type tree, bit 1 other byte order, bits 2-3 the canvas version that tree
// names, 1 to 3), a count byte (1 to 8 objects), per object a parent byte (an earlier object, or
// none when out of range) and a component byte (bit 0 canvas, bit 1 group, bit 2 renderer, bit 3
// inactive), then three sections, each a little-endian 16-bit length and that many bytes, for
// Canvas, CanvasGroup and CanvasRenderer (a missing section reads nothing), and a fourth that,
// when present, makes a mesh every renderer draws with two materials: a vertex count byte (1 to
// 48), three signed bytes per vertex, a sub-mesh count byte (1 to 3), per sub-mesh an index count
// byte and that many index bytes, then a material count byte. The frame ends with the canvases'
// batch builds. Checks: every
// registered canvas sits in the root list or its parent's nested list and not both, group alphas
// stay in [0, 1], renderers belong to a canvas on or above them and their slots name instructions
// inside their canvas's list, inherited alphas are in [0, 1] and cell sizes are positive; after the
// objects are gone no canvas is listed; no batch holds more than 65535 vertices or lies outside
// its canvas's buffers, and no written index points outside its batch.
#include "Fuzz/FuzzCheck.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasBatchOutput.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr int kClassCount = 3;
const RuntimeType* ClassAt(int index)
{
    const RuntimeType* const classes[kClassCount] = {UI::Canvas::GetClassType(), UI::CanvasGroup::GetClassType(),
                                                     UI::CanvasRenderer::GetClassType()};
    return classes[index];
}
// The type trees of the three classes; the canvas's at versions 1, 2 and 3.
std::vector<TypeTree*> g_Trees;

Object* Make(const RuntimeType* type)
{
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return object;
}

struct Section
{
    const uint8_t* data = nullptr;
    size_t length = 0;
};

void Read(Object& object, const Section& section, uint8_t mode, const TypeTree& tree)
{
    if (section.length == 0)
        return;
    const InMemoryTransfer::Bytes bytes(section.data, section.data + section.length);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(object, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            tree, bytes, [&](auto& transfer) { TransferObjectRoot(object, transfer); }, options);
    object.CheckConsistency();
}

// The mesh of the geometry section; null when the section is empty.
Mesh* MakeMesh(const Section& section, int32_t& materialCount)
{
    materialCount = 0;
    if (section.length == 0)
        return nullptr;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < section.length ? section.data[at++] : 0; };
    Mesh& mesh = *static_cast<Mesh*>(Make(Mesh::GetClassType()));
    const uint32_t vertexCount = 1 + next() % 48;
    std::vector<Vector3f> vertices(vertexCount);
    for (Vector3f& vertex : vertices)
    {
        vertex.x = float(int8_t(next())) * 4.0f;
        vertex.y = float(int8_t(next())) * 4.0f;
        vertex.z = float(int8_t(next())) / 64.0f;
    }
    mesh.SetVertices(vertices.data(), vertexCount);
    const uint32_t subMeshes = 1 + next() % 3;
    mesh.SetSubMeshCount(subMeshes, false);
    for (uint32_t i = 0; i < subMeshes; ++i)
    {
        std::vector<uint16_t> indices(next());
        for (uint16_t& index : indices)
            index = next();
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), i, 0, 0, 0);
    }
    materialCount = next() % 4;
    return &mesh;
}

// Every used batch of the canvas within 65535 vertices and its buffers, its indices inside it.
void CheckBatches(const UI::Canvas& canvas)
{
    const UI::CanvasBatchOutput& output = canvas.GetBatchOutput();
    const CanvasMeshBuffers* buffers = output.GetGeometryBuffers();
    if (output.GetUsedBatchCount() == 0)
        return;
    FUZZ_CHECK(buffers != nullptr);
    const auto& vertexBytes = static_cast<const RecordingGfxBuffer*>(buffers->vertexBuffer)->bytes;
    const auto& indexBytes = static_cast<const RecordingGfxBuffer*>(buffers->indexBuffer)->bytes;
    for (uint32_t b = 0; b < output.GetUsedBatchCount(); ++b)
    {
        const GfxDrawRange& range = output.GetBatches()[b].range;
        FUZZ_CHECK(range.vertexCount <= UI::kMaxCanvasBatchVertices);
        FUZZ_CHECK(uint64_t(range.baseVertex) + range.vertexCount <= vertexBytes.size() / output.GetStride());
        FUZZ_CHECK(range.firstIndexByte % 2 == 0);
        FUZZ_CHECK(uint64_t(range.firstIndexByte) + 2 * uint64_t(range.indexCount) <= indexBytes.size());
        for (uint32_t i = 0; i < range.indexCount; ++i)
        {
            uint16_t index = 0;
            std::memcpy(&index, indexBytes.data() + range.firstIndexByte + 2 * i, 2);
            FUZZ_CHECK(index < range.vertexCount);
        }
    }
}

bool Contains(const dynamic_array<UI::Canvas*>& list, const UI::Canvas* canvas)
{
    return std::find(list.begin(), list.end(), canvas) != list.end();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeJobSystem();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterUICanvasClasses(registry);
            RegisterCameraClass(registry);
            RegisterMeshClass(registry);
            RegisterTextureClasses(registry);
            RegisterMaterialClasses(registry);
        });
    // Kept for the process: the canvases' buffers live on it. Its call log would only grow.
    (new ScopedMainRecordingDevice())->Get().SetLogging(false);
    for (int i = 0; i < kClassCount; ++i)
    {
        Object* prototype = Make(ClassAt(i));
        for (int version = 1; version <= (i == 0 ? 3 : 1); ++version)
        {
            g_Trees.push_back(new TypeTree());
            BuildTypeTreeForObject(*prototype, *g_Trees.back(), 0);
            if (i == 0)
                g_Trees.back()->Node(TypeTreeIterator(g_Trees.back(), 0)).m_Version = static_cast<int16_t>(version);
        }
        DestroySingleObject(prototype);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const int count = 1 + data[1] % 8;
    size_t offset = 2;
    uint8_t parents[8] = {};
    uint8_t components[8] = {};
    for (int i = 0; i < count; ++i)
    {
        parents[i] = offset < size ? data[offset++] : 255;
        components[i] = offset < size ? data[offset++] : 0;
    }
    Section sections[kClassCount + 1];
    for (Section& section : sections)
    {
        if (offset + 2 <= size)
        {
            section.length = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
            offset += 2;
        }
        section.length = std::min(section.length, size - offset);
        section.data = data + offset;
        offset += section.length;
    }
    const int canvasVersion = 1 + ((mode >> 2) & 3) % 3;
    const TypeTree* trees[kClassCount] = {g_Trees[static_cast<size_t>(canvasVersion - 1)], g_Trees[3], g_Trees[4]};

    std::vector<Object*> made;
    int32_t materialCount = 0;
    Mesh* mesh = MakeMesh(sections[kClassCount], materialCount);
    Material* materials[2] = {};
    if (mesh != nullptr)
    {
        made.push_back(mesh);
        for (Material*& material : materials)
        {
            material = static_cast<Material*>(Make(Material::GetClassType()));
            made.push_back(material);
        }
    }
    std::vector<GameObject*> objects;
    std::vector<UI::Canvas*> canvases;
    std::vector<UI::CanvasGroup*> groups;
    std::vector<UI::CanvasRenderer*> renderers;
    for (int i = 0; i < count; ++i)
    {
        GameObject& gameObject = *static_cast<GameObject*>(Make(GameObject::GetClassType()));
        gameObject.OnCreatedOrLoaded(0);
        RectTransform& rect = *static_cast<RectTransform*>(Make(RectTransform::GetClassType()));
        AddComponent(gameObject, rect);
        made.push_back(&rect);
        if (parents[i] < i)
            rect.SetParent(objects[parents[i]]->QueryTransform());
        made.insert(made.end() - 1, &gameObject);
        objects.push_back(&gameObject);
        for (int c = 0; c < kClassCount; ++c)
        {
            if ((components[i] & (1 << c)) == 0)
                continue;
            Object& component = *Make(ClassAt(c));
            Read(component, sections[c], mode, *trees[c]);
            AddComponent(gameObject, static_cast<Vorun::Component&>(component));
            made.push_back(&component);
            if (c == 0)
                canvases.push_back(static_cast<UI::Canvas*>(&component));
            else if (c == 1)
                groups.push_back(static_cast<UI::CanvasGroup*>(&component));
            else
                renderers.push_back(static_cast<UI::CanvasRenderer*>(&component));
        }
    }
    for (int i = 0; i < count; ++i)
        if ((components[i] & 8) == 0)
            objects[static_cast<size_t>(i)]->Activate();
    for (UI::Canvas* canvas : canvases)
        canvas->OnCreatedOrLoaded(0);
    for (UI::CanvasRenderer* renderer : renderers)
    {
        renderer->OnCreatedOrLoaded(0);
        if (mesh == nullptr)
            continue;
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(materialCount);
        for (int32_t m = 0; m < materialCount; ++m)
            renderer->SetMaterial(materials[m % 2], m);
    }

    // A frame of layout.
    UI::CanvasManager& manager = UI::GetCanvasManager();
    manager.SortCanvases();
    for (UI::Canvas* root : manager.GetRootCanvases())
        root->UpdateCanvasRectTransform(true);
    UI::CanvasRenderer::ProcessTransformChanges();
    // Collection, then every changed renderer taken in.
    for (UI::Canvas* canvas : canvases)
        if (canvas->IsManagerRegistered())
            canvas->CollectInstructions();
    for (UI::CanvasRenderer* renderer : renderers)
        renderer->SyncInstructions();
    for (UI::Canvas* canvas : canvases)
        manager.ForgetCanvas(*canvas);
    for (UI::Canvas* canvas : canvases)
    {
        const bool listedAsRoot = manager.Contains(*canvas);
        UI::Canvas* parent = canvas->GetParentCanvas();
        const bool listedAsNested = parent != nullptr && Contains(parent->GetNestedCanvases(), canvas);
        if (canvas->IsManagerRegistered())
            FUZZ_CHECK(listedAsRoot != listedAsNested);
        else
            FUZZ_CHECK(!listedAsRoot && !listedAsNested);
        for (UI::Canvas* nested : canvas->GetNestedCanvases())
            FUZZ_CHECK(nested->GetParentCanvas() == canvas);
        const float alpha = canvas->GetInheritedAlpha();
        FUZZ_CHECK(alpha >= 0.0f && alpha <= 1.0f);
        FUZZ_CHECK(canvas->GetSortingCellSize() >= 1);
        FUZZ_CHECK(canvas->GetScaleFactor() >= 0.0001f);
    }
    // The batch builds, each checked once its jobs are done.
    const dynamic_array<UI::Canvas*> roots(manager.GetRootCanvases());
    for (UI::Canvas* root : roots)
        root->UpdateBatches(false);
    for (UI::Canvas* canvas : canvases)
    {
        canvas->WaitForBatches();
        CheckBatches(*canvas);
    }
    for (UI::CanvasGroup* group : groups)
        FUZZ_CHECK(group->GetAlpha() >= 0.0f && group->GetAlpha() <= 1.0f);
    for (UI::CanvasRenderer* renderer : renderers)
    {
        for (const UI::InstructionSlot* slot : {&renderer->GetMainSlot(), &renderer->GetPopSlot()})
        {
            if (!slot->IsFilled())
                continue;
            const dynamic_array<UI::CanvasInstruction>& instructions = slot->batchData->GetInstructions();
            FUZZ_CHECK(slot->instructionIndex >= 0 && size_t(slot->instructionIndex) < instructions.size());
            FUZZ_CHECK(instructions[size_t(slot->instructionIndex)].drawCount <= 8);
            FUZZ_CHECK(slot->batchData->GetSlots()[size_t(slot->slotIndex)] == slot);
        }
        UI::Canvas* canvas = renderer->GetCanvas();
        if (canvas == nullptr)
            continue;
        FUZZ_CHECK(std::find(canvases.begin(), canvases.end(), canvas) != canvases.end());
        FUZZ_CHECK(renderer->GetGameObject().QueryTransform()->IsChildOf(*canvas->GetGameObject().QueryTransform()));
    }

    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroySingleObject(*it);
    FUZZ_CHECK(manager.GetRootCanvases().empty());
    return 0;
}
