/*
 * Holds the UI elements waiting for a layout or graphic rebuild in two queues and works both off
 * in one run when the canvases are about to render. The first get_instance call builds the queues
 * and subscribes RunPendingRebuilds, so no run takes place before someone has used the registry. A
 * run drops destroyed entries, sorts and walks the layout queue, culls the clippers, then walks
 * the graphic queue. Each pass sets its own flag, and the add and remove methods consult these
 * flags. Managed exceptions from elements are caught one call at a time, so the walks reach their
 * end and the flags are cleared.
 */
#include "Managed/UI/UICanvasRebuildRegistry.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIClipperSet.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicString.h"

#include <string>
#include <string_view>

namespace Managed::VorunEngine::UI
{
namespace
{
// Widens each char by itself, which is right for ASCII alone; the message parts passed in here are
// ASCII literals.
std::u16string Utf16(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// "<before><the element's text><after>", logged as an error.
void LogRefusal(IRebuildTarget* element, std::string_view before, std::string_view after)
{
    std::u16string text = Utf16(before);
    // A null ToString result is passed over, so the message is still logged, without a name.
    if (TorvicString* name = TorvicCallVirtual<&System::Object::ToString>(element))
        text.append(name->chars, name->chars + name->length);
    text += Utf16(after);
    Debug::LogError(
        reinterpret_cast<System::Object*>(torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()))));
}

// Shared by both removal methods, hence the wording "a rebuild queue" that names neither.
void LogRemovalRefusal(IRebuildTarget* element)
{
    LogRefusal(element, "Cannot take ", " out of a rebuild queue while that queue's pass runs.");
}

void LogCaught(const TorvicManagedException& e, Object* context)
{
    Debug::LogException(reinterpret_cast<System::Exception*>(e.GetObject()), context);
}

// Stage by stage over the queue, reading its count afresh so that elements queued on the way
// are reached in the same walk.
void WalkStages(CanvasRebuildRegistry::Queue* queue, RebuildStage first, RebuildStage last)
{
    // The stage is the outer loop: every element finishes stage 0 before one starts stage 1. An
    // element appended during stage 1 is met in stage 1 and 2 and gets no stage 0.
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            IRebuildTarget* element = queue->get_Item(i);
            // Tested again at every stage, because an earlier Rebuild in the same walk may have
            // destroyed the element. It is skipped but stays in the queue.
            if (!CanvasRebuildRegistry::IsEntryValid(element))
                continue;
            // The try block wraps a single call, so a failing element loses neither its later
            // stages nor its neighbours' turns.
            try
            {
                TorvicCallVirtual<&IRebuildTarget::Rebuild>(element, static_cast<RebuildStage>(stage));
            }
            catch (const TorvicManagedException& e)
            {
                LogCaught(e, TorvicCallVirtual<&IRebuildTarget::get_transform>(element));
            }
        }
    }
}

// Runs one completion callback and logs what it throws. The log gets no context object:
// DropInvalid also comes here with destroyed elements, whose transform is not asked for.
template <auto Callback> void Complete(IRebuildTarget* element)
{
    try
    {
        TorvicCallVirtual<Callback>(element);
    }
    catch (const TorvicManagedException& e)
    {
        LogCaught(e, nullptr);
    }
}

// Makes no validity test, unlike WalkStages: an element whose native object went away during the
// walk is still told that its pass is over.
template <auto Callback> void CompleteAll(CanvasRebuildRegistry::Queue* queue)
{
    for (int32_t i = 0; i < queue->get_Count(); ++i)
        Complete<Callback>(queue->get_Item(i));
}

// Asks the element's own IsDestroyed, not IsEntryValid, and hands each destroyed one its
// completion callback.
template <auto Callback> void DropInvalid(CanvasRebuildRegistry::Queue* queue)
{
    // Backwards: a removal moves the last entry into the gap.
    for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
    {
        IRebuildTarget* element = queue->get_Item(i);
        // A null entry has no object to call back, so it is just removed.
        if (element == nullptr)
        {
            queue->RemoveAt(i);
            continue;
        }
        if (TorvicCallVirtual<&IRebuildTarget::IsDestroyed>(element))
        {
            // The entry leaves the queue before its callback runs, so the callback finds the
            // element no longer queued.
            queue->RemoveAt(i);
            Complete<Callback>(element);
        }
    }
}
} // namespace

