/*
 * Runs one GameKit store through the managed Game Center platform and checks that its callbacks
 * are answered in the right number. The runtime, window and recording device start with the first
 * input and are kept; each input then resets the platform, signs in, issues its loads and reports
 * and asks for the leaderboard screen. Answers arrive through Frames, which must pump until quiet
 * before g_Flags and g_Arrays are compared with the numbers asked. ForgetInput comes last, so that
 * nothing made for one store reaches the next.
 */
#include "Fuzz/GameKitStoreBridgeFuzz.h"

#include "Fuzz/FuzzCheck.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/gamecenter/GameCenterPlatform.h"
#include "Managed/EngineApi/gamecenter/SocialPlatformsData.h"
#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/ShellClock.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIViewController.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstring>
#include <vector>

namespace Managed::FuzzGameKitStore
{
// How often each kind of callback was answered for the current input.
int32_t g_Flags = 0;
int32_t g_Arrays = 0;

// Target of the callback delegates. It ignores what it is handed and only counts, in globals, so
// each Callback call can use a fresh Listener.
struct Listener : System::Object
{
    void OnFlag(bool) { ++g_Flags; }
    void OnArray(System::Object*) { ++g_Arrays; }
};
TORVIC_CLASS("FuzzGameKitStore.dll", Listener, System::Object, "Fuzz", "Listener", kTorvicTypePublic)
{
    Method<&Listener::OnFlag>("OnFlag");
    Method<&Listener::OnArray>("OnArray");
}
} // namespace Managed::FuzzGameKitStore

namespace
{
using namespace Managed::VorunEngine::SocialPlatforms;
using Managed::FuzzGameKitStore::g_Arrays;
using Managed::FuzzGameKitStore::g_Flags;
using Managed::FuzzGameKitStore::Listener;
using Managed::VorunEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// Builds the delegate by filling in its target and method directly. The argument class must match
// F's parameter, bool for OnFlag and Object for OnArray, because the delegate's type and its
// method are set separately and nothing here compares them.
template <auto F> Managed::System::Action_1* Callback(TorvicClass* argument)
{
    auto* callback = reinterpret_cast<Managed::System::Delegate*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<Managed::System::Action_1>(), &argument, 1)));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Listener>()));
    callback->method = TorvicMethodOf<F>();
    return static_cast<Managed::System::Action_1*>(callback);
}
Managed::System::Action_1* FlagCallback() { return Callback<&Listener::OnFlag>(TorvicClassOf<bool>()); }
Managed::System::Action_1* ArrayCallback()
{
    return Callback<&Listener::OnArray>(TorvicClassOf<Managed::System::Object>());
}
TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// The runtime, the object model with textures, the recording device and a window with a root
// view controller; never torn down, as the process ends after the last input.
struct PlatformState
{
    ScopedMainRecordingDevice* device = nullptr;
    UIWindow* window = nullptr;
    UIViewController* root = nullptr;
    // Focus changes in the order they were reported: {false, true} is the focus taken once and
    // given back once.
    std::vector<bool> focus;

    PlatformState()
    {
        RuntimeInitialize();
        SetConsoleCallback(&SwallowConsole);
        // Creates the root domain, which must be there before the next line attaches this thread
        // to it.
        torvic_init("TORVIC Root Domain", "unused_application_configuration");
        ScriptingThreadAttach(ScriptingDomainGet());
        DeclareMissingCoreModuleClasses();
        GetCoreScriptingClasses();
        InitCoreScriptingClasses();
        // The module's registration links its internal calls in, which the registration then finds.
        RegisterGameCenterModule();
        RegisterAllInternalCalls();
        // The managed side's own engine calls that this program does not link.
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<const void*>(+[](int32_t, TorvicString*, void*) {}));
        // Reports success to the managed texture without making a native one.
        torvic_add_internal_call(
            "VorunEngine.Texture2D::Internal_CreateImpl",
            reinterpret_cast<const void*>(+[](void*, int32_t, int32_t, int32_t, bool, bool, void*) { return true; }));
        InitializeObjectModel(&RegisterTextureClasses);
        SetScriptingClassForNativeTypeLookup(
            [](const RuntimeType* type) -> ScriptingClassPtr
            { return type == Texture2D::GetClassType() ? TorvicClassOf<Managed::VorunEngine::Texture2D>() : nullptr; });
        device = new ScopedMainRecordingDevice();
        ::GameCenter::GcLocalUser::SetFocusFunction([this](bool focused) { focus.push_back(focused); });
        torvic_class_init(TorvicClassOf<GameCenterPlatform>());
        window = new UIWindow();
        root = new UIViewController();
        window->SetScreen(&UIScreen::MainScreen());
        window->SetRootViewController(root);
        window->MakeKeyAndVisible();
    }
};

