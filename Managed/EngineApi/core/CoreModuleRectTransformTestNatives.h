#pragma once
// Test-only: engine sides of the rect transform and transform internal calls over a FakeRect
// behind each handle's native pointer, for the tests of the managed rect transform and of the
// code that reads and writes it.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <string>
#include <vector>

namespace CoreModuleValueTests
{
struct FakeRect
{
    Managed::VorunEngine::Vector2 anchorMin{0.5f, 0.5f};
    Managed::VorunEngine::Vector2 anchorMax{0.5f, 0.5f};
    Managed::VorunEngine::Vector2 anchoredPosition{};
    Managed::VorunEngine::Vector2 sizeDelta{100.0f, 100.0f};
    Managed::VorunEngine::Vector2 pivot{0.5f, 0.5f};
    Managed::VorunEngine::Rect rect{-50.0f, -50.0f, 100.0f, 100.0f};
    Managed::VorunEngine::Transform* parent = nullptr;
    std::vector<Managed::VorunEngine::Transform*> children;
    Managed::VorunEngine::Vector3 position{};
    Managed::VorunEngine::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    // The identity, written out: the class's own is filled by its class initialiser.
    Managed::VorunEngine::Matrix4x4 localToWorld{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::string name;
};

// Each layout read and write ("get", "set"), and the name of each rect whose pivot is written.
inline std::vector<std::string> g_FakeRectCalls;
inline std::vector<std::string> g_PivotWrites;

inline FakeRect& FakeRectOf(Managed::VorunEngine::Transform* self)
{
    return *static_cast<FakeRect*>(self->m_CachedPtr);
}

template <Managed::VorunEngine::Vector2 FakeRect::*Value>
void FakeRectGet(Managed::VorunEngine::Transform* self, Managed::VorunEngine::Vector2* value)
{
    g_FakeRectCalls.push_back("get");
    *value = FakeRectOf(self).*Value;
}

template <Managed::VorunEngine::Vector2 FakeRect::*Value>
void FakeRectSet(Managed::VorunEngine::Transform* self, Managed::VorunEngine::Vector2* value)
{
    g_FakeRectCalls.push_back("set");
    if constexpr (Value == &FakeRect::pivot)
        g_PivotWrites.push_back(FakeRectOf(self).name);
    FakeRectOf(self).*Value = *value;
}

// The layout values, the rect, the parent and the local-to-world matrix.
inline void AddFakeRectTransformCalls()
{
    using namespace Managed::VorunEngine;
    using Fn = const void*;
    AddTestInternalCalls({
        {"VorunEngine.RectTransform::INTERNAL_get_anchorMin", Fn(&FakeRectGet<&FakeRect::anchorMin>)},
        {"VorunEngine.RectTransform::INTERNAL_set_anchorMin", Fn(&FakeRectSet<&FakeRect::anchorMin>)},
        {"VorunEngine.RectTransform::INTERNAL_get_anchorMax", Fn(&FakeRectGet<&FakeRect::anchorMax>)},
        {"VorunEngine.RectTransform::INTERNAL_set_anchorMax", Fn(&FakeRectSet<&FakeRect::anchorMax>)},
        {"VorunEngine.RectTransform::INTERNAL_get_anchoredPosition", Fn(&FakeRectGet<&FakeRect::anchoredPosition>)},
        {"VorunEngine.RectTransform::INTERNAL_set_anchoredPosition", Fn(&FakeRectSet<&FakeRect::anchoredPosition>)},
        {"VorunEngine.RectTransform::INTERNAL_get_sizeDelta", Fn(&FakeRectGet<&FakeRect::sizeDelta>)},
        {"VorunEngine.RectTransform::INTERNAL_set_sizeDelta", Fn(&FakeRectSet<&FakeRect::sizeDelta>)},
        {"VorunEngine.RectTransform::INTERNAL_get_pivot", Fn(&FakeRectGet<&FakeRect::pivot>)},
        {"VorunEngine.RectTransform::INTERNAL_set_pivot", Fn(&FakeRectSet<&FakeRect::pivot>)},
        {"VorunEngine.RectTransform::INTERNAL_get_rect",
         Fn(+[](Transform* self, Rect* value) { *value = FakeRectOf(self).rect; })},
        {"VorunEngine.Transform::get_parentInternal", Fn(+[](Transform* self) { return FakeRectOf(self).parent; })},
        {"VorunEngine.Transform::INTERNAL_get_localToWorldMatrix",
         Fn(+[](Transform* self, Matrix4x4* value) { *value = FakeRectOf(self).localToWorld; })},
    });
    g_FakeRectCalls.clear();
    g_PivotWrites.clear();
}

// The children and the world pose; the inverse transform is the offset from the position
// (unrotated rects only). Executables whose other tests answer these calls otherwise leave them.
inline void AddFakeTransformPoseCalls()
{
    using namespace Managed::VorunEngine;
    using Fn = const void*;
    AddTestInternalCalls({
        {"VorunEngine.Transform::get_childCount",
         Fn(+[](Transform* self) { return static_cast<int32_t>(FakeRectOf(self).children.size()); })},
        {"VorunEngine.Transform::GetChild",
         Fn(+[](Transform* self, int32_t index) { return FakeRectOf(self).children.at(static_cast<size_t>(index)); })},
        {"VorunEngine.Transform::INTERNAL_get_position",
         Fn(+[](Transform* self, Vector3* value) { *value = FakeRectOf(self).position; })},
        {"VorunEngine.Transform::INTERNAL_get_rotation",
         Fn(+[](Transform* self, Quaternion* value) { *value = FakeRectOf(self).rotation; })},
        {"VorunEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
         Fn(+[](Transform* self, Vector3* point, Vector3* result)
            { *result = Vector3::op_Subtraction(*point, FakeRectOf(self).position); })},
    });
}

// A handle of the class over the fake.
template <class T = Managed::VorunEngine::RectTransform> T* FakeRectHandle(FakeRect& fake)
{
    auto* handle = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    handle->m_CachedPtr = &fake;
    return handle;
}
} // namespace CoreModuleValueTests
