// The 3D text's life cycle on real objects: what Awake adds, the engine messages, dirty marking
// through the camera rebuild queue, the layout system's measuring passes and masking through the
// shader's keywords.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CameraRebuildQueue.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloText.h"

#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_WorldTextLifeCycleTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

// Each test starts with a fresh font and empty rebuild queues. The queue object is shared by the
// whole process, so the counts read by Queued mean something only because SetUp and TearDown both
// drain it.
class QLR_WorldTextLifeCycleTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        m_Font = UseTextWorld("World Font", u"ab ");
        QLR_CameraRebuildQueue::get_instance();
        DrainQueue();
    }
    void TearDown() override
    {
        DrainQueue();
        QuilloTest::TearDown();
    }
    // Each queue is emptied together with its ID collection, so the two cannot disagree. The texts
    // are not told: one that was queued keeps verticesAlreadyDirty set.
    static void DrainQueue()
    {
        QLR_CameraRebuildQueue* queue = QLR_CameraRebuildQueue::get_instance();
        queue->layoutQueue->Clear();
        queue->layoutQueueIds->Clear();
        queue->graphicQueue->Clear();
        queue->graphicQueueIds->Clear();
    }
    static int32_t Queued(bool layout)
    {
        QLR_CameraRebuildQueue* queue = QLR_CameraRebuildQueue::get_instance();
        return (layout ? queue->layoutQueue : queue->graphicQueue)->get_Count();
    }
    // A 3D text woken with a font (or without one) on an object of its own.
    QLR_WorldText* NewText(bool withFont = true)
    {
        // The material is passed even when the font is not, so the font asset is the only thing
        // such a text lacks.
        return WakeText<QLR_WorldText>(MakeObject("World Text", nullptr), withFont ? m_Font : nullptr,
                                       m_Font->material);
    }
    // The mesh the native filter holds; 0 for none.
    static InstanceID FilterMesh(QLR_WorldText* text)
    {
        // Reads the native filter behind the managed one, so the check does not depend on the
        // text's own mesh field.
        return static_cast<::MeshFilter*>(text->GetComponent<Api::MeshFilter>()->m_CachedPtr)->GetSharedMeshID();
    }
    static int32_t HideFlagsOf(Api::Object* object)
    {
        return static_cast<::Object*>(object->m_CachedPtr)->GetHideFlags();
    }

    QLR_FontAsset* m_Font = nullptr;
};

TEST_F(QLR_WorldTextLifeCycleTest, AwakeAddsWhatTheTextDrawsWith)
{
    QLR_WorldText* text = NewText();
    ASSERT_TRUE(text->isAwake);
    EXPECT_TRUE(text->isRegistered);
    EXPECT_TRUE(Api::Object::op_Implicit(text->GetComponent<Api::MeshRenderer>()));
    // The text looked its renderer up by the base type; both lookups must give the same object.
    EXPECT_EQ(text->meshRenderer, text->GetComponent<Api::Renderer>());
    auto* canvasRenderer = text->GetComponent<Api::CanvasRenderer>();
    ASSERT_TRUE(Api::Object::op_Implicit(canvasRenderer));
    EXPECT_EQ(HideFlagsOf(canvasRenderer), 2);
    ASSERT_TRUE(Api::Object::op_Implicit(text->meshFilter));
    EXPECT_EQ(HideFlagsOf(text->meshFilter), 2);
    ASSERT_TRUE(Api::Object::op_Implicit(text->mesh));
    EXPECT_EQ(HideFlagsOf(text->mesh), 61);
    EXPECT_EQ(FilterMesh(text), InstanceID(text->mesh->GetInstanceID()));
    EXPECT_EQ(TorvicArrayLength(text->charBuffer), 8);
    ASSERT_EQ(TorvicArrayLength(text->subTextObjects), 8) << "made at construction";
    EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 0), nullptr);
    ASSERT_NE(text->textInfo, nullptr);
    EXPECT_EQ(text->textInfo->textComponent, text);
    EXPECT_TRUE(text->propertiesChanged);
    EXPECT_TRUE(text->sizeRecalcRequired);
    // OnEnable clears verticesAlreadyDirty and registers whatever happened during Awake, so the
    // count must be one even if the text was queued before.
    EXPECT_EQ(Queued(false), 1) << "enabling marks the vertices dirty";
}

