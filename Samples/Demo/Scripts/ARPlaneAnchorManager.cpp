/*
 * Keeps one scene object for each AR plane anchor, in step with the session's events.
 * PlaneGenerator creates a PlaneAnchorManager in Start, and the manager subscribes to
 * ArSessionInterface; from then on the added, updated and removed handlers change the planes
 * dictionary, keyed by anchor identifier, and use PlaneObjectFactory to build and pose the
 * objects. Teardown runs from PlaneGenerator::OnDestroy through the manager's Destroy. The blocks
 * at the end register the types and their members under their managed names.
 */
#include "Samples/Demo/Scripts/ARPlaneAnchorManager.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Samples/Demo/Scripts/ARPlaneObjectFactory.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
void PlaneAnchorEntry::Construct(GameObject* plane, PlaneAnchorInfo latest)
{
    gameObject = plane;
    info = latest;
}

void PlaneAnchorManager::Construct()
{
    // Must exist before the subscriptions below, because every handler uses it without a null
    // check.
    planes = Planes::New();
    m_Added = HandlerOn<ARPlaneAnchorAdded, &PlaneAnchorManager::OnPlaneAdded>(this);
    m_Updated = HandlerOn<ARPlaneAnchorUpdated, &PlaneAnchorManager::OnPlaneUpdated>(this);
    m_Removed = HandlerOn<ARPlaneAnchorRemoved, &PlaneAnchorManager::OnPlaneRemoved>(this);
    ArSessionInterface::add_PlaneAnchorAddedEvent(m_Added);
    ArSessionInterface::add_PlaneAnchorUpdatedEvent(m_Updated);
    ArSessionInterface::add_PlaneAnchorRemovedEvent(m_Removed);
}

// The object is built, marked and wrapped first and the dictionary is filled last, so an entry
// found in planes always has its gameObject and info set.
void PlaneAnchorManager::OnPlaneAdded(PlaneAnchorInfo info)
{
    GameObject* plane = PlaneObjectFactory::CreatePlaneObject(info);
    plane->AddComponent<PlaneAnchorMarker>();
    auto* entry = NewObject<PlaneAnchorEntry>();
    entry->Construct(plane, info);
    planes->Add(info.identifier, entry);
}

void PlaneAnchorManager::OnPlaneUpdated(PlaneAnchorInfo info)
{
    // Anchors reported before this manager subscribed have no entry, so their updates are dropped
    // instead of reaching get_Item with a missing key.
    if (!planes->ContainsKey(info.identifier))
        return;
    PlaneAnchorEntry* entry = planes->get_Item(info.identifier);
    PlaneObjectFactory::UpdatePlaneObject(entry->gameObject, info);
    // Entries are shared by pointer, so a list obtained earlier from CurrentPlanes shows the new
    // info too.
    entry->info = info;
    planes->set_Item(info.identifier, entry);
}

void PlaneAnchorManager::OnPlaneRemoved(PlaneAnchorInfo info)
{
    if (!planes->ContainsKey(info.identifier))
        return;
    // The object is reachable only through its entry here, so it is destroyed before the key is
    // removed.
    VorunEngine::Object::Destroy(planes->get_Item(info.identifier)->gameObject);
    planes->Remove(info.identifier);
}

System::Collections::Generic::List<PlaneAnchorEntry*>* PlaneAnchorManager::CurrentPlanes()
{
    auto* list = System::Collections::Generic::List<PlaneAnchorEntry*>::New();
    // Adding or removing planes later doesn't alter this list, but its entries are the manager's
    // own objects, not copies.
    planes->ForEachEntry([list](TorvicString*, PlaneAnchorEntry* entry) { list->Add(entry); });
    return list;
}

// Leaves planes and the scene objects alone; they simply stop following the anchors.
void PlaneAnchorManager::Unsubscribe()
{
    ArSessionInterface::remove_PlaneAnchorAddedEvent(m_Added);
    ArSessionInterface::remove_PlaneAnchorUpdatedEvent(m_Updated);
    ArSessionInterface::remove_PlaneAnchorRemovedEvent(m_Removed);
}

void PlaneAnchorManager::Destroy()
{
    // Runs before Clear, which drops the entries that lead to the objects. The dictionary itself
    // stays, now empty, so CurrentPlanes still works afterwards.
    planes->ForEachEntry([](TorvicString*, PlaneAnchorEntry* entry)
                         { VorunEngine::Object::Destroy(entry->gameObject); });
    planes->Clear();
    Unsubscribe();
}

void PlaneGenerator::Start()
{
    manager = NewObject<PlaneAnchorManager>();
    manager->Construct();
    // A null planePrefab is accepted: it replaces any earlier prefab, and later planes become
    // empty objects.
    PlaneObjectFactory::SetPlanePrefab(planePrefab);
}

// The manager is set only in Start, hence the NotNull check for a component destroyed before it
// started.
void PlaneGenerator::OnDestroy() { NotNull(manager)->Destroy(); }

void PlaneGenerator::Update() { (void)NotNull(manager)->CurrentPlanes()->_size; }

TORVIC_CLASS(kDemoScriptAssembly, PlaneAnchorEntry, System::Object, "VorunEngine.AR", "PlaneAnchorEntry",
             kTorvicTypePublic)
{
    using T = PlaneAnchorEntry;
    Field("gameObject", &T::gameObject);
    Field("info", &T::info);
    Constructor<&T::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, PlaneAnchorManager, System::Object, "VorunEngine.AR", "PlaneAnchorManager",
             kTorvicTypePublic)
{
    using T = PlaneAnchorManager;
    Field("planes", &T::planes);
    Field("m_Added", &T::m_Added, kTorvicFieldPrivate);
    Field("m_Updated", &T::m_Updated, kTorvicFieldPrivate);
    Field("m_Removed", &T::m_Removed, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::OnPlaneAdded>("OnPlaneAdded", kTorvicMethodPrivate);
    Method<&T::OnPlaneUpdated>("OnPlaneUpdated", kTorvicMethodPrivate);
    Method<&T::OnPlaneRemoved>("OnPlaneRemoved", kTorvicMethodPrivate);
    Method<&T::CurrentPlanes>("CurrentPlanes");
    Method<&T::Unsubscribe>("Unsubscribe");
    Method<&T::Destroy>("Destroy");
}

TORVIC_CLASS(kDemoScriptAssembly, PlaneGenerator, MonoBehaviour, "VorunEngine.AR", "PlaneGenerator", kTorvicTypePublic)
{
    using T = PlaneGenerator;
    Field("planePrefab", &T::planePrefab);
    // Left out of serialization because Start creates a new manager at run time.
    Field("manager", &T::manager, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, PlaneAnchorMarker, MonoBehaviour, "VorunEngine.AR", "PlaneAnchorMarker",
             kTorvicTypePublic)
{
}
} // namespace Managed::VorunEngine::AR
