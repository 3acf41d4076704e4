// The object maker of the managed rich-text world, as the fuzz targets use it: the canvas and the
// package's settings from one maker, a text from a new maker each run, many runs in one process
// and no canvas render between them.
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Managed::Quillo::QLR_Settings;
using Managed::VorunEngine::UI::CanvasRebuildRegistry;
using Managed::VorunEngine::UI::IRebuildTarget;

class QuilloManagedWorldTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartQuilloManagedWorld()); }
    static void TearDownTestSuite() { StopQuilloManagedWorld(); }

    void SetUp() override
    {
        m_Lasting = std::make_unique<QuilloObjectMaker>();
        m_Canvas = &m_Lasting->Objects().Node("canvas", nullptr);
        m_Lasting->Objects().OverlayCanvas(*m_Canvas);
        QLR_Settings::s_Instance = m_Lasting->Asset<QLR_Settings>("Settings");
        m_Font = m_Lasting->Font("Main", 90.0f, {{0x20, 0x7E}});
        ASSERT_NE(m_Font, nullptr);
    }
    void TearDown() override
    {
        QLR_Settings::s_Instance = nullptr;
        m_Lasting.reset();
    }

    std::unique_ptr<QuilloObjectMaker> m_Lasting;
    GameObject* m_Canvas = nullptr;
    Managed::Quillo::QLR_FontAsset* m_Font = nullptr;
};

// A text made before its font is set stops its start-up early and never dequeues the rebuild its
// defaults queued; a maker's objects leave nothing queued behind them, however many runs there are.
TEST_F(QuilloManagedWorldTest, MakersLeaveNoRebuildsQueued)
{
    CanvasRebuildRegistry::Queue* queue = CanvasRebuildRegistry::get_instance()->graphicQueue;
    const int32_t before = queue->get_Count();
    for (int run = 0; run < 3; ++run)
    {
        {
            QuilloObjectMaker made;
            Managed::Quillo::QLR_CanvasText* text = made.CanvasText(*m_Canvas, m_Font);
            EXPECT_TRUE(queue->Contains(reinterpret_cast<IRebuildTarget*>(text))) << run;
        }
        EXPECT_EQ(queue->get_Count(), before) << run;
    }
}
} // namespace
