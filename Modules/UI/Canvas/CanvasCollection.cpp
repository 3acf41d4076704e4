/*
 * Rebuilds a canvas's instruction list by walking its transform tree in drawing order, then
 * numbers the renderers of the whole canvas tree. Renderers that belong to the canvas register
 * themselves, while a nested canvas leaves one marker where its first active renderer is met and
 * collects its own renderers separately. The nested list is then sorted, and the numbering uses
 * the gaps that markers leave between slots to step into nested canvases. An m_OrderIndex of -1
 * means no marker so far in this collection.
 */
#include "Modules/UI/Canvas/Canvas.h"

#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Geometry/AABBTransform.h"

#include <algorithm>

namespace UI
{
bool Canvas::CompareNested(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kScreenSpaceOverlay)
    {
        if (a->GetSortingLayerValue() != b->GetSortingLayerValue())
            return a->GetSortingLayerValue() < b->GetSortingLayerValue();
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
    }
    else if (a->GetSortingOrder() != b->GetSortingOrder())
    {
        return a->GetSortingOrder() < b->GetSortingOrder();
    }
    // Canvases without a marker go last: order indices 0, -1, 1 sort as 0, 1, -1. Two unmarked
    // ones compare as equal, as a strict ordering requires.
    if (a->m_OrderIndex == -1.0f)
        return false;
    return b->m_OrderIndex == -1.0f || a->m_OrderIndex < b->m_OrderIndex;
}

void Canvas::CollectFromTransform(Transform& transform, int32_t& counter)
{
    GameObject& gameObject = transform.GetGameObject();
    CanvasRenderer* renderer = gameObject.QueryComponent<CanvasRenderer>();
    CanvasRenderer* registered = nullptr;
    if (renderer != nullptr && gameObject.IsActive())
    {
        Canvas* owner = FindCanvasAtOrAbove(&transform);
        if (owner == this)
        {
            renderer->RegisterInstruction(*this, false);
            registered = renderer;
        }
        else
        {
            // The nested canvas the renderer draws in; its renderers are its own to collect.
            Canvas* nested = owner;
            while (nested != nullptr && nested->m_ParentCanvas != this)
                nested = nested->m_ParentCanvas;
            const bool listed = nested != nullptr && std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(),
                                                               nested) != m_NestedCanvases.end();
            // Only the first renderer met adds the marker; for later ones the index is already set
            // and the walk just turns back.
            if (listed && nested->m_OrderIndex == -1.0f)
            {
                CanvasInstruction& marker = m_BatchData.AddMarker();
                RectTransform* rect = nested->GetGameObject().QueryComponent<RectTransform>();
                Matrix4x4f matrix = m_RootMatrix;
                if (rect != nullptr)
                {
                    matrix *= rect->GetLocalToWorldMatrix();
                    const Rectf area = rect->GetRect();
                    marker.localBounds = MinMaxAABB(Vector3f(area.x, area.y, 0.0f),
                                                    Vector3f(area.x + area.width, area.y + area.height, 0.0f));
                }
                marker.matrix = matrix;
                nested->UpdateMovedRootMatrices();
                MinMaxAABB moved;
                TransformMinMaxAABB(marker.localBounds, marker.matrix, moved);
                marker.SetRectanglesFrom(moved);
                nested->m_OrderIndex = static_cast<float>(counter++);
            }
            return;
        }
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectFromTransform(transform.GetChild(i), counter);
    // Registered after the children, so that the pop instruction follows everything drawn below
    // this renderer.
    if (registered != nullptr && registered->GetHasPopInstruction() && gameObject.IsActive())
        registered->RegisterInstruction(*this, true);
}

void Canvas::CollectInstructions()
{
    // Must come before the flag test, since a reordered nested canvas is what may ask for the
    // collection.
    TakeReorderedCanvases();
    if ((m_RebuildFlags & kRecollectInstructions) == 0)
        return;
    const uint16_t kept = m_RebuildFlags & ~(kRebuildBatches | kRecollectInstructions);
    m_BatchData.ClearInstructions();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_OrderIndex = -1.0f;
    int32_t counter = 0;
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = gameObject->QueryTransform())
            CollectFromTransform(*transform, counter);
    // Stable, so canvases that compare as equal keep their previous order.
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNested);
    uint32_t depth = 0;
    // Numbers from the sorting root, since a changed count here shifts the depths of everything
    // drawn later in other canvases.
    GetSortingRoot().AssignAbsoluteDepths(depth);
    m_RebuildFlags = kept | kRebuildBatches;
}

// A marker takes an instruction index but no slot. With slots at indices 0 and 2, the second slot
// finds position 1, so the next nested canvas is numbered first and the slot gets the depth after
// it.
void Canvas::AssignAbsoluteDepths(uint32_t& counter)
{
    int32_t position = 0;
    size_t nestedIndex = 0;
    for (InstructionSlot* slot : m_BatchData.GetSlots())
    {
        if (slot == nullptr)
        {
            ++position;
            continue;
        }
        while (slot->instructionIndex > position && nestedIndex < m_NestedCanvases.size())
        {
            m_NestedCanvases[nestedIndex++]->AssignAbsoluteDepths(counter);
            ++position;
        }
        slot->absoluteDepth = counter++;
        ++position;
    }
    // Numbers the canvases no gap has taken: those marked after the last slot and those without a
    // marker.
    while (nestedIndex < m_NestedCanvases.size())
        m_NestedCanvases[nestedIndex++]->AssignAbsoluteDepths(counter);
}
} // namespace UI