TEST_F(QLR_WorldTextLifeCycleTest, WithoutAFontAssetItWarnsAndStaysAsleep)
{
    // Capturing has to begin before the text is made, because the warning comes from Awake.
    LogCapture log;
    QLR_WorldText* text = NewText(false);
    EXPECT_FALSE(text->isAwake);
    EXPECT_FALSE(text->isRegistered);
    ASSERT_GE(log.GetCount(), 1u);
    // The warning must contain the object's name, so that a reader of the log can find the text.
    EXPECT_NE(log.GetEntries()[0].message.find("World Text"), std::string::npos);
    // The default size Awake gives a new text may queue it; without a font the pass draws nothing.
    EXPECT_FALSE(text->propertiesChanged) << "OnEnable did nothing";
}

TEST_F(QLR_WorldTextLifeCycleTest, DirtyMarksQueueAnActiveTextOnce)
{
    QLR_WorldText* text = NewText();
    DrainQueue();
    // DrainQueue emptied the queue without touching this flag. Cleared by hand, it cannot be what
    // refuses the next mark, so the check on the disabled text tests activity alone.
    text->verticesAlreadyDirty = false;

    // A disabled text is not queued; enabling it queues it again.
    text->set_enabled(false);
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(text);
    EXPECT_EQ(Queued(false), 0);
    text->set_enabled(true);
    EXPECT_EQ(Queued(false), 1);
    EXPECT_TRUE(text->verticesAlreadyDirty);
    // The text is active here, so only verticesAlreadyDirty turns this second mark away.
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(text);
    EXPECT_EQ(Queued(false), 1);

    // Layout marks raise the preferred-size flags every time and queue nothing.
    for (int i = 0; i < 2; ++i)
    {
        // Lowered on each turn. By the second turn layoutAlreadyDirty is certainly set, which
        // shows that the preferred-size flags are raised before the early return.
        text->preferredWidthDirty = text->preferredHeightDirty = false;
        TorvicCallVirtual<&Api::UI::Graphic::MarkLayoutDirty>(text);
        EXPECT_TRUE(text->preferredWidthDirty && text->preferredHeightDirty);
        EXPECT_TRUE(text->layoutDirty);
    }
    EXPECT_EQ(Queued(true), 0);

    // The container size queues a layout rebuild once, and only when switched on.
    text->set_autoSizeContainer(false);
    EXPECT_EQ(Queued(true), 0);
    // The second call passes the value already held, so the setter returns before it registers
    // anything.
    for (int i = 0; i < 2; ++i)
        TorvicCallVirtual<&QLR_Text::set_autoSizeContainer>(text, true);
    EXPECT_EQ(Queued(true), 1);
    // Switching off stops new registrations but leaves the one already made, hence still one
    // entry.
    text->set_autoSizeContainer(false);
    EXPECT_EQ(Queued(true), 1);

    // Disabling leaves both queues.
    text->set_enabled(false);
    EXPECT_EQ(Queued(true), 0);
    EXPECT_EQ(Queued(false), 0);
}

TEST_F(QLR_WorldTextLifeCycleTest, DisablingTakesTheMeshOffTheFilter)
{
    QLR_WorldText* text = NewText();
    // Remembered to show that disabling and enabling reuse the same mesh instead of making
    // another.
    Api::Mesh* mesh = text->mesh;
    text->set_enabled(false);
    EXPECT_EQ(FilterMesh(text), InstanceID{});
    EXPECT_EQ(text->mesh, mesh) << "the text keeps its geometry";
    text->set_enabled(true);
    EXPECT_EQ(FilterMesh(text), InstanceID(mesh->GetInstanceID()));

    // A mesh lost meanwhile is made again when the text is enabled.
    text->set_enabled(false);
    // Destroyed while disabled: text->mesh still points to the dead object, and get_mesh, called
    // from OnEnable, notices and replaces it.
    Api::Object::DestroyImmediate(text->mesh);
    text->set_enabled(true);
    ASSERT_TRUE(Api::Object::op_Implicit(text->mesh));
    EXPECT_EQ(FilterMesh(text), InstanceID(text->mesh->GetInstanceID()));
}

