/*
 * Builds the scene that graphic tests run in: an overlay canvas, graphics with native renderers,
 * and a log of rebuild steps. TestGraphic writes to the log that Calls returns and then runs the
 * normal Graphic behaviour. SetUp empties the log, and TearDown flushes pending rebuilds before
 * the objects go.
 */
#include "Managed/UI/UIGraphicTestFixture.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"

namespace Managed::GraphicTests
{
std::vector<std::string>& Calls()
{
    // A function-local static lasts for the process, so entries carry over between tests unless
    // cleared.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void TestGraphic::Construct()
{
    Graphic::Construct();
    // Set after the base constructor so that its value cannot replace this one; it sends the
    // graphic through the vertex helper.
    m_PopulatesMeshDirectly = false;
}

void TestGraphic::RebuildGeometry()
{
    // Logged before the base call, so the log shows the order in which steps begin.
    Calls().push_back("geometry");
    Graphic::RebuildGeometry();
}

void TestGraphic::ApplyMaterial()
{
    Calls().push_back("material");
    Graphic::ApplyMaterial();
}

TORVIC_CLASS("GraphicTests.dll", TestGraphic, VorunEngine::UI::Graphic, "GraphicTests", "TestGraphic",
             kTorvicTypePublic)
{
    Constructor<&TestGraphic::Construct>();
    Virtual<&TestGraphic::RebuildGeometry>("RebuildGeometry", kTorvicMethodFamily);
    Virtual<&TestGraphic::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
}
} // namespace Managed::GraphicTests

namespace Api = Managed::VorunEngine;

void GraphicTest::SetUp()
{
    UIComponentTest::SetUp();
    Managed::GraphicTests::Calls().clear();
    m_CanvasObject = &MakeObject("canvas");
    m_Canvas = &AddCanvas(*m_CanvasObject, UI::Canvas::kScreenSpaceOverlay);
}

void GraphicTest::TearDown()
{
    // Lets queued rebuilds finish while their graphics still exist.
    Run();
    // The work mesh and the default material live for the process; a test's object model does not.
    // Both are made anew when found destroyed.
    for (Api::Object* shared : {static_cast<Api::Object*>(Api::UI::Graphic::s_SharedWorkMesh),
                                static_cast<Api::Object*>(Api::UI::Graphic::s_SharedDefaultMaterial)})
        if (shared != nullptr && shared->m_CachedPtr != nullptr)
            DestroySingleObject(static_cast<Object*>(shared->m_CachedPtr));
    UIComponentTest::TearDown();
}

Api::UI::Graphic* GraphicTest::MakeGraphicOf(TorvicClass* graphicClass, const char* name, GameObject* parent,
                                             Vector2f size)
{
    GameObject& object = MakeObject(name, parent != nullptr ? parent : m_CanvasObject);
    RectOf(object).SetSizeDelta(size);
    // The renderer goes on before the script, so the graphic finds it on its object.
    EXPECT_TRUE(AddComponent(object, Produce<UI::CanvasRenderer>()));
    auto* graphic = static_cast<Api::UI::Graphic*>(AddScript(object, graphicClass));
    // Queues the graphic for geometry and material work at the next Run.
    graphic->MarkAllDirty();
    return graphic;
}
