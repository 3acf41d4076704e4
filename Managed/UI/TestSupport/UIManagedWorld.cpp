/*
 * Brings up the engine state that managed UI code runs on, then produces and destroys objects
 * inside it. Starting builds in layers, from the job system and object model through the script
 * manager to the behaviour and delayed-call managers, and stopping takes them down in reverse,
 * with the two file-level pointers carrying the managers between the calls. UIObjectMaker works
 * only between those calls: its production methods funnel into ProduceOf, which records an
 * instance ID for the destructor to clean up by. A maker must therefore be gone before the world
 * stops.
 */
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <utility>

// Needs the script manager's class registered in the object model first, since the manager is
// produced as an ordinary object; StartManagedUIWorld does that before calling here.
MonoManager* CreateUIScriptManager()
{
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return nullptr;
    // Looked up before it is created, so a repeated call in one process keeps the image it already
    // has.
    if (torvic_image_loaded("VorunEngine.dll") == nullptr)
        torvic_image_create("VorunEngine.dll");
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString("VorunEngine.UIModule.dll"), EngineString("VorunEngine.UI.dll"),
                                       EngineString("VorunEngine.PhysicsModule.dll")};
    dynamic_array<int32_t> types;
    // One entry for each name above, in the same order: VorunEngine.dll and VorunEngine.UI.dll get
    // 0, the other three get 2. An assembly added to one list needs its entry in the other.
    for (int32_t type : {0, 2, 2, 0, 2})
        types.push_back(type);
    manager->SetAssemblies(std::move(names), std::move(types));
    manager->OnCreatedOrLoaded(0);
    return manager;
}

namespace
{
MonoManager* g_Manager = nullptr;
DelayedCallManager* g_Delayed = nullptr;

// Goes through the current script manager on each lookup, so it is installed only once that
// manager exists and removed before it is destroyed.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type) { return GetMonoManager().GetScriptingClassForType(type); }

// The sprite's stored fields the maker sets, read through the sprite's own transfer.
struct StoredSpriteFields
{
    // The order matters: ReadSpriteFields fills this struct by position.
    Rectf rect;
    Vector4f border;
    float pixelsToUnits;
    static const char* GetTypeString() { return "Sprite"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Rect", rect);
        transfer.Transfer("m_Border", border);
        transfer.Transfer("m_PixelsToUnits", pixelsToUnits);
    }
};
} // namespace

bool StartManagedUIWorld(ExtraClassRegistration extraClasses)
{
    // Static so that the captureless lambda below can read it. The assignment is separate because
    // a static's initializer runs only once, while the argument can differ on a later call.
    static ExtraClassRegistration s_ExtraClasses = nullptr;
    s_ExtraClasses = extraClasses;
    // The transform-change systems collect on job threads.
    InitializeJobSystem();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterUICanvasClasses(registry);
            RegisterMeshClass(registry);
            RegisterTextureClasses(registry);
            RegisterMaterialClasses(registry);
            RegisterShaderClasses(registry);
            RegisterSpriteClass(registry);
            RegisterMonoBehaviourClass(registry);
            RegisterScriptManagerClasses(registry);
            if (s_ExtraClasses != nullptr)
                s_ExtraClasses(registry);
        });
    UpdateScreenSizeAndOrientation(800, 400, kLandscapeLeft);
    StartScriptingDomainForTests();
    RegisterAllInternalCalls();
    g_Manager = CreateUIScriptManager();
    if (g_Manager == nullptr)
        return false;
    SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
    CreateBehaviourManagers();
    g_Delayed = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassType(),
                                                                 DelayedCallManager::GetClassType(), 0, kMemBaseObject,
                                                                 kCreateObjectDefault));
    SetManagerPtrInContext(kDelayedCallManager, g_Delayed);
    return true;
}

void StopManagedUIWorld()
{
    // Cleared before the object is destroyed, so nothing finds a dead manager through the context.
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    DestroySingleObject(g_Delayed);
    DestroyBehaviourManagers();
    SetScriptingClassForNativeTypeLookup(nullptr);
    DestroySingleObject(g_Manager);
    g_Delayed = nullptr;
    g_Manager = nullptr;
    CleanupObjectModel();
    ShutdownJobSystem();
}

