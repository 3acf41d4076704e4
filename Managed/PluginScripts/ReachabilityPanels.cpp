#include "Managed/PluginScripts/ReachabilityPanels.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginScriptsOrigin.h"
#include "Managed/PluginScripts/PluginScriptsRoutines.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <string>

namespace Managed
{
namespace
{
using Status = ReachabilityVerifier::Status;
using Method = ReachabilityVerifier::CheckMethod;

constexpr VorunEngine::Color kHeading{0.9f, 0.95f, 1.0f, 1.0f};
constexpr VorunEngine::Color kCaption{0.7f, 0.8f, 0.9f, 1.0f};
constexpr VorunEngine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

constexpr char kSeparator[] = "\n";
constexpr char kStatusChanged[] = "Status: ";
constexpr char kRequestFailed[] = "Error: ";
constexpr char kRefusedMarker[] = "refused";
constexpr char kServerHint[] = "Hint: is the test server running?";
constexpr char kStatusCaption[] = "Status:";

constexpr char kDemoHeading[] = "Reachability demo";
constexpr char kDemoStarted[] = "Demo panel started";
constexpr char kDemoMethod[] = "Method: ";
constexpr char kDemoUrl[] = "Custom URL: ";
constexpr char kDemoExpected[] = "Expected data: ";
constexpr char kDemoCheckSet[] = "The panel checks custom responses";
constexpr char kPlaceholderMarker[] = "example.";
constexpr char kPlaceholderWarning[] = "The custom URL is a placeholder";
constexpr char kNoExpectedData[] = "No expected data to check against";
constexpr char kCheckResult[] = "Custom check ";
constexpr char kCheckExpected[] = " expecting '";
constexpr char kCheckResponse[] = "' in '";

constexpr char kTestHeading[] = "Reachability test";
constexpr char kTestSubheading[] = "Choose a check method";
constexpr char kNoVerifier[] = "ReachabilityTestPanel: the scene has no ReachabilityVerifier";
constexpr char kTestStarted[] = "Test panel started";
constexpr char kTestMethod[] = "Check method ";
constexpr char kTestMethodEnd[] = " selected";
constexpr char kMethodReplaced[] = "The platform default became ";
constexpr char kCustomChosen[] = "Custom check of the custom URL";
constexpr char kWithCacheBuster[] = "with a cache buster:";
constexpr char kWithoutCacheBuster[] = "without a cache buster:";
constexpr char kForceButton[] = "Force re-verification";
constexpr char kDownloadCaption[] = "Test download";
constexpr char kDownloadButton[] = "Download";
constexpr char kDownloadPath[] = "/download";
constexpr char kDownloadFailed[] = "Download failed: ";
constexpr char kDownloadDone[] = "Download finished";
constexpr char kDownloadProgress[] = "Downloading: ";
constexpr char kDownloadPercent[] = "%";

constexpr char kWaitStatus[] = "Wait demo status: ";
constexpr char kWaitVerified[] = "Wait demo: verified";

constexpr char kLinkCaption[] = "More about the verifier";
constexpr char kLinkLabel[] = "Read:";
constexpr char kLinkAddress[] = "http://127.0.0.1:8780/about";

std::string PanelUtf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : std::string(); }
System::Object* AsObject(TorvicString* text) { return reinterpret_cast<System::Object*>(text); }
TorvicString* Joined(const std::string& a, TorvicString* b) { return ScriptText(a + PanelUtf8(b)); }

template <auto Handler, class Self> ReachabilityVerifier::StatusChangedHandler* StatusHandlerOf(Self* self)
{
    auto* handler = NewScriptObject<ReachabilityVerifier::StatusChangedHandler>();
    handler->method = TorvicMethodOf<Handler>();
    handler->m_target = reinterpret_cast<System::Object*>(self);
    return handler;
}

// The two panels' common answer to a status: the status, a failed request's error and a hint.
template <class LogLine> void NoteStatus(ReachabilityVerifier* verifier, Status value, LogLine log)
{
    log(Joined(kStatusChanged, ScriptEnumName(value)));
    if (value != Status::RequestFailed)
        return;
    log(Joined(kRequestFailed, verifier->lastError));
    if (PanelUtf8(verifier->lastError).find(kRefusedMarker) != std::string::npos)
        log(ScriptText(kServerHint));
}

void StatusRow(ReachabilityVerifier* verifier)
{
    VorunEngine::GUILayout::BeginHorizontal(nullptr);
    VorunEngine::GUI::set_color(kCaption);
    VorunEngine::GUILayout::Label(ScriptText(kStatusCaption), nullptr);
    VorunEngine::GUI::set_color(kWhite);
    VorunEngine::GUILayout::Label(ScriptEnumName(verifier->status), nullptr);
    VorunEngine::GUILayout::EndHorizontal();
}

VorunEngine::Vector2 LogView(VorunEngine::Vector2 position, TorvicString* text)
{
    const VorunEngine::Vector2 scrolled = VorunEngine::GUILayout::BeginScrollView(position, nullptr);
    VorunEngine::GUILayout::Label(text, nullptr);
    VorunEngine::GUILayout::EndScrollView();
    return scrolled;
}

TorvicString* Appended(TorvicString* log, TorvicString* message)
{
    return ScriptText(PanelUtf8(log) + PanelUtf8(message) + kSeparator);
}
} // namespace

