#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
TEST(InterfaceSlots, TheFixedSlotsAreAlwaysNull)
{
    EXPECT_EQ(GetColliderEventInterface(), nullptr);
    EXPECT_EQ(GetPauseListenerInterface(), nullptr);
    EXPECT_EQ(GetVRDevice(), nullptr);
    EXPECT_EQ(GetClothInterface(), nullptr);
    EXPECT_EQ(GetRaycast2DInterface(), nullptr);
    EXPECT_EQ(GetTerrainInterface(), nullptr);
}

// One settable slot seen through untyped accessors, so one table covers them all.
struct SettableSlot
{
    const char* name;
    void* (*get)();
    void (*set)(void* value);
};

template <class T, T* (*Get)(), void (*Set)(T*)> SettableSlot MakeSlot(const char* name)
{
    return {name, [] { return static_cast<void*>(Get()); }, [](void* value) { Set(static_cast<T*>(value)); }};
}

TEST(InterfaceSlots, EachSettableSlotHoldsOnlyItsOwnValueUntilCleared)
{
    constexpr size_t kSlotCount = 11;
    const SettableSlot slots[kSlotCount] = {
        MakeSlot<TextRendering::ITextRendering, &GetTextRenderingInterface, &SetTextRenderingInterface>(
            "text rendering"),
        MakeSlot<CanvasManagerInterface, &GetCanvasManagerInterface, &SetCanvasManagerInterface>("canvas manager"),
        MakeSlot<IIMGUI, &GetIIMGUI, &SetIIMGUI>("imgui"),
        MakeSlot<IAudio, &GetIAudio, &SetIAudio>("audio"),
        MakeSlot<IPhysics, &GetIPhysics, &SetIPhysics>("physics"),
        MakeSlot<IAssetBundle, &GetIAssetBundle, &SetIAssetBundle>("asset bundle"),
        MakeSlot<IEnlighten, &GetIEnlighten, &SetIEnlighten>("realtime GI"),
        MakeSlot<IAnimation, &GetIAnimation, &SetIAnimation>("animation"),
        MakeSlot<IParticleSystem, &GetIParticleSystem, &SetIParticleSystem>("particle system"),
        MakeSlot<IRaycast, &GetRaycastInterface, &SetRaycastInterface>("raycast"),
        MakeSlot<OcclusionCullingInterface, &GetOcclusionCullingInterface, &SetOcclusionCullingInterface>("occlusion"),
    };
    int values[kSlotCount] = {};
    for (const SettableSlot& slot : slots)
        EXPECT_EQ(slot.get(), nullptr) << slot.name;
    for (size_t i = 0; i < kSlotCount; ++i)
        slots[i].set(&values[i]);
    for (size_t i = 0; i < kSlotCount; ++i)
        EXPECT_EQ(slots[i].get(), &values[i]) << slots[i].name;
    for (const SettableSlot& slot : slots)
    {
        slot.set(nullptr);
        EXPECT_EQ(slot.get(), nullptr) << slot.name;
    }
}
} // namespace
