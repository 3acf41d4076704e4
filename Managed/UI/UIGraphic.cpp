/*
 * Turns property changes and engine callbacks into deferred rebuilds: the mark methods set
 * geometryDirty or materialDirty and queue the graphic, and Rebuild later consumes the flags.
 * Geometry runs through one of two builders, the material through a chain of filters. The work
 * mesh and the vertex helper are static and shared between graphics, so a build has to fill them
 * and hand the result to the renderer in one go. m_Canvas is also the key under which the graphic
 * stands in CanvasGraphicTable, so the callbacks remove it under the old canvas before adding it
 * under a new one.
 */
#include "Managed/UI/UIGraphic.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasGraphicTable.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPooledLists.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using Components = PooledLists<Component*>;
using ComponentList = System::Collections::Generic::List<Component*>;
constexpr int32_t kWorldSpace = 2;
constexpr int32_t kWorkMeshHideFlags = 61;

// Reads the class pointer straight from the component, so the argument must not be null; HitTest
// skips null entries before it gets here.
bool IsA(Component* component, TorvicClass* klass) { return torvic_class_has_parent(component->klass, klass); }

// A null delegate field means that nobody listens.
void Notify(Events::ListenerDelegate* listeners)
{
    if (listeners != nullptr)
        listeners->Invoke();
}

// Goes through the virtual call so that a derived class's IsActive decides, not the base version.
bool ActiveNow(Graphic* graphic) { return TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(graphic); }
} // namespace

void Graphic::StaticConstruct()
{
    s_SharedDefaultMaterial = nullptr;
    s_SharedWhiteTexture = nullptr;
    s_SharedVertexHelper = VertexHelper::New();
}

void Graphic::Construct()
{
    // Runs StaticConstruct first if it has not run yet, so the shared vertex helper exists before
    // a graphic can build with it.
    torvic_class_init(TorvicClassOf<Graphic>());
    m_Color = {1.0f, 1.0f, 1.0f, 1.0f};
    m_AcceptsRaycasts = true;
    if (colorTweenDriver == nullptr)
        colorTweenDriver = CoroutineTweenDriver<ColorTween>::New();
    colorTweenDriver->SetHost(this);
    // New graphics start on the direct path, so RebuildGeometry picks BuildMeshDirectly until
    // set_populatesMeshDirectly(false) is called.
    m_PopulatesMeshDirectly = true;
    UIComponentBase::Construct();
}

// Only geometry is marked, because OnPopulateMesh writes the colour into the vertices; the
// material does not carry it. Setting the colour it already has queues nothing.
void Graphic::set_color(Color value)
{
    if (PropertySetter::SetColorValue(m_Color, value))
        TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
}

RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (m_CanvasRenderer == nullptr)
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

// Looks the canvas up on demand. OnTransformParentChanged and OnCanvasHierarchyChanged reset
// m_Canvas to null, so a call after them searches the new parents even while the graphic is
// inactive.
Canvas* Graphic::get_canvas()
{
    if (VorunEngine::Object::op_Equality(m_Canvas, nullptr))
        FindCanvas();
    return m_Canvas;
}

Material* Graphic::get_sharedDefaultMaterial()
{
    if (!VorunEngine::Object::op_Implicit(s_SharedDefaultMaterial))
        s_SharedDefaultMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_SharedDefaultMaterial;
}

