/*
 * Keeps a camera's filters sorted as they are added, so a reader can run each list from front to
 * back. Adding first removes the same component and callback from both lists, which turns a
 * repeated add into a move, and then walks back from the end to the insertion place. The sort keys
 * are worked out at that moment, so reordering components later does not move existing entries.
 */
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
// The kind is left out, so adding a filter again under another kind replaces its old entry.
bool SameFilter(const ImageFilter& a, const ImageFilter& b)
{
    return a.component == b.component && a.renderCallback == b.renderCallback;
}

void RemoveMatching(dynamic_array<ImageFilter>& list, const ImageFilter& filter)
{
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!SameFilter(list[i], filter))
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

// Kind first, then the component's place on its game object.
bool IsGreater(const ImageFilter& entry, int32_t kind, int32_t componentIndex)
{
    if (entry.kind != kind)
        return entry.kind > kind;
    return GetComponentIndexInGameObject(entry.component) > componentIndex;
}
} // namespace

int32_t GetComponentIndexInGameObject(const Object* object)
{
    if (object == nullptr || !object->Is(Vorun::Component::GetClassType()))
        return -1;
    const auto* component = static_cast<const Vorun::Component*>(object);
    const GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        return -1;
    for (size_t i = 0, count = gameObject->GetComponentCount(); i < count; ++i)
    {
        if (&gameObject->GetComponentAtIndex(i) == component)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ImageFilters::ImageFilters() : m_OpaqueFilters(MemLabelId(kMemCamera)), m_Filters(MemLabelId(kMemCamera)) {}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    RemoveImageFilter(filter);
    dynamic_array<ImageFilter>& list = filter.kind == ImageFilter::kOpaque ? m_OpaqueFilters : m_Filters;
    const int32_t componentIndex = GetComponentIndexInGameObject(filter.component);
    // With keys (1, 0) and (1, 2) present, (1, 1) steps over the second and lands between them. A
    // component without a game object has index -1 and goes before the placed ones of its kind.
    size_t position = list.size();
    while (position > 0 && IsGreater(list[position - 1], filter.kind, componentIndex))
        --position;
    list.insert(list.begin() + position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    RemoveMatching(m_OpaqueFilters, filter);
    RemoveMatching(m_Filters, filter);
}