PlatformState& State()
{
    // Never deleted, and it must not move: the focus function set in the constructor holds its
    // address.
    static PlatformState* s_State = new PlatformState();
    return *s_State;
}

// GameKit's work, the main run loop's blocks and one queued delivery a frame, until quiet.
void Frames()
{
    for (;;)
    {
        GameKit::WaitUntilIdle();
        const size_t blocks = DispatchQueue::RunMainQueue();
        bool pending = false;
        {
            // Locked only for the look at the queue, not while deliveries run and may queue more.
            Mutex::AutoLock lock(::GameCenter::s_PendingCallbacksMutex);
            pending = !::GameCenter::s_PendingCallbacks.empty();
        }
        // A pass that ran blocks goes round again even with no callback pending, since a block may
        // have started new GameKit work.
        if (!pending && blocks == 0)
            return;
        ExecuteGameCenterCallbacks();
    }
}

// The event file's lines through an application on a scripted clock.
void RunEvents(const char* text)
{
    struct QuietDelegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override { return true; }
    };
    std::vector<ShellEvent> events;
    std::string error;
    FUZZ_CHECK(ParseShellEvents(text, events, error));
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    QuietDelegate delegate;
    FUZZ_CHECK(application.Run(delegate) == 0);
}

// The textures the deliveries made, and the module's and GameKit's state, go with the input.
void ForgetInput()
{
    ::GameCenter::ResetScreensForTests();
    UIApplication::SetGameKitEventHandler(nullptr);
    // Delivers what is still under way before the resets below drop the state it would use.
    Frames();
    GameKit::ResetForTests();
    ::GameCenter::ResetGameKitForTests();
    {
        Mutex::AutoLock lock(::GameCenter::s_PendingCallbacksMutex);
        ::GameCenter::s_PendingCallbacks.clear();
    }
    DispatchQueue::RunMainQueue();
    ::GameCenter::GcLocalUser::ResetForTests();
    // Disposed while the list can still be reached; StaticConstruct then sets the class's static
    // state up afresh.
    for (int32_t i = 0; i < GameCenterPlatform::s_Leaderboards->_size; ++i)
        GameCenterPlatform::s_Leaderboards->get_Item(i)->Dispose();
    GameCenterPlatform::StaticConstruct();
    dynamic_array<Object*> textures(kMemTempAlloc);
    // Collected first and destroyed after, so the search does not run over objects that are going
    // away. It asks for Texture2D only, which makes the cast below valid.
    Object::FindObjectsOfType(Texture2D::GetClassType(), textures, false);
    for (Object* texture : textures)
    {
        static_cast<Texture2D*>(texture)->CleanupOnMainThread();
        DestroySingleObject(texture);
    }
}
} // namespace