// Made on first use and then reused by both builders. Its contents belong to whichever graphic is
// building at the moment; the next build overwrites them.
Mesh* Graphic::get_sharedWorkMesh()
{
    if (VorunEngine::Object::op_Equality(s_SharedWorkMesh, nullptr))
    {
        auto* mesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
        if (mesh == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        mesh->Construct();
        static constexpr char kName[] = "Shared UI Mesh";
        mesh->set_name(torvic_string_new_utf8(kName, sizeof(kName) - 1));
        mesh->set_hideFlags(static_cast<HideFlags>(kWorkMeshHideFlags));
        // Stored only once it is fully set up, so an error on the way leaves the static null and
        // the next call starts over.
        s_SharedWorkMesh = mesh;
    }
    return s_SharedWorkMesh;
}

// The override wins when it is live; otherwise the virtual default is used, so a derived class can
// supply its own default without touching m_Material.
Material* Graphic::get_material()
{
    if (VorunEngine::Object::op_Implicit(m_Material))
        return m_Material;
    return TorvicCallVirtual<&Graphic::get_defaultMaterial>(this);
}

void Graphic::set_material(Material* value)
{
    if (VorunEngine::Object::op_Equality(m_Material, value))
        return;
    m_Material = value;
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

// Starts from get_material and feeds each filter the result of the one before. With two filters on
// the object, the second receives what the first returned and its answer is the final material;
// with none, get_material's result is returned unchanged.
Material* Graphic::get_renderMaterial()
{
    Material* current = TorvicCallVirtual<&Graphic::get_material>(this);
    ComponentList* list = Components::Get();
    GetComponents(TypeOf<IRenderMaterialFilter>(), reinterpret_cast<System::Collections::Generic::List_1*>(list));
    for (int32_t i = 0; i < list->get_Count(); ++i)
        current = TorvicCallVirtual<&IRenderMaterialFilter::ModifyRenderMaterial>(
            reinterpret_cast<IRenderMaterialFilter*>(list->get_Item(i)), current);
    // The list comes from a shared pool and must go back once the loop is done; it may not be used
    // after this.
    Components::Release(list);
    return current;
}

void Graphic::MarkAllDirty()
{
    TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

// Keeps no flag, unlike the other two marks: the request goes straight to the layout pass for this
// rectangle, and Rebuild has no part in it.
void Graphic::MarkLayoutDirty()
{
    if (!ActiveNow(this))
        return;
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
    Notify(layoutDirtyListeners);
}

void Graphic::MarkGeometryDirty()
{
    if (!ActiveNow(this))
        return;
    // Set before queueing, since Rebuild does geometry work only when it finds this flag. Queueing
    // alone would lead to a rebuild that does nothing.
    geometryDirty = true;
    // Graphic does not name IRebuildTarget as a C++ base; the cast rests on the Implements entry
    // in the class description at the end, which must stay in step with it.
    CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<IRebuildTarget*>(this));
    Notify(geometryDirtyListeners);
}

void Graphic::MarkMaterialDirty()
{
    if (!ActiveNow(this))
        return;
    materialDirty = true;
    CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<IRebuildTarget*>(this));
    Notify(materialDirtyListeners);
}

// The add and remove methods only edit the delegate fields. Listeners run at the end of the
// matching mark, and a mark that is ignored because the graphic is inactive does not reach them.
void Graphic::AddLayoutDirtyListener(Events::ListenerDelegate* callback)
{
    CombineIntoDelegateField(layoutDirtyListeners, callback);
}
void Graphic::RemoveLayoutDirtyListener(Events::ListenerDelegate* callback)
{
    RemoveFromDelegateField(layoutDirtyListeners, callback);
}
void Graphic::AddGeometryDirtyListener(Events::ListenerDelegate* callback)
{
    CombineIntoDelegateField(geometryDirtyListeners, callback);
}
void Graphic::RemoveGeometryDirtyListener(Events::ListenerDelegate* callback)
{
    RemoveFromDelegateField(geometryDirtyListeners, callback);
}
void Graphic::AddMaterialDirtyListener(Events::ListenerDelegate* callback)
{
    CombineIntoDelegateField(materialDirtyListeners, callback);
}
void Graphic::RemoveMaterialDirtyListener(Events::ListenerDelegate* callback)
{
    RemoveFromDelegateField(materialDirtyListeners, callback);
}

// Rebuild returns early for a culled graphic and leaves its flags set, although its turn in the
// queue has passed. Those leftover flags are how this method knows that work is still owed once
// the graphic is visible again.
void Graphic::HandleCullChange()
{
    if (!get_canvasRenderer()->get_cull() && (geometryDirty || materialDirty))
        CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<IRebuildTarget*>(this));
}

// Acts in the BeforeRender stage only; a call for another stage returns with the flags untouched.
void Graphic::Rebuild(RebuildStage stage)
{
    if (get_canvasRenderer()->get_cull() || stage != RebuildStage::BeforeRender)
        return;
    // A raised error leaves both flags set and skips the material.
    if (geometryDirty)
    {
        TorvicCallVirtual<&Graphic::RebuildGeometry>(this);
        // Cleared after the call, so a geometry mark made from inside RebuildGeometry does not
        // survive it.
        geometryDirty = false;
    }
    // Read after the geometry step, so a material mark made while the mesh was being built is
    // served in this same call.
    if (materialDirty)
    {
        TorvicCallVirtual<&Graphic::ApplyMaterial>(this);
        materialDirty = false;
    }
}

