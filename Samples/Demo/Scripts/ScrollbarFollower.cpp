#include "Samples/Demo/Scripts/ScrollbarFollower.h"

#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UIScrollbar.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::AR::NotNull;

void ScrollbarFollower::Awake() { rect = GetComponent<VorunEngine::RectTransform>(); }

void ScrollbarFollower::Update()
{
    VorunEngine::RectTransform* moved = NotNull(rect);
    const float x = moved->get_anchoredPosition().x;
    moved->set_anchoredPosition({x, minY + (maxY - minY) * (1.0f - NotNull(scrollbar)->get_value())});
}

TORVIC_CLASS(kDemoScriptAssembly, ScrollbarFollower, VorunEngine::MonoBehaviour, "Demo", "ScrollbarFollower",
             kTorvicTypePublic)
{
    using T = ScrollbarFollower;
    Field("minY", &T::minY);
    Field("maxY", &T::maxY);
    Field("scrollbar", &T::scrollbar);
    Field("rect", &T::rect, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