// Runs as the class's static constructor. The comparison is made once and reused by each sort; it
// gets a method but no target, as CompareByAncestorCount is static.
void CanvasRebuildRegistry::InitializeStatics()
{
    auto* comparison = reinterpret_cast<System::Comparison_1*>(
        torvic_object_new(System::TorvicDelegateClassOver<System::Comparison_1, IRebuildTarget*>()));
    comparison->method = TorvicMethodOf<&CanvasRebuildRegistry::CompareByAncestorCount>();
    ancestorComparison = comparison;
}

void CanvasRebuildRegistry::Construct()
{
    // Both queues must exist before the handler is added at the end, because RunPendingRebuilds
    // uses them without a null check.
    layoutQueue = Queue::New();
    graphicQueue = Queue::New();
    auto* handler = reinterpret_cast<CanvasPreRenderCanvasesHandler*>(
        torvic_object_new(TorvicClassOf<CanvasPreRenderCanvasesHandler>()));
    handler->m_target = this;
    handler->method = TorvicMethodOf<&CanvasRebuildRegistry::RunPendingRebuilds>();
    Canvas::add_preRenderCanvases(handler);
}

CanvasRebuildRegistry* CanvasRebuildRegistry::get_instance()
{
    if (s_Instance == nullptr)
    {
        // Makes sure the class initialiser has set ancestorComparison before an instance can run
        // and sort with it.
        torvic_class_init(TorvicClassOf<CanvasRebuildRegistry>());
        auto* registry =
            reinterpret_cast<CanvasRebuildRegistry*>(torvic_object_new(TorvicClassOf<CanvasRebuildRegistry>()));
        if (registry == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        registry->Construct();
        // Stored only after Construct has returned, so a throw in there leaves s_Instance null and
        // the next call tries again.
        s_Instance = registry;
    }
    return s_Instance;
}

// The two removals check separate flags. During the layout pass the first is refused with an error
// while the second still goes through.
void CanvasRebuildRegistry::DequeueRebuild(IRebuildTarget* element)
{
    CanvasRebuildRegistry* registry = get_instance();
    registry->RemoveFromLayoutQueue(element);
    registry->RemoveFromGraphicQueue(element);
}

bool CanvasRebuildRegistry::AddToGraphicQueue(IRebuildTarget* element)
{
    // A graphic added now would join the walk in progress, so it is turned away. The layout queue
    // has no such check.
    if (graphicPassActive)
    {
        LogRefusal(element, "Cannot queue ", " for a graphic rebuild while the graphic pass runs.");
        return false;
    }
    return graphicQueue->AddIfAbsent(element);
}

void CanvasRebuildRegistry::RemoveFromLayoutQueue(IRebuildTarget* element)
{
    if (layoutPassActive)
    {
        LogRemovalRefusal(element);
        return;
    }
    // Called before the removal and whether or not the element was queued, so dequeuing an unknown
    // element still triggers the callback.
    TorvicCallVirtual<&IRebuildTarget::OnLayoutRebuilt>(element);
    layoutQueue->Remove(element);
}

void CanvasRebuildRegistry::RemoveFromGraphicQueue(IRebuildTarget* element)
{
    if (graphicPassActive)
    {
        LogRemovalRefusal(element);
        return;
    }
    TorvicCallVirtual<&IRebuildTarget::OnGraphicRebuilt>(element);
    graphicQueue->Remove(element);
}

// The order of steps matters: layout settles sizes first, clipping follows, graphics come last.
void CanvasRebuildRegistry::RunPendingRebuilds()
{
    UISystemProfilerApi::BeginSample(UISystemProfilerApiSampleType::Layout);
    // Comes before the sort, which calls get_transform on the entries and so must not meet null or
    // destroyed ones.
    DropInvalidEntries();

    layoutPassActive = true;
    // Sorted once per run. Elements added during the walk stay where the queue puts them, whatever
    // their depth.
    layoutQueue->Sort(ancestorComparison);
    WalkStages(layoutQueue, RebuildStage::BeforeLayout, RebuildStage::AfterLayout);
    CompleteAll<&IRebuildTarget::OnLayoutRebuilt>(layoutQueue);
    layoutQueue->Clear();
    // Cleared before culling, so from here on layout removals are accepted again.
    layoutPassActive = false;

    // Neither flag is set here, so a graphic that a clipper queues is accepted and rebuilt in this
    // same run.
    ClipperSet::CullAll();

    graphicPassActive = true;
    WalkStages(graphicQueue, RebuildStage::BeforeRender, RebuildStage::LateBeforeRender);
    CompleteAll<&IRebuildTarget::OnGraphicRebuilt>(graphicQueue);
    graphicQueue->Clear();
    graphicPassActive = false;
    UISystemProfilerApi::EndSample(UISystemProfilerApiSampleType::Layout);
}

void CanvasRebuildRegistry::DropInvalidEntries()
{
    DropInvalid<&IRebuildTarget::OnLayoutRebuilt>(layoutQueue);
    DropInvalid<&IRebuildTarget::OnGraphicRebuilt>(graphicQueue);
}

bool CanvasRebuildRegistry::IsEntryValid(IRebuildTarget* element)
{
    if (element == nullptr)
        return false;
    // Only elements derived from the engine's Object have a native side to test; the cast is valid
    // just for those.
    if (torvic_class_is_subclass_of(element->klass, TorvicClassOf<VorunEngine::Object>(), false))
        return VorunEngine::Object::op_Implicit(reinterpret_cast<VorunEngine::Object*>(element));
    return true;
}

int32_t CanvasRebuildRegistry::CountAncestors(Transform* transform)
{
    // The engine's equality also treats a destroyed transform as null, which then counts as having
    // no ancestors.
    if (VorunEngine::Object::op_Equality(transform, nullptr))
        return 0;
    int32_t count = 0;
    for (Transform* parent = transform->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasRebuildRegistry::CompareByAncestorCount(IRebuildTarget* a, IRebuildTarget* b)
{
    // Negative puts a first: a root with 0 ancestors against a grandchild with 2 gives -2. Counts
    // are never negative, so the difference cannot overflow.
    return CountAncestors(TorvicCallVirtual<&IRebuildTarget::get_transform>(a)) -
           CountAncestors(TorvicCallVirtual<&IRebuildTarget::get_transform>(b));
}

TORVIC_CLASS(kUIAssembly, CanvasRebuildRegistry, System::Object, "VorunEngine.UI", "CanvasRebuildRegistry", kUIClass)
{
    Field("layoutPassActive", &CanvasRebuildRegistry::layoutPassActive, kTorvicFieldPrivate);
    Field("graphicPassActive", &CanvasRebuildRegistry::graphicPassActive, kTorvicFieldPrivate);
    Field("layoutQueue", &CanvasRebuildRegistry::layoutQueue, kTorvicFieldPrivate);
    Field("graphicQueue", &CanvasRebuildRegistry::graphicQueue, kTorvicFieldPrivate);
    StaticField("s_Instance", &CanvasRebuildRegistry::s_Instance, kTorvicFieldPrivate);
    StaticField("ancestorComparison", &CanvasRebuildRegistry::ancestorComparison, kTorvicFieldPrivate);
    // Ties InitializeStatics to class initialisation, which get_instance triggers before it makes
    // the object.
    StaticConstructor<&CanvasRebuildRegistry::InitializeStatics>();
    Constructor<&CanvasRebuildRegistry::Construct>();
    Method<&CanvasRebuildRegistry::get_instance>("get_instance");
    Method<&CanvasRebuildRegistry::QueueLayoutRebuild>("QueueLayoutRebuild");
    Method<&CanvasRebuildRegistry::TryQueueLayoutRebuild>("TryQueueLayoutRebuild");
    Method<&CanvasRebuildRegistry::QueueGraphicRebuild>("QueueGraphicRebuild");
    Method<&CanvasRebuildRegistry::TryQueueGraphicRebuild>("TryQueueGraphicRebuild");
    Method<&CanvasRebuildRegistry::DequeueRebuild>("DequeueRebuild");
    Method<&CanvasRebuildRegistry::InLayoutPass>("InLayoutPass");
    Method<&CanvasRebuildRegistry::InGraphicPass>("InGraphicPass");
    Method<&CanvasRebuildRegistry::AddToLayoutQueue>("AddToLayoutQueue", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::AddToGraphicQueue>("AddToGraphicQueue", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::RemoveFromLayoutQueue>("RemoveFromLayoutQueue", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::RemoveFromGraphicQueue>("RemoveFromGraphicQueue", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::RunPendingRebuilds>("RunPendingRebuilds", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::DropInvalidEntries>("DropInvalidEntries", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::IsEntryValid>("IsEntryValid", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::CountAncestors>("CountAncestors", kTorvicMethodPrivate);
    Method<&CanvasRebuildRegistry::CompareByAncestorCount>("CompareByAncestorCount", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