void Graphic::ApplyMaterial()
{
    // Rebuild clears materialDirty even when this returns early. Nothing is lost for good, because
    // OnEnable marks everything dirty again.
    if (!ActiveNow(this))
        return;
    CanvasRenderer* renderer = get_canvasRenderer();
    // The slot count is set first, so that slot 0 exists when the material is put into it.
    renderer->set_materialCount(1);
    renderer->SetMaterial(TorvicCallVirtual<&Graphic::get_renderMaterial>(this), 0);
    renderer->SetTexture(TorvicCallVirtual<&Graphic::get_mainTexture>(this));
}

void Graphic::RebuildGeometry()
{
    if (m_PopulatesMeshDirectly)
        BuildMeshDirectly();
    else
        BuildMeshWithVertexHelper();
}

namespace
{
// Whether the rectangle is live with a width and height of 0 or more.
bool HasDrawableRect(RectTransform* rect)
{
    if (!VorunEngine::Object::op_Implicit(rect))
        return false;
    const Rect r = rect->get_rect();
    // A zero size still counts as drawable: 0 by 40 passes, -1 by 40 does not. A NaN size fails
    // both comparisons and is rejected too.
    return r.width >= 0.0f && r.height >= 0.0f;
}

// The template argument picks the ModifyMesh overload, whole mesh or vertex helper, so both
// builders share this loop. Modifiers run one after another on the same target, each seeing the
// changes of those before it.
template <auto ModifyMesh, class Target> void RunMeshModifiers(Component* self, Target* target)
{
    ComponentList* list = Components::Get();
    self->GetComponents(TypeOf<IMeshModifier>(), reinterpret_cast<System::Collections::Generic::List_1*>(list));
    for (int32_t i = 0; i < list->get_Count(); ++i)
        TorvicCallVirtual<ModifyMesh>(reinterpret_cast<IMeshModifier*>(list->get_Item(i)), target);
    Components::Release(list);
}

using PopulateMesh = void (Graphic::*)(Mesh*);
using PopulateVertices = void (Graphic::*)(VertexHelper*);
using ModifyWholeMesh = void (IMeshModifier::*)(Mesh*);
using ModifyVertices = void (IMeshModifier::*)(VertexHelper*);
} // namespace

void Graphic::BuildMeshWithVertexHelper()
{
    // The helper still holds the previous graphic's vertices. An override of OnPopulateMesh
    // therefore has to clear it itself, as the default does, and the other branch clears it here.
    if (HasDrawableRect(get_rectTransform()))
        TorvicCallVirtual<static_cast<PopulateVertices>(&Graphic::OnPopulateMesh)>(this, s_SharedVertexHelper);
    else
        s_SharedVertexHelper->Clear();
    // Has to come between filling the helper and writing the mesh, or the modifiers' changes would
    // miss this build. It also runs after a Clear, so a modifier must cope with having no
    // vertices.
    RunMeshModifiers<static_cast<ModifyVertices>(&IMeshModifier::ModifyMesh)>(this, s_SharedVertexHelper);
    s_SharedVertexHelper->WriteToMesh(get_sharedWorkMesh());
    get_canvasRenderer()->SetMesh(get_sharedWorkMesh());
}

// Here the mesh itself is filled and then passed to the modifiers, so they get the Mesh overload
// instead of the vertex helper one.
void Graphic::BuildMeshDirectly()
{
    Mesh* mesh = get_sharedWorkMesh();
    if (HasDrawableRect(get_rectTransform()))
        TorvicCallVirtual<static_cast<PopulateMesh>(&Graphic::OnPopulateMesh)>(this, mesh);
    else
        mesh->Clear();
    RunMeshModifiers<static_cast<ModifyWholeMesh>(&IMeshModifier::ModifyMesh)>(this, mesh);
    get_canvasRenderer()->SetMesh(mesh);
}