void ReachabilityDemoPanel::Start()
{
    verifier = GetComponent<ReachabilityVerifier>();
    if (verifier == nullptr)
        TorvicRaiseNullReference();
    auto* check = NewScriptObject<ReachabilityVerifier::CustomResponseCheck>();
    check->method = TorvicMethodOf<&ReachabilityDemoPanel::CheckResponse>();
    check->m_target = reinterpret_cast<System::Object*>(this);
    verifier->customResponseCheck = check;
    verifier->add_statusChanged(StatusHandlerOf<&ReachabilityDemoPanel::OnStatusChanged>(this));
    Log(ScriptText(kDemoStarted), false);
    Log(Joined(kDemoMethod, ScriptEnumName(verifier->checkMethod)), false);
    Log(Joined(kDemoUrl, verifier->customUrl), false);
    Log(Joined(kDemoExpected, verifier->customExpectedData), false);
    if (verifier->customResponseCheck != nullptr)
        Log(ScriptText(kDemoCheckSet), false);
    if (PanelUtf8(verifier->customUrl).find(kPlaceholderMarker) != std::string::npos)
        Log(ScriptText(kPlaceholderWarning), true);
}

void ReachabilityDemoPanel::OnGUI()
{
    VorunEngine::GUI::set_color(kHeading);
    VorunEngine::GUILayout::Label(ScriptText(kDemoHeading), nullptr);
    if (verifier == nullptr)
        return;
    StatusRow(verifier);
    scrollPosition = LogView(scrollPosition, logText);
}

void ReachabilityDemoPanel::Log(TorvicString* message, bool error)
{
    logText = Appended(logText, message);
    if (error)
        VorunEngine::Debug::LogError(AsObject(message), this);
    else
        VorunEngine::Debug::Log(AsObject(message), this);
}

void ReachabilityDemoPanel::OnStatusChanged(Status value)
{
    NoteStatus(verifier, value, [this](TorvicString* line) { Log(line, false); });
}

bool ReachabilityDemoPanel::CheckResponse(VorunEngine::WWW* request, TorvicString* expected)
{
    if (expected == nullptr || expected->length == 0)
    {
        Log(ScriptText(kNoExpectedData), false);
        return false;
    }
    if (request == nullptr)
        TorvicRaiseNullReference();
    const std::string response = PanelUtf8(request->get_text());
    const std::string wanted = PanelUtf8(expected);
    const bool verified = response.find(wanted) != std::string::npos;
    Log(ScriptText(kCheckResult + std::string(verified ? "True" : "False") + kCheckExpected + wanted + kCheckResponse +
                   response + "'"),
        false);
    return verified;
}

void ReachabilityTestPanel::Construct()
{
    logText = ScriptText("");
    testUrl = PluginScriptsOrigin::UrlFor(kDownloadPath);
    methodNames =
        System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(ReachabilityVerifier::kCheckMethodCount);
}

void ReachabilityTestPanel::Start()
{
    verifier = VorunEngine::Object::FindFirstObjectOfType<ReachabilityVerifier>();
    if (verifier == nullptr)
    {
        VorunEngine::Debug::LogError(AsObject(ScriptText(kNoVerifier)), this);
        return;
    }
    verifier->add_statusChanged(StatusHandlerOf<&ReachabilityTestPanel::OnStatusChanged>(this));
    Log(ScriptText(kTestStarted));
    Log(ScriptText(kTestMethod + PanelUtf8(ScriptEnumName(verifier->checkMethod)) + kTestMethodEnd));
    if (verifier->checkMethod == Method::PlatformDefault)
        methodNotePending = true;
    selectedMethod = static_cast<int32_t>(verifier->checkMethod);
    for (int32_t i = 0; i < ReachabilityVerifier::kCheckMethodCount; ++i)
        TorvicArrayAt(methodNames, i) = ScriptEnumName(static_cast<Method>(i));
}

