#pragma once
// Test-only: graphics on real objects. A test graphic (the default quad through the vertex helper,
// noting its geometry and material steps) beside a native canvas renderer under an overlay canvas,
// rebuilt by the registry through the canvases' will-render event.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIGraphic.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"

#include <string>
#include <vector>

namespace Managed::GraphicTests
{
std::vector<std::string>& Calls();

struct TestGraphic : VorunEngine::UI::Graphic
{
    void Construct();
    void RebuildGeometry();
    void ApplyMaterial();
};
} // namespace Managed::GraphicTests

class GraphicTest : public UIComponentTest
{
  protected:
    void SetUp() override;
    void TearDown() override;
    static void Run() { Managed::VorunEngine::Canvas::SendWillRenderCanvases(); }

    // A graphic with its canvas renderer on a new object of the given size under the parent.
    Managed::GraphicTests::TestGraphic* MakeGraphic(const char* name, GameObject* parent = nullptr,
                                                    Vector2f size = Vector2f(20.0f, 10.0f))
    {
        return static_cast<Managed::GraphicTests::TestGraphic*>(
            MakeGraphicOf(TorvicClassOf<Managed::GraphicTests::TestGraphic>(), name, parent, size));
    }
    Managed::VorunEngine::UI::Graphic* MakeGraphicOf(TorvicClass* graphicClass, const char* name, GameObject* parent,
                                                     Vector2f size);
    static UI::CanvasRenderer& RendererOf(Managed::VorunEngine::UI::Graphic* graphic)
    {
        return *static_cast<UI::CanvasRenderer*>(graphic->get_canvasRenderer()->m_CachedPtr);
    }
    static int32_t QueuedGraphics()
    {
        return Managed::VorunEngine::UI::CanvasRebuildRegistry::get_instance()->graphicQueue->get_Count();
    }
    static Managed::VorunEngine::UI::VertexHelper* Built()
    {
        return Managed::VorunEngine::UI::Graphic::s_SharedVertexHelper;
    }
    static Managed::VorunEngine::UIVertex VertexAt(int32_t i)
    {
        Managed::VorunEngine::UIVertex vertex{};
        Built()->ReadVertex(vertex, i);
        return vertex;
    }

    GameObject* m_CanvasObject = nullptr;
    UI::Canvas* m_Canvas = nullptr;
};