TEST_F(QLR_WorldTextLifeCycleTest, TheMaterialGoesToTheRenderer)
{
    QLR_WorldText* text = NewText();
    TorvicCallVirtual<&Api::UI::Graphic::MarkMaterialDirty>(text);
    EXPECT_EQ(text->meshRenderer->get_sharedMaterial(), m_Font->material);
    // Without a shared material ApplyMaterial returns before it reaches the renderer, so the
    // font's material from the step above stays.
    text->sharedMaterial = nullptr;
    TorvicCallVirtual<&Api::UI::Graphic::MarkMaterialDirty>(text);
    EXPECT_EQ(text->meshRenderer->get_sharedMaterial(), m_Font->material) << "none changes nothing";
}

TEST_F(QLR_WorldTextLifeCycleTest, LayoutMeasuresUnboundedAndRestoresAutoSize)
{
    QLR_WorldText* text = NewText();
    text->text = QuilloText("ab");
    text->inputSource = 3;
    text->parseRequired = true;
    text->autoSize = true;
    // Well below the maximum of 50, so the value found after the horizontal pass shows that
    // maxFontSize was used.
    text->fontSize = 20.0f;
    text->maxFontSize = 50.0f;
    text->sizeRecalcRequired = true;
    text->ComputeHorizontalSizes();
    EXPECT_EQ(text->fontSize, 50.0f) << "measured at the largest size";
    EXPECT_EQ(text->renderFlags, 255);
    EXPECT_EQ(text->textInfo->characterCount, 2);

    // Set again so that the vertical pass starts with auto-sizing on, whatever the horizontal pass
    // left behind.
    text->autoSize = true;
    text->sizeRecalcRequired = true;
    text->ComputeVerticalSizes();
    EXPECT_TRUE(text->autoSize) << "measured with auto-size off, then restored";
    EXPECT_FALSE(text->sizeRecalcRequired);
    EXPECT_TRUE(text->layoutDirty);
}

TEST_F(QLR_WorldTextLifeCycleTest, AFittedContainerTakesThePreferredSizeBeforeLayout)
{
    QLR_WorldText* text = NewText();
    text->text = QuilloText("ab");
    text->inputSource = 3;
    text->parseRequired = true;
    text->fontSize = 90.0f;
    // An arbitrary small size, so a rectangle that the rebuild failed to resize is recognised by
    // its 7.
    text->get_rectTransform()->set_sizeDelta(Api::Vector2{7, 7});
    TorvicCallVirtual<&QLR_Text::set_autoSizeContainer>(text, true);
    const Api::Vector2 preferred = text->GetPreferredSize(2147483648.0f, 2147483648.0f);
    // Raised again after GetPreferredSize, so the rebuild starts from unparsed text just as the
    // measurement did.
    text->parseRequired = true;
    // The camera queue rebuilds the text at stage 0, then 3.
    Api::Camera::FireOnPreCull(nullptr);
    const Api::Vector2 size = text->get_rectTransform()->get_sizeDelta();
    EXPECT_FLOAT_EQ(size.x, preferred.x);
    EXPECT_FLOAT_EQ(size.y, preferred.y);
    EXPECT_NE(size.x, 7.0f);

    // Without the fit the rectangle keeps its size.
    text->set_autoSizeContainer(false);
    text->get_rectTransform()->set_sizeDelta(Api::Vector2{7, 7});
    // The stage is run directly instead of through the camera, since nothing is queued once the
    // container option is off.
    TorvicCallVirtual<&Api::UI::Graphic::Rebuild>(text, Api::UI::RebuildStage::BeforeLayout);
    EXPECT_EQ(text->get_rectTransform()->get_sizeDelta().x, 7.0f);
}

TEST_F(QLR_WorldTextLifeCycleTest, AwakeGrowsTheSubMeshArrayForMoreThanSevenChildren)
{
    GameObject& object = MakeObject("Many Children", nullptr);
    // The children exist before the text wakes, because Awake collects them once. Nine children
    // take entries 1 to 9, so the eight entries made at construction are too few and the array
    // must reach at least ten.
    for (int i = 0; i < 9; ++i)
        AddScript<QLR_ChildMesh>(MakeObject("Child", &object));
    auto* text = WakeText<QLR_WorldText>(object, m_Font, m_Font->material);
    ASSERT_TRUE(text->isAwake);
    ASSERT_GE(TorvicArrayLength(text->subTextObjects), 10);
    EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 0), nullptr);
    for (int32_t k = 1; k <= 9; ++k)
        EXPECT_TRUE(Api::Object::op_Implicit(TorvicArrayAt(text->subTextObjects, k))) << k;
}
} // namespace QLR_WorldTextLifeCycleTests