void ReachabilityTestPanel::OnGUI()
{
    using VorunEngine::GUI;
    using VorunEngine::GUILayout;
    GUI::set_color(kHeading);
    if (verifier == nullptr)
    {
        GUILayout::Label(ScriptText(kTestHeading), nullptr);
        return;
    }
    if (methodNotePending && verifier->checkMethod != Method::PlatformDefault)
    {
        Log(Joined(kMethodReplaced, ScriptEnumName(verifier->checkMethod)));
        methodNotePending = false;
    }
    GUILayout::Label(ScriptText(kTestHeading), nullptr);
    GUILayout::Label(ScriptText(kTestSubheading), nullptr);
    selectedMethod = static_cast<int32_t>(verifier->checkMethod);
    const int32_t chosen = GUILayout::ButtonGrid(selectedMethod, methodNames, 2, nullptr);
    if (chosen != selectedMethod)
    {
        selectedMethod = chosen;
        verifier->checkMethod = static_cast<Method>(chosen);
        if (verifier->checkMethod == Method::Custom)
        {
            Log(ScriptText(kCustomChosen));
            Log(ScriptText(verifier->customUrlCacheBuster ? kWithCacheBuster : kWithoutCacheBuster));
            Log(verifier->customUrl);
        }
        else if (verifier->checkMethod == Method::PlatformDefault)
            methodNotePending = true;
    }
    if (GUILayout::Button(ScriptText(kForceButton), nullptr))
        verifier->SetStatus(Status::Checking);
    StatusRow(verifier);
    GUI::set_color(kCaption);
    GUILayout::Label(ScriptText(kDownloadCaption), nullptr);
    GUILayout::BeginHorizontal(nullptr);
    const bool idle = testRequest == nullptr || testRequest->get_isDone();
    if (verifier->status != Status::Verified || !idle)
        GUI::set_enabled(false);
    if (GUILayout::Button(ScriptText(kDownloadButton), nullptr))
    {
        auto* request = NewScriptObject<VorunEngine::WWW>();
        request->Construct(testUrl);
        testRequest = request;
    }
    GUI::set_enabled(testRequest == nullptr || testRequest->get_isDone());
    testUrl = GUILayout::TextField(testUrl, nullptr);
    GUI::set_enabled(true);
    GUILayout::EndHorizontal();
    std::string result;
    if (testRequest != nullptr)
    {
        const std::string error = PanelUtf8(testRequest->get_error());
        if (!error.empty())
            result = kDownloadFailed + error;
        else if (testRequest->get_isDone())
            result = kDownloadDone;
        else
            result = kDownloadProgress + std::to_string(static_cast<int32_t>(testRequest->get_progress() * 100.0f)) +
                     kDownloadPercent;
    }
    GUILayout::Label(ScriptText(result), nullptr);
    GUI::set_color(kWhite);
    scrollPosition = LogView(scrollPosition, logText);
}

void ReachabilityTestPanel::Log(TorvicString* message)
{
    logText = Appended(logText, message);
    VorunEngine::Debug::Log(AsObject(message), this);
}

void ReachabilityTestPanel::OnStatusChanged(Status value)
{
    NoteStatus(verifier, value, [this](TorvicString* line) { Log(line); });
}

