/*
 * Keeps UI graphics and renderers in step with one shared colour model. The model's ColorChanged
 * event pushes the new colour into each view, so the views hold no colour state of their own. The
 * shelf also works the other way: its swatches take the model's current colour when added and
 * write their own colour back when selected. The picker reference has to be assigned before a
 * view's first lifecycle call, because that call subscribes through it.
 */
#include "Samples/Demo/Scripts/ColorTintViews.h"

#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/UI/UIImage.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ColorPickerSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Color;
using VorunEngine::AR::NotNull;

void GraphicTint::OnEnable()
{
    // The graphic is fetched before subscribing because the handler dereferences it.
    graphic = GetComponent<VorunEngine::UI::Graphic>();
    Subscribe<&GraphicTint::OnModelColor>(NotNull(picker)->ColorChanged, this);
}

// Mirrors OnEnable, so a disabled view gets no colours and enabling it again does not leave two
// subscriptions.
void GraphicTint::OnDisable() { Unsubscribe<&GraphicTint::OnModelColor>(NotNull(picker)->ColorChanged, this); }

void GraphicTint::OnModelColor(Color color) { NotNull(graphic)->set_color(color); }

void RendererTint::Start()
{
    Subscribe<&RendererTint::OnModelColor>(NotNull(picker)->ColorChanged, this);
    // The event reports only changes, so the current colour is pulled once here. The NotNull on
    // the line above already covers picker.
    OnModelColor(picker->get_Color());
}

void RendererTint::OnModelColor(Color color) { NotNull(NotNull(targetRenderer)->get_material())->set_color(color); }

void SwatchShelf::Awake() { Subscribe<&SwatchShelf::OnModelColor>(NotNull(picker)->ColorChanged, this); }

void SwatchShelf::OnModelColor(Color color) { NotNull(newSwatchImage)->set_color(color); }

void SwatchShelf::AddSwatch()
{
    // Fills the first free slot: with slots active, inactive, inactive, only index 1 is switched
    // on and coloured. When every slot is active the loop runs out and nothing changes.
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(swatches)); ++i)
    {
        VorunEngine::GameObject* swatch = NotNull(TorvicArrayAt(swatches, i));
        if (swatch->get_activeSelf())
            continue;
        swatch->SetActive(true);
        NotNull(swatch->GetComponent<VorunEngine::UI::Image>())->set_color(NotNull(picker)->get_Color());
        return;
    }
}

void SwatchShelf::SelectSwatch(VorunEngine::UI::Image* image)
{
    NotNull(picker)->set_Color(NotNull(image)->get_color());
}

TORVIC_CLASS(kDemoScriptAssembly, GraphicTint, VorunEngine::MonoBehaviour, "Demo", "GraphicTint", kTorvicTypePublic)
{
    using T = GraphicTint;
    Field("picker", &T::picker);
    // Not serialized, since OnEnable looks it up again each time.
    Field("graphic", &T::graphic, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&T::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, RendererTint, VorunEngine::MonoBehaviour, "Demo", "RendererTint", kTorvicTypePublic)
{
    using T = RendererTint;
    Field("targetRenderer", &T::targetRenderer);
    Field("picker", &T::picker);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, SwatchShelf, VorunEngine::MonoBehaviour, "Demo", "SwatchShelf", kTorvicTypePublic)
{
    using T = SwatchShelf;
    Field("picker", &T::picker);
    Field("swatches", &T::swatches);
    Field("newSwatchImage", &T::newSwatchImage);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnModelColor>("OnModelColor", kTorvicMethodPrivate);
    Method<&T::AddSwatch>("AddSwatch");
    Method<&T::SelectSwatch>("SelectSwatch");
}
} // namespace Managed::Demo
