#include "Samples/Demo/Scripts/SceneUtilityBehaviours.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/CentreHitPlacer.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/GuidedStepItems.h"

#include <cstring>

namespace Managed::Demo
{
using VorunEngine::AR::ScriptText;

void SiblingDisabler::Start()
{
    if (auto* sibling = GetComponent<FaceCamera>(); VorunEngine::Object::op_Implicit(sibling))
        sibling->set_enabled(false);
}

void KeepAcrossScenes::Awake() { VorunEngine::Object::DontDestroyOnLoad(get_gameObject()); }

void ImageSequenceTrigger::Trigger() { VorunEngine::AR::NotNull(TimedSequenceItem::Instance)->PlayImageSequence(); }

void StartupSceneGuard::Run()
{
    using VorunEngine::SceneManagement::SceneManager;
    VorunEngine::Debug::Log(
        reinterpret_cast<System::Object*>(ScriptText("StartupSceneGuard: checking the entry scene")));
    VorunEngine::SceneManagement::Scene active = SceneManager::GetActiveScene();
    TorvicString* name = active.get_name();
    const size_t length = std::strlen(kEntrySceneName);
    bool isEntry = name != nullptr && static_cast<size_t>(name->length) == length;
    for (size_t i = 0; isEntry && i < length; ++i)
        isEntry = name->chars[i] == static_cast<char16_t>(kEntrySceneName[i]);
    if (isEntry)
        return;
    SceneManager::UnloadScene(name);
    SceneManager::LoadScene(ScriptText(kEntrySceneName), VorunEngine::SceneManagement::LoadSceneMode::Single);
}

TORVIC_CLASS(kDemoScriptAssembly, SiblingDisabler, VorunEngine::MonoBehaviour, "Demo", "SiblingDisabler",
             kTorvicTypePublic)
{
    Method<&SiblingDisabler::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, KeepAcrossScenes, VorunEngine::MonoBehaviour, "Demo", "KeepAcrossScenes",
             kTorvicTypePublic)
{
    Method<&KeepAcrossScenes::Awake>("Awake", kTorvicMethodPrivate);
    Method<&KeepAcrossScenes::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, ImageSequenceTrigger, VorunEngine::MonoBehaviour, "Demo", "ImageSequenceTrigger",
             kTorvicTypePublic)
{
    Method<&ImageSequenceTrigger::Trigger>("Trigger");
}

TORVIC_CLASS(kDemoScriptAssembly, StartupSceneGuard, System::Object, "Demo", "StartupSceneGuard",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&StartupSceneGuard::Run>("Run");
}
} // namespace Managed::Demo