void ReachabilityWaitDemo::Start()
{
    verifier = GetComponent<ReachabilityVerifier>();
    if (verifier == nullptr)
        TorvicRaiseNullReference();
    verifier->add_statusChanged(StatusHandlerOf<&ReachabilityWaitDemo::OnStatusChanged>(this));
    auto* routine = NewScriptObject<WaitRoutine>();
    routine->owner = this;
    StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

void ReachabilityWaitDemo::OnStatusChanged(Status value)
{
    VorunEngine::Debug::Log(AsObject(Joined(kWaitStatus, ScriptEnumName(value))));
}

bool ReachabilityWaitDemo::IsVerified() { return verifier != nullptr && verifier->status == Status::Verified; }

void ReachabilityWaitDemo::Reverify()
{
    if (verifier == nullptr)
        TorvicRaiseNullReference();
    verifier->ForceReverification();
}

bool ReachabilityWaitDemo::WaitRoutine::MoveNext()
{
    const int32_t step = state;
    state = -1;
    current = nullptr;
    switch (step)
    {
    case 0:
        current = reinterpret_cast<System::Object*>(NewScriptObject<VorunEngine::WaitForEndOfFrame>());
        state = 1;
        return true;
    case 1:
        current = reinterpret_cast<System::Object*>(owner->StartCoroutine(owner->verifier->WaitUntilVerified()));
        state = 2;
        return true;
    case 2: VorunEngine::Debug::Log(AsObject(ScriptText(kWaitVerified))); return false;
    default: return false;
    }
}

void ReachabilityWaitDemo::WaitRoutine::Reset() { RaiseRoutineReset(); }

void LinkBox::OnGUI()
{
    using VorunEngine::GUILayout;
    GUILayout::Label(ScriptText(kLinkCaption), nullptr);
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(ScriptText(kLinkLabel), nullptr);
    TorvicString* address = ScriptText(kLinkAddress);
    if (GUILayout::Button(address, nullptr))
        VorunEngine::Application::OpenURL(address);
    GUILayout::EndHorizontal();
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityDemoPanel, VorunEngine::MonoBehaviour, "", "ReachabilityDemoPanel",
             kTorvicTypePublic)
{
    Field("verifier", &ReachabilityDemoPanel::verifier, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("logText", &ReachabilityDemoPanel::logText, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("scrollPosition", &ReachabilityDemoPanel::scrollPosition, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&ReachabilityDemoPanel::Start>("Start", kTorvicMethodPrivate);
    Method<&ReachabilityDemoPanel::OnGUI>("OnGUI", kTorvicMethodPrivate);
    Method<&ReachabilityDemoPanel::Log>("Log", kTorvicMethodPrivate);
    Method<&ReachabilityDemoPanel::OnStatusChanged>("OnStatusChanged", kTorvicMethodPrivate);
    Method<&ReachabilityDemoPanel::CheckResponse>("CheckResponse", kTorvicMethodPrivate);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityTestPanel, VorunEngine::MonoBehaviour, "", "ReachabilityTestPanel",
             kTorvicTypePublic)
{
    constexpr uint32_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("verifier", &ReachabilityTestPanel::verifier, kState);
    Field("logText", &ReachabilityTestPanel::logText, kState);
    Field("methodNotePending", &ReachabilityTestPanel::methodNotePending, kState);
    Field("testUrl", &ReachabilityTestPanel::testUrl, kState);
    Field("testRequest", &ReachabilityTestPanel::testRequest, kState);
    Field("methodNames", &ReachabilityTestPanel::methodNames, kState);
    Field("selectedMethod", &ReachabilityTestPanel::selectedMethod, kState);
    Field("scrollPosition", &ReachabilityTestPanel::scrollPosition, kState);
    Constructor<&ReachabilityTestPanel::Construct>();
    Method<&ReachabilityTestPanel::Start>("Start", kTorvicMethodPrivate);
    Method<&ReachabilityTestPanel::OnGUI>("OnGUI", kTorvicMethodPrivate);
    Method<&ReachabilityTestPanel::Log>("Log", kTorvicMethodPrivate);
    Method<&ReachabilityTestPanel::OnStatusChanged>("OnStatusChanged", kTorvicMethodPrivate);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityWaitDemo, VorunEngine::MonoBehaviour, "", "ReachabilityWaitDemo",
             kTorvicTypePublic)
{
    Field("verifier", &ReachabilityWaitDemo::verifier, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&ReachabilityWaitDemo::Start>("Start", kTorvicMethodPrivate);
    Method<&ReachabilityWaitDemo::OnStatusChanged>("OnStatusChanged", kTorvicMethodPrivate);
    Method<&ReachabilityWaitDemo::IsVerified>("IsVerified");
    Method<&ReachabilityWaitDemo::Reverify>("Reverify");
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityWaitDemo::WaitRoutine, System::Object, "", "WaitRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    using R = ReachabilityWaitDemo::WaitRoutine;
    DescribeRoutine<R, ReachabilityWaitDemo>(*this, [](auto& c) { c.Field("owner", &R::owner, kTorvicFieldPrivate); });
}

TORVIC_CLASS(kPluginScriptsAssembly, LinkBox, VorunEngine::MonoBehaviour, "", "LinkBox", kTorvicTypePublic)
{
    Method<&LinkBox::OnGUI>("OnGUI", kTorvicMethodPrivate);
}
} // namespace Managed
