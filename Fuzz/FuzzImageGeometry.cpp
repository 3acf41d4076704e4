// Builds an image's mesh from fuzzed fields on real objects: the managed runtime with the UI
// assemblies and a script manager, an overlay canvas, and per input a new game object with a rect
// transform of the fuzzed size, a canvas renderer, the image, a shadow and an outline as scripts,
// and a sprite over a small texture with the fuzzed rectangle, borders, padding and pixels per
// unit. The image's fields are loaded (written, then repaired as after a load) or set through its
// properties (`ImageGeometryInput`); its float fields are held to finite values within a million. The graphic's rebuild
// runs the geometry and both effects into its work mesh. Checks: the only managed errors are the vertex helper's
// argument error (too many vertices) and a radial fill's index error (a fill start outside its kind's range); otherwise
// every position in the mesh is finite and every index is below its vertex count.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/JobPoolsFuzz.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UIImageGeometryFuzzSeed.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

GameObject* g_CanvasObject = nullptr;

// Fields as stored data can hold them: finite and within a million; anything else reads as 0.
float Bounded(float value) { return std::isfinite(value) && std::fabs(value) <= 1.0e6f ? value : 0.0f; }

ImageGeometryInput BoundedInput(ImageGeometryInput input)
{
    input.fillFraction = Bounded(input.fillFraction);
    for (float* fields : {input.spriteRect, input.border, input.textureRect})
        for (int32_t i = 0; i < 4; ++i)
            fields[i] = Bounded(fields[i]);
    for (float* fields : {input.textureRectOffset, input.rectSize})
        for (int32_t i = 0; i < 2; ++i)
            fields[i] = Bounded(fields[i]);
    input.pixelsPerUnit = Bounded(input.pixelsPerUnit);
    return input;
}

bool AllowedError(const TorvicManagedException& e)
{
    if (e.IsInstanceOf(TorvicClassOf<Managed::System::ArgumentException>()) ||
        e.IsInstanceOf(TorvicClassOf<Managed::System::IndexOutOfRangeException>()))
        return true;
    auto* exception = reinterpret_cast<Managed::System::Exception*>(e.GetObject());
    std::fprintf(stderr, "managed error: %s: %s\n", ScriptingClassGetName(ScriptingObjectGetClass(e.GetObject())),
                 exception->_message != nullptr ? ScriptingStringToCore(exception->_message).c_str() : "");
    return false;
}

void CheckMesh(const Mesh& mesh)
{
    const uint32_t count = mesh.GetVertexCount();
    std::vector<Vector3f> positions(count);
    if (count != 0)
        mesh.ExtractPositions(positions.data());
    for (const Vector3f& p : positions)
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        dynamic_array<int32_t> indices(kMemTempAlloc);
        mesh.GetIndices(indices, subMesh, true);
        for (const int32_t index : indices)
            FUZZ_CHECK(index >= 0 && static_cast<uint32_t>(index) < count);
    }
}

Api::Sprite* MakeSprite(UIObjectMaker& made, const ImageGeometryInput& input)
{
    const float* r = input.spriteRect;
    const float* b = input.border;
    const float* t = input.textureRect;
    const UISpriteFields fields{Rectf(r[0], r[1], r[2], r[3]), Vector4f(b[0], b[1], b[2], b[3]), input.pixelsPerUnit,
                                Rectf(t[0], t[1], t[2], t[3]),
                                Vector2f(input.textureRectOffset[0], input.textureRectOffset[1])};
    Api::Sprite* sprite = made.Sprite(fields, input.TextureWidth(), input.TextureHeight(),
                                      (input.flags & ImageGeometryInput::kRepeatingTexture) != 0);
    FUZZ_CHECK(sprite != nullptr);
    return sprite;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    FUZZ_CHECK(StartManagedUIWorld());
    static UIObjectMaker* canvasMade = new UIObjectMaker;
    g_CanvasObject = &canvasMade->Node("canvas", nullptr);
    UI::Canvas& canvas = canvasMade->Produce<UI::Canvas>();
    canvas.SetFieldsForEditing(UI::Canvas::kScreenSpaceOverlay, 100.0f, false, false, 0.0f);
    FUZZ_CHECK(AddComponent(*g_CanvasObject, canvas));
    FillJobPoolsForFuzzing();
    // The process ends after the last input. Registered last, so it runs before the destructors
    // of the statics the set-up made.
    std::atexit(
        []
        {
            // Exit runs after the main thread's thread-local clean-up, which detached it from the
            // managed runtime; the teardown calls scripts, so the thread attaches again first.
            ScriptingThreadAttach(ScriptingDomainGet());
            delete canvasMade;
            StopManagedUIWorld();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ImageGeometryInput input = BoundedInput(ImageGeometryInput::Read(data, size));
    UIObjectMaker made;
    GameObject& node = made.Node("image", g_CanvasObject);
    node.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(input.rectSize[0], input.rectSize[1]));
    FUZZ_CHECK(AddComponent(node, made.Produce<UI::CanvasRenderer>()));
    auto* image = made.Script<Api::UI::Image>(node);
    auto* shadow = made.Script<Api::UI::Shadow>(node);
    auto* outline = made.Script<Api::UI::Outline>(node);
    if (input.flags & ImageGeometryInput::kHasSprite)
        image->set_sprite(MakeSprite(made, input));
    input.ApplyTo(*image);
    input.ApplyTo(*shadow, *outline);
    image->MarkAllDirty();
    try
    {
        image->Rebuild(Api::UI::RebuildStage::BeforeRender);
    }
    catch (const TorvicManagedException& e)
    {
        FUZZ_CHECK(AllowedError(e));
        return 0;
    }
    CheckMesh(*static_cast<Mesh*>(Api::UI::Graphic::get_sharedWorkMesh()->m_CachedPtr));
    return 0;
}