// Bridges the two hooks: the direct path lands here by default and still ends in the vertex helper
// overload. A derived class that overrides only that overload thus works with either builder.
void Graphic::OnPopulateMesh(Mesh* m)
{
    TorvicCallVirtual<static_cast<PopulateVertices>(&Graphic::OnPopulateMesh)>(this, s_SharedVertexHelper);
    s_SharedVertexHelper->WriteToMesh(m);
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    // A rectangle with x -50, y -20, width 100 and height 40 gives x0 = -50, y0 = -20, x1 = 50 and
    // y1 = 20, so the quad spans the rectangle wherever its origin lies.
    const Rect r = PixelAdjustedRect();
    const float x0 = r.x;
    const float y0 = r.y;
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    // Read through the virtual getter, so a derived class that overrides get_color changes the
    // vertex colour as well.
    const Color32 color = Color32::op_Implicit(TorvicCallVirtual<&Graphic::get_color>(this));
    vh->Clear();
    vh->AppendVertex(Vector3{x0, y0, 0.0f}, color, Vector2{0.0f, 0.0f});
    vh->AppendVertex(Vector3{x0, y1, 0.0f}, color, Vector2{0.0f, 1.0f});
    vh->AppendVertex(Vector3{x1, y1, 0.0f}, color, Vector2{1.0f, 1.0f});
    vh->AppendVertex(Vector3{x1, y0, 0.0f}, color, Vector2{1.0f, 0.0f});
    // The vertices go around the rectangle from the (x0, y0) corner by way of (x0, y1), so 0-1-2
    // and 2-3-0 share the diagonal 0-2 and have the same winding. Reordering the vertices means
    // changing these indices too.
    vh->AppendTriangle(0, 1, 2);
    vh->AppendTriangle(2, 3, 0);
}

// Climbs from this object through its parents and lets each hit filter on the way veto the point.
// One refusal ends the search with false; reaching the end without one, or meeting no filter at
// all, gives true.
bool Graphic::HitTest(Vector2 screenPoint, Camera* raycastCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    Transform* current = get_transform();
    bool ignoreParentGroups = false;
    bool keepClimbing = true;
    ComponentList* list = Components::Get();
    TorvicClass* filterClass = TorvicClassOf<ICanvasHitFilter>();
    while (VorunEngine::Object::op_Implicit(current))
    {
        current->GetComponents(TypeOf<Component>(), reinterpret_cast<System::Collections::Generic::List_1*>(list));
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Component* component = list->get_Item(i);
            // A native component without a managed class is listed as null.
            if (component == nullptr)
                continue;
            // A canvas with its own sorting ends the climb, but only after this object: its
            // remaining components are still asked. The test stands before the filter check so
            // that a canvas counts here whether or not it is a hit filter.
            if (IsA(component, TorvicClassOf<Canvas>()) && static_cast<Canvas*>(component)->get_overrideSorting())
                keepClimbing = false;
            if (!torvic_class_is_assignable_from(filterClass, component->klass))
                continue;
            if (IsA(component, TorvicClassOf<CanvasGroup>()))
            {
                // Once a group has asked to ignore its parents, later groups are passed over.
                // Filters of other kinds are still asked.
                if (ignoreParentGroups)
                    continue;
                // Only the flag for later groups changes here; this group itself still has its say
                // in the check below. For example, a group on the button that ignores parents is
                // asked, while a group on the panel above it is not.
                ignoreParentGroups = static_cast<CanvasGroup*>(component)->get_ignoreParentGroups();
            }
            if (!TorvicCallVirtual<&ICanvasHitFilter::IsHitValid>(reinterpret_cast<ICanvasHitFilter*>(component),
                                                                  screenPoint, raycastCamera))
            {
                // The early exit has to return the pooled list as well, just as the normal end
                // does.
                Components::Release(list);
                return false;
            }
        }
        current = keepClimbing ? current->get_parent() : nullptr;
    }
    Components::Release(list);
    return true;
}

// Forwards to the five-argument overload through the virtual call, with the RGB channels switched
// on, so overriding that overload is enough to catch both.
void Graphic::FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
{
    using FiveArguments = void (Graphic::*)(Color, float, bool, bool, bool);
    TorvicCallVirtual<static_cast<FiveArguments>(&Graphic::FadeColor)>(this, target, duration, ignoreTimeScale,
                                                                       useAlpha, true);
}