UIObjectMaker::~UIObjectMaker()
{
    // Off first, so behaviours leave the registries they joined when enabled.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        // IDs are looked up again instead of keeping pointers, because an object may already have
        // been destroyed; such an entry gives null and is skipped.
        Object* object = LookUpRegistered(*it);
        if (object != nullptr && object->Is(GameObject::GetClassType()))
            static_cast<GameObject*>(object)->SetActive(false);
    }
    // A second pass, so every game object made is inactive before the first destruction. For a
    // node with one script the record is game object, rect transform, behaviour, and they go in
    // the opposite order.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        if (Object* object = LookUpRegistered(*it))
            DestroySingleObject(object);
    // What the destroyed objects left queued (an element whose start-up stopped early never
    // dequeues itself) would go with the next canvas render; none runs between makers.
    if (Managed::VorunEngine::UI::CanvasRebuildRegistry* registry =
            Managed::VorunEngine::UI::CanvasRebuildRegistry::s_Instance)
        registry->DropInvalidEntries();
}

Object* UIObjectMaker::ProduceOf(const RuntimeType* type)
{
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    m_Made.push_back(object->GetInstanceID());
    return object;
}

UI::Canvas& UIObjectMaker::OverlayCanvas(GameObject& node)
{
    UI::Canvas& canvas = Produce<UI::Canvas>();
    canvas.SetFieldsForEditing(UI::Canvas::kScreenSpaceOverlay, 100.0f, false, false, 0.0f);
    AddComponent(node, canvas);
    return canvas;
}

GameObject& UIObjectMaker::Node(const char* name, GameObject* parent)
{
    GameObject& node = Produce<GameObject>();
    node.SetName(name);
    // The node is activated only at the end, once it has its rect transform and its parent.
    // Without a parent it stays a root.
    node.OnCreatedOrLoaded(0);
    RectTransform& rect = Produce<RectTransform>();
    AddComponent(node, rect);
    if (parent != nullptr)
        rect.SetParent(parent->QueryTransform());
    node.Activate();
    return node;
}

void* UIObjectMaker::Script(GameObject& node, TorvicClass* klass)
{
    MonoBehaviour& behaviour = Produce<MonoBehaviour>();
    // Assigned before the behaviour is added, because a node from Node is already active and the
    // behaviour must know its class when it joins.
    behaviour.AssignScriptClass(klass);
    AddComponent(node, behaviour);
    return behaviour.GetInstance();
}

// Makes a round trip through memory: the fields are written as a stream with a matching type tree,
// and the sprite's own transfer reads them back by name.
bool ReadSpriteFields(Sprite& sprite, InstanceID texture, const UISpriteFields& fields)
{
    StoredSpriteFields stored{fields.rect, fields.border, fields.pixelsPerUnit};
    const auto root = [&sprite](auto& transfer) { TransferObjectRoot(sprite, transfer); };
    // Starts as true, so a read that never reports its result counts as failed.
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), root, 0,
                                    &failed);
    // Set directly instead of through the stream, and also after a failed read; the result speaks
    // only for the transfer.
    SpriteRenderData& data = sprite.GetWritableRenderData();
    data.texture = texture;
    data.textureRect = fields.textureRect;
    data.textureRectOffset = fields.textureRectOffset;
    return !failed;
}

Managed::VorunEngine::Sprite* UIObjectMaker::Sprite(const UISpriteFields& fields, int32_t textureWidth,
                                                    int32_t textureHeight, bool repeatingTexture)
{
    Texture2D& texture = Produce<Texture2D>();
    texture.InitTexture(textureWidth, textureHeight, kTexFormatRGBA32, 0);
    // 0 repeats and 1 clamps.
    texture.SetWrapMode(repeatingTexture ? 0 : 1);
    ::Sprite& sprite = Produce<::Sprite>();
    // Nothing leaks on this path: the texture and sprite are already recorded and go with the
    // maker.
    if (!ReadSpriteFields(sprite, texture.GetInstanceID(), fields))
        return nullptr;
    // The native sprite still belongs to the maker, so the wrapper is of use only during the
    // maker's lifetime.
    return reinterpret_cast<Managed::VorunEngine::Sprite*>(ScriptingWrapperForObject(&sprite));
}