void FuzzGameKitStoreThroughThePlatform(const std::string& path, const GameKitStore& store)
{
    // Must come first: the first call starts the runtime that everything below needs.
    PlatformState& state = State();
    // A store's image order of more than one holds photo completions back until that many loads
    // wait, and the callbacks after them with them: then a callback answers at most once.
    const bool photosHeld = store.Data().imageOrder.size() > 1;
    // With six callbacks asked for, held photos let a count of four pass, while otherwise only six
    // does; a seventh fails either way.
    const auto answered = [photosHeld](int32_t count, int32_t asked)
    { return photosHeld ? count <= asked : count == asked; };
    GameKit::ResetForTests();
    ::GameCenter::ResetGameKitForTests();
    // Set after the resets and before the first platform call, so the sign-in runs against this
    // store.
    SetGameKitStorePath(path);
    GameCenterPlatform::StaticConstruct();
    auto* platform = reinterpret_cast<GameCenterPlatform*>(torvic_object_new(TorvicClassOf<GameCenterPlatform>()));
    // The same object seen through its interface: sign-in goes through virtual dispatch, and the
    // cast in that call picks the Authenticate overload that takes an Action_1.
    auto* backend = reinterpret_cast<ISocialBackend*>(platform);
    g_Flags = 0;
    g_Arrays = 0;
    state.focus.clear();

    // Sign-in answers once, whether the screen was shown and answered or the player was signed in.
    TorvicCallVirtual<static_cast<void (ISocialBackend::*)(ILocalPlayer*, Managed::System::Action_1*)>(
        &ISocialBackend::Authenticate)>(backend, nullptr, FlagCallback());
    Frames();
    // A presented screen means sign-in waits for the player, so no answer may have come yet.
    // Without one, the Frames above must already have delivered it.
    if (state.root->GetPresentedViewController() != nullptr)
    {
        FUZZ_CHECK(g_Flags == 0);
        GKLocalPlayer::localPlayer()->SignIn();
        Frames();
    }
    FUZZ_CHECK(answered(g_Flags, 1));
    FUZZ_CHECK(state.root->GetPresentedViewController() == nullptr);
    // Either no focus change at all, or taken and given back once; a lone false would mean the
    // focus was never returned.
    FUZZ_CHECK(state.focus.empty() || state.focus == (std::vector<bool>{false, true}));

    // Every load and report answers its callback once; the counts run on from the sign-in's.
    platform->LoadAchievementDescriptions(ArrayCallback());
    platform->LoadAchievements(ArrayCallback());
    // The id fuzz need not be in the store; the callback must be answered all the same.
    platform->ReportProgress(Text("fuzz"), 42.0, FlagCallback());
    if (!store.Data().achievements.empty())
        platform->ReportProgress(Text(store.Data().achievements.front().identifier), 100.0, FlagCallback());
    platform->LoadFriends(platform->get_localUser(), FlagCallback());
    std::vector<std::string> ids;
    for (const GameKitPlayerRecord& player : store.Data().players)
        ids.push_back(player.playerID);
    // Keeps the array non-empty for a store without players and asks for an id that need not
    // exist.
    ids.push_back("fuzz");
    auto* userIDs =
        reinterpret_cast<TorvicArrayOf<TorvicString*>*>(torvic_array_new(TorvicClassOf<TorvicString>(), ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        TorvicArrayAt(userIDs, static_cast<int64_t>(i)) = Text(ids[i]);
    platform->LoadUsers(userIDs, ArrayCallback());
    // The score is 2^32, one more than an unsigned 32-bit value holds.
    platform->ReportScore(4294967296, Text("fuzz"), FlagCallback());
    // Each board is loaded twice, by object with a flag callback and by id with an array callback,
    // so it adds one to both counts.
    for (const auto& board : store.Data().leaderboards)
    {
        auto* leaderboard = reinterpret_cast<Leaderboard*>(platform->CreateLeaderboard());
        leaderboard->set_id(Text(board.identifier));
        platform->LoadScores(reinterpret_cast<IScoreBoard*>(leaderboard), FlagCallback());
        platform->LoadScores(Text(board.identifier), ArrayCallback());
    }
    GameCenterPlatform::ResetAllAchievements(FlagCallback());
    // One for the sign-in; four for the fuzz progress, the friends, the score and the reset; one
    // for the first achievement, if any; one per board. With an achievement and two boards that is
    // 8. A new flag callback above must be added here.
    const int32_t flagsAsked =
        1 + 4 + (store.Data().achievements.empty() ? 0 : 1) + static_cast<int32_t>(store.Data().leaderboards.size());
    // Descriptions, achievements and users, then one per board: two boards make 5.
    const int32_t arraysAsked = 3 + static_cast<int32_t>(store.Data().leaderboards.size());
    Frames();
    FUZZ_CHECK(answered(g_Flags, flagsAsked));
    FUZZ_CHECK(answered(g_Arrays, arraysAsked));

    // The leaderboard screen takes the focus; closing it gives the focus back once.
    state.focus.clear();
    platform->ShowLeaderboardUI();
    Frames();
    if (state.root->GetPresentedViewController() != nullptr)
    {
        FUZZ_CHECK(state.focus == std::vector<bool>{false});
        // The second dismiss comes after the first has closed the screen and must not give the
        // focus back again.
        RunEvents("0.1 gamekit-dismiss\n0.2 gamekit-dismiss\n1 terminate\n");
        Frames();
        FUZZ_CHECK(state.focus == (std::vector<bool>{false, true}));
    }
    ForgetInput();
}