// Starts a tween from the renderer's present colour to the target. m_Color stays as it is and no
// mark is made, so a fade causes no rebuild.
void Graphic::FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (VorunEngine::Object::op_Equality(renderer, nullptr) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    // Compares all four channels, whichever of them are to fade. When the target is already
    // showing, a tween still running is cancelled, as it would otherwise carry the colour away
    // again.
    if (current.r == target.r && current.g == target.g && current.b == target.b && current.a == target.a)
    {
        colorTweenDriver->CancelTween();
        return;
    }
    ColorTween tween{};
    tween.set_from(current);
    tween.set_to(target);
    tween.set_length(duration);
    tween.set_useRealTime(ignoreTimeScale);
    // Both switches off has already returned above, so the last branch can only mean alpha alone.
    // For example, useRGB true with useAlpha false gives RGB.
    tween.set_channels(useRGB && useAlpha ? ColorTweenChannels::All
                       : useRGB           ? ColorTweenChannels::RGB
                                          : ColorTweenChannels::Alpha);
    auto* callback = reinterpret_cast<Events::ListenerDelegateOf<Color>*>(
        torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<Color>>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // ApplyFadeColor is an instance method, so the delegate needs this graphic as its target.
    callback->m_target = this;
    callback->method = TorvicMethodOf<&Graphic::ApplyFadeColor>();
    tween.AddListener(callback);
    colorTweenDriver->BeginTween(tween);
}

void Graphic::ApplyFadeColor(Color value) { get_canvasRenderer()->SetColor(value); }

// An alpha of 0.5 becomes the target (0, 0, 0, 0.5) with RGB switched off, so the three zeros are
// only filler and the fade is limited to the alpha channel.
void Graphic::FadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    using FiveArguments = void (Graphic::*)(Color, float, bool, bool, bool);
    TorvicCallVirtual<static_cast<FiveArguments>(&Graphic::FadeColor)>(this, ColorWithAlpha(alpha), duration,
                                                                       ignoreTimeScale, true, false);
}

// The canvas is tested for life first, since the calls after it need one. World-space canvases and
// a scale factor of 0 count as not pixel perfect, and PixelAdjustedRect and PixelAdjustPoint then
// return their values unadjusted.
bool Graphic::CanvasIsPixelPerfect()
{
    Canvas* canvas = get_canvas();
    return VorunEngine::Object::op_Implicit(canvas) && canvas->get_renderMode() != kWorldSpace &&
           canvas->get_scaleFactor() != 0.0f && canvas->get_pixelPerfect();
}

Rect Graphic::PixelAdjustedRect()
{
    if (!CanvasIsPixelPerfect())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), get_canvas());
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    if (!CanvasIsPixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), get_canvas());
}

// Takes the first enabled canvas that the parent search lists and ignores the rest; an empty list
// gives null.
void Graphic::FindCanvas()
{
    using Canvases = PooledLists<Canvas*>;
    System::Collections::Generic::List<Canvas*>* list = Canvases::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, list);
    if (list->get_Count() == 0)
        m_Canvas = nullptr;
    else
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (list->get_Item(i)->get_isActiveAndEnabled())
            {
                m_Canvas = list->get_Item(i);
                break;
            }
    Canvases::Release(list);
}

