/*
 * Checks how lists of intermediate renderers store, refuse and delete their entries, both as local
 * lists and through the per-camera lookup. Each test gives its renderers a vector into which their
 * destructors push a tag, so the vector shows which renderers were deleted and in what order. The
 * tag also serves as the x of the bounds centre, which ties a bounds entry to its renderer.
 */
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"

#include "Runtime/Camera/RendererScene/IntermediateRenderer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr char kAddAfterCullingError[] =
    "Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, "
    "called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in "
    "OnPreCull, for example.";

// Records its destruction by its tag.
class TaggedRenderer : public IntermediateRenderer
{
  public:
    // The shadow-casting value is shifted into its place in the flag word and written under the
    // mask, so the other flag bits stay as the base class set them.
    TaggedRenderer(std::vector<int>& destroyed, int tag, int32_t layer, uint32_t shadowCasting)
        : IntermediateRenderer(kRendererTypeDefault), m_Destroyed(destroyed), m_Tag(tag)
    {
        SetLayer(layer);
        SetFlagBits(shadowCasting << kRendererShadowCastingShift, kRendererShadowCastingMask);
        SetWorldData(Matrix4x4f::identity, 0, AABB(Vector3f(float(tag), 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    }
    ~TaggedRenderer() override { m_Destroyed.push_back(m_Tag); }

  private:
    // Held by reference and written in the destructor, so the vector must outlive the renderer;
    // the tests declare it before the list.
    std::vector<int>& m_Destroyed;
    int m_Tag;
};

TEST(IntermediateRenderers, EntriesTakeTheSceneNodeFormatAndTheBounds)
{
    std::vector<int> destroyed;
    IntermediateRenderers list;
    auto* renderer = new TaggedRenderer(destroyed, 3, 9, 2);
    // The handle word comes back unchanged as the entry's scene culling mask; the top bit shows
    // that all 64 bits are kept.
    ASSERT_TRUE(list.Add(*renderer, uint64_t(1) << 63));
    ASSERT_EQ(list.GetCount(), 1u);
    const SceneNode& entry = list.GetEntries()[0];
    EXPECT_EQ(entry.sceneCullingMask, uint64_t(1) << 63);
    EXPECT_EQ(entry.renderer, renderer);
    EXPECT_EQ(entry.layer, 9) << "the renderer's node value, its layer";
    EXPECT_EQ(entry.staticIndex, -1);
    EXPECT_EQ(entry.lodManagerIndex, 0);
    EXPECT_EQ(entry.lodMask, 1);
    EXPECT_EQ(entry.willRender, 0);
    EXPECT_EQ(entry.flags, 2u << kSceneNodeShadowCastingShift);
    EXPECT_EQ(list.GetBounds()[0].m_Center.x, 3.0f);
}

TEST(IntermediateRenderers, ALockedListRefusesEveryAdditionWithTheError)
{
    std::vector<int> destroyed;
    IntermediateRenderers list;
    // On the stack, which works only because both additions are refused: a list that took it would
    // delete it.
    TaggedRenderer renderer(destroyed, 1, 0, 0);
    {
        // Locks nest by counting: two scopes raise the count to 2, and the list is unlocked once
        // both have ended.
        IntermediateRenderersLock outer(&list);
        IntermediateRenderersLock inner(&list);
        LogCapture log;
        EXPECT_FALSE(list.Add(renderer, 0));
        EXPECT_FALSE(list.Add(renderer, 0));
        EXPECT_EQ(log.CountMessage(kAddAfterCullingError), 2u) << "one error per addition";
        EXPECT_EQ(list.GetCount(), 0u);
    }
    EXPECT_FALSE(list.IsLocked());
    EXPECT_TRUE(destroyed.empty()) << "a refused renderer stays with its caller";
}

TEST(IntermediateRenderers, ClearFromAnIndexKeepsTheEntriesBeforeIt)
{
    std::vector<int> destroyed;
    {
        IntermediateRenderers list;
        for (int tag = 0; tag < 5; ++tag)
            list.Add(*new TaggedRenderer(destroyed, tag, 0, 0), 0);
        // Entries 3 and 4 of the five are deleted in list order, and 0 to 2 keep their bounds.
        list.Clear(3);
        EXPECT_EQ(destroyed, (std::vector<int>{3, 4}));
        ASSERT_EQ(list.GetCount(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list.GetBounds()[i].m_Center.x, float(i));
        list.Clear(7);
        EXPECT_EQ(list.GetCount(), 3u) << "a start past the end clears nothing";
    }
    EXPECT_EQ(destroyed, (std::vector<int>{3, 4, 0, 1, 2})) << "the list deletes what it still holds";
}

TEST(IntermediateRenderers, PerCameraListsAreMadeOnFirstUseAndDeletedWithTheCamera)
{
    constexpr InstanceID kCamera = 123456;
    ASSERT_EQ(FindPerCameraIntermediateRenderers(kCamera), nullptr);
    ASSERT_NE(GetSceneIntermediateRenderers(), nullptr) << "made at start-up";
    std::vector<int> destroyed;
    IntermediateRenderers& list = GetPerCameraIntermediateRenderers(kCamera);
    // A second request must find the first list, not make another.
    EXPECT_EQ(&GetPerCameraIntermediateRenderers(kCamera), &list);
    EXPECT_EQ(FindPerCameraIntermediateRenderers(kCamera), &list);
    list.Add(*new TaggedRenderer(destroyed, 7, 0, 0), 0);
    // The list goes with its renderers, so the reference taken above must not be used from here
    // on.
    DeletePerCameraIntermediateRenderers(kCamera);
    EXPECT_EQ(FindPerCameraIntermediateRenderers(kCamera), nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{7}));
}
} // namespace