void Graphic::OnEnable()
{
    // The canvas must be known before the next line, which registers the graphic under it.
    FindCanvas();
    CanvasGraphicTable::AddGraphic(m_Canvas, this);
    // get_mainTexture returns this static without fetching it, so it has to be filled before the
    // first ApplyMaterial.
    if (!VorunEngine::Object::op_Implicit(s_SharedWhiteTexture))
        s_SharedWhiteTexture = Texture2D::get_whiteTexture();
    TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

void Graphic::OnDisable()
{
    // Uses the remembered canvas, not a fresh search, because the entry was made under that one.
    CanvasGraphicTable::RemoveGraphic(m_Canvas, this);
    CanvasRebuildRegistry::DequeueRebuild(reinterpret_cast<IRebuildTarget*>(this));
    if (VorunEngine::Object::op_Implicit(get_canvasRenderer()))
        get_canvasRenderer()->Clear();
    // Calls the layout pass directly, since MarkLayoutDirty does nothing for a graphic that is no
    // longer active. The layout listeners are not told on this path.
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // During a layout pass the new size comes from the layout at work, so only the geometry is
    // marked; marking the layout again would ask for another pass over its own result.
    const bool inLayoutPass = CanvasRebuildRegistry::InLayoutPass();
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    if (!inLayoutPass)
        TorvicCallVirtual<&Graphic::MarkLayoutDirty>(this);
}

// Runs while the old parent is still in place, the last moment at which m_Canvas and the layout
// root are the ones being left. OnTransformParentChanged then does the joining side.
void Graphic::OnBeforeTransformParentChanged()
{
    CanvasGraphicTable::RemoveGraphic(m_Canvas, this);
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // Cleared before the activity check, so an inactive graphic does not hold on to the canvas it
    // has left; OnEnable searches again.
    m_Canvas = nullptr;
    if (!ActiveNow(this))
        return;
    FindCanvas();
    CanvasGraphicTable::AddGraphic(m_Canvas, this);
    TorvicCallVirtual<&Graphic::MarkAllDirty>(this);
}

void Graphic::OnCanvasHierarchyChanged()
{
    // Kept aside because the search below overwrites m_Canvas, while the table entry still stands
    // under the old canvas.
    Canvas* remembered = m_Canvas;
    m_Canvas = nullptr;
    if (!ActiveNow(this))
        return;
    FindCanvas();
    // The same canvas was found again, so the existing table entry is still right and stays
    // untouched.
    if (VorunEngine::Object::op_Equality(remembered, m_Canvas))
        return;
    CanvasGraphicTable::RemoveGraphic(remembered, this);
    if (ActiveNow(this))
        CanvasGraphicTable::AddGraphic(m_Canvas, this);
}

using FadeFour = void (Graphic::*)(Color, float, bool, bool);
using FadeFive = void (Graphic::*)(Color, float, bool, bool, bool);

// Describes the class to the runtime. Overloaded methods need the static_cast to say which one is
// meant, as both are registered under the same name. The cached components, dirty flags, listeners
// and tween driver are marked as not serialized, since they are rebuilt or added at run time; the
// material, colour and raycast switch are saved.
TORVIC_CLASS(kUIAssembly, Graphic, UIEvents::UIComponentBase, "VorunEngine.UI", "Graphic",
             kUIClass | kTorvicTypeAbstract)
{
    Attribute<ComponentDependencyAttribute>(
        [](ComponentDependencyAttribute* attribute)
        { attribute->ConstructWithTwo(TypeOf<CanvasRenderer>(), TypeOf<RectTransform>()); });
    Implements<IRebuildTarget>();
    // Data saved under the name m_Mat still loads into this field. The 5 is the length of that
    // name, so the two change together.
    Field("m_Material", &Graphic::m_Material, kTorvicFieldFamily)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(torvic_string_new_utf8("m_Mat", 5)); });
    Field("m_Color", &Graphic::m_Color, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_AcceptsRaycasts", &Graphic::m_AcceptsRaycasts, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_RectTransform", &Graphic::m_RectTransform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_CanvasRenderer", &Graphic::m_CanvasRenderer, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Canvas", &Graphic::m_Canvas, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("geometryDirty", &Graphic::geometryDirty, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("materialDirty", &Graphic::materialDirty, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("layoutDirtyListeners", &Graphic::layoutDirtyListeners, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("geometryDirtyListeners", &Graphic::geometryDirtyListeners, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("materialDirtyListeners", &Graphic::materialDirtyListeners, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("colorTweenDriver", &Graphic::colorTweenDriver, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_PopulatesMeshDirectly", &Graphic::m_PopulatesMeshDirectly,
          kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("sharedDefaultMaterial", &Graphic::s_SharedDefaultMaterial, kTorvicFieldFamily);
    StaticField("sharedWhiteTexture", &Graphic::s_SharedWhiteTexture, kTorvicFieldFamily);
    StaticField("sharedWorkMesh", &Graphic::s_SharedWorkMesh, kTorvicFieldPrivate);
    StaticField("sharedVertexHelper", &Graphic::s_SharedVertexHelper, kTorvicFieldPrivate);
    StaticConstructor<&Graphic::StaticConstruct>();
    Constructor<&Graphic::Construct>();
    Method<&Graphic::get_sharedDefaultMaterial>("get_sharedDefaultMaterial");
    Method<&Graphic::get_sharedWorkMesh>("get_sharedWorkMesh", kTorvicMethodPrivate);
    Virtual<&Graphic::get_color>("get_color");
    Virtual<&Graphic::set_color>("set_color");
    Virtual<&Graphic::get_acceptsRaycasts>("get_acceptsRaycasts");
    Virtual<&Graphic::set_acceptsRaycasts>("set_acceptsRaycasts");
    Method<&Graphic::get_populatesMeshDirectly>("get_populatesMeshDirectly");
    Method<&Graphic::set_populatesMeshDirectly>("set_populatesMeshDirectly");
    Method<&Graphic::get_rectTransform>("get_rectTransform");
    Method<&Graphic::get_canvasRenderer>("get_canvasRenderer");
    Method<&Graphic::get_canvas>("get_canvas");
    Method<&Graphic::get_depth>("get_depth");
    Virtual<&Graphic::MarkAllDirty>("MarkAllDirty");
    Virtual<&Graphic::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&Graphic::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&Graphic::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&Graphic::OnCullingChanged>("OnCullingChanged");
    Virtual<&Graphic::get_defaultMaterial>("get_defaultMaterial");
    Virtual<&Graphic::get_material>("get_material");
    Virtual<&Graphic::set_material>("set_material");
    Virtual<&Graphic::get_renderMaterial>("get_renderMaterial");
    Virtual<&Graphic::get_mainTexture>("get_mainTexture");
    Virtual<&Graphic::HandleCullChange>("HandleCullChange");
    Virtual<&Graphic::Rebuild>("Rebuild");
    Virtual<&Graphic::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&Graphic::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&Graphic::get_transform>("get_transform");
    Virtual<&Graphic::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
    Virtual<&Graphic::RebuildGeometry>("RebuildGeometry", kTorvicMethodFamily);
    Virtual<&Graphic::OnFillVertexList>("OnFillVertexList", kTorvicMethodFamily | kTorvicMethodFinal)
        .Attribute<System::ObsoleteAttribute>(System::ObsoleteAttribute::Notice{"Use OnPopulateMesh instead.", true});
    Virtual<static_cast<PopulateMesh>(&Graphic::OnPopulateMesh)>("OnPopulateMesh", kTorvicMethodFamily)
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"Use OnPopulateMesh(VertexHelper vh) instead."});
    Virtual<static_cast<PopulateVertices>(&Graphic::OnPopulateMesh)>("OnPopulateMesh", kTorvicMethodFamily);
    Virtual<&Graphic::SizeToContent>("SizeToContent");
    Virtual<&Graphic::HitTest>("HitTest");
    Virtual<static_cast<FadeFour>(&Graphic::FadeColor)>("FadeColor");
    Virtual<static_cast<FadeFive>(&Graphic::FadeColor)>("FadeColor");
    Virtual<&Graphic::FadeAlpha>("FadeAlpha");
    Method<&Graphic::ColorWithAlpha>("ColorWithAlpha", kTorvicMethodPrivate);
    Method<&Graphic::AddLayoutDirtyListener>("AddLayoutDirtyListener");
    Method<&Graphic::RemoveLayoutDirtyListener>("RemoveLayoutDirtyListener");
    Method<&Graphic::AddGeometryDirtyListener>("AddGeometryDirtyListener");
    Method<&Graphic::RemoveGeometryDirtyListener>("RemoveGeometryDirtyListener");
    Method<&Graphic::AddMaterialDirtyListener>("AddMaterialDirtyListener");
    Method<&Graphic::RemoveMaterialDirtyListener>("RemoveMaterialDirtyListener");
    Method<&Graphic::PixelAdjustedRect>("PixelAdjustedRect");
    Method<&Graphic::PixelAdjustPoint>("PixelAdjustPoint");
    Method<&Graphic::FindCanvas>("FindCanvas", kTorvicMethodPrivate);
    Method<&Graphic::CanvasIsPixelPerfect>("CanvasIsPixelPerfect", kTorvicMethodPrivate);
    Method<&Graphic::BuildMeshWithVertexHelper>("BuildMeshWithVertexHelper", kTorvicMethodPrivate);
    Method<&Graphic::BuildMeshDirectly>("BuildMeshDirectly", kTorvicMethodPrivate);
    Method<&Graphic::ApplyFadeColor>("ApplyFadeColor", kTorvicMethodPrivate);
    Virtual<&Graphic::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Graphic::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Graphic::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Virtual<&Graphic::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kTorvicMethodFamily);
    Virtual<&Graphic::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&Graphic::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Virtual<&Graphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
