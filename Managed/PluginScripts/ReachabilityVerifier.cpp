#include "Managed/PluginScripts/ReachabilityVerifier.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginScriptsOrigin.h"
#include "Managed/PluginScripts/PluginScriptsRoutines.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>
#include <string_view>

namespace Managed
{
namespace
{
using Status = ReachabilityVerifier::Status;
using CheckMethod = ReachabilityVerifier::CheckMethod;
using VorunEngine::WWW;

// The test URLs' paths under the assembly's origin, by method (empty for the methods without a
// fixed URL), and what each answer is known to hold.
constexpr const char* kTestPaths[] = {
    "", "/reach/status", "/reach/empty", "/reach/prefix", "/reach/marker", "/reach/offset", "", "", "/reach/fallback",
};
constexpr char kRandomPathBase[] = "/reach/random/";
constexpr char kCacheBusterQuery[] = "?nocache=";
constexpr char kStatusLineKey[] = "STATUS";
constexpr char kStatusHeaderName[] = "Status";
constexpr char16_t kExpectedStatus[] = u"200 OK";
constexpr char16_t kExpectedPrefix[] = u"reachable";
constexpr char16_t kOffsetText[] = u"verified";
constexpr int32_t kOffsetIndex = 109;
constexpr char16_t kMarkerA[] = u"reachability-ok";
constexpr char16_t kMarkerB[] = u"network-verified";
constexpr int32_t kMarkerWindow = 500;
constexpr char kDefaultCustomExpected[] = "ok";
constexpr char kMissingCustomUrl[] =
    "ReachabilityVerifier: the Custom method needs a customUrl; the verifier is disabled.";
constexpr char kMonitorName[] = "Monitor";
constexpr int32_t kVerifierCacheBusterMask = 0x13377AA7;
constexpr int32_t kRandomPathLength = 17;
constexpr int32_t kRandomPathSlash = 8;

constexpr const char* kCheckMethodNames[ReachabilityVerifier::kCheckMethodCount] = {
    "Platform default", "Status line", "Empty body",         "Body prefix",     "Body marker",
    "Marker at offset", "Custom URL",  "Random path marker", "Fallback marker",
};
// Our player reports 8; the others are the desktop players and editors.
constexpr int32_t kStatusLinePlatforms[] = {8, 0, 1, 2, 7, 13};

std::u16string_view VerifierView(TorvicString* text)
{
    return text != nullptr ? std::u16string_view(text->chars, static_cast<size_t>(text->length))
                           : std::u16string_view();
}

float Now() { return VorunEngine::Time::get_realtimeSinceStartup(); }

// The first index of `marker`, or -1.
int32_t IndexOf(std::u16string_view text, std::u16string_view marker)
{
    const size_t at = text.find(marker);
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

bool MarkerWithinWindow(std::u16string_view text, std::u16string_view marker)
{
    const int32_t at = IndexOf(text, marker);
    return at >= 0 && at < kMarkerWindow;
}
} // namespace

void ReachabilityVerifier::StatusChangedHandler::Invoke(Status value) { System::TorvicInvokeDelegate(this, value); }

bool ReachabilityVerifier::CustomResponseCheck::Invoke(WWW* request, TorvicString* expected)
{
    return System::TorvicInvokeDelegate<bool>(this, request, expected);
}

void ReachabilityVerifier::InitializeStatics()
{
    instance = nullptr;
    platformList = System::Collections::Generic::TorvicNewArrayOf<int32_t>(std::size(kStatusLinePlatforms));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kStatusLinePlatforms)); ++i)
        TorvicArrayAt(platformList, i) = kStatusLinePlatforms[i];
    checkMethodNames = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(kCheckMethodCount);
    for (int32_t i = 0; i < kCheckMethodCount; ++i)
        TorvicArrayAt(checkMethodNames, i) = ScriptText(kCheckMethodNames[i]);
}

void ReachabilityVerifier::Construct()
{
    checkMethod = CheckMethod::PlatformDefault;
    customUrl = ScriptText("");
    customExpectedData = ScriptText(kDefaultCustomExpected);
    keepAcrossScenes = true;
    customUrlCacheBuster = true;
    checkPeriod = 4.0f;
    errorRetryDelay = 15.0f;
    mismatchRetryDelay = 7.0f;
    lastError = ScriptText("");
    randomUrl = ScriptText("");
}

ReachabilityVerifier* ReachabilityVerifier::get_Instance()
{
    torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
    return instance;
}

void ReachabilityVerifier::add_statusChanged(StatusChangedHandler* value)
{
    VorunEngine::CombineIntoDelegateField(statusChanged, value);
}

void ReachabilityVerifier::remove_statusChanged(StatusChangedHandler* value)
{
    VorunEngine::RemoveFromDelegateField(statusChanged, value);
}

void ReachabilityVerifier::SetStatus(Status value)
{
    const Status old = status;
    status = value;
    if (value != Status::Verified && old == Status::Verified)
        unverifiedSince = Now();
    if (StatusChangedHandler* handlers = statusChanged)
        handlers->Invoke(value);
}

float ReachabilityVerifier::GetSecondsUnverified()
{
    return status == Status::Verified ? 0.0f : Now() - unverifiedSince;
}

void ReachabilityVerifier::SetCheckPeriods(float period, float errorDelay, float mismatchDelay)
{
    checkPeriod = period;
    errorRetryDelay = errorDelay;
    mismatchRetryDelay = mismatchDelay;
}

System::Collections::IEnumerator* ReachabilityVerifier::WaitUntilVerified()
{
    auto* routine = NewScriptObject<VerifiedWait>();
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void ReachabilityVerifier::Awake()
{
    torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
    if (VorunEngine::Object::op_Implicit(instance))
    {
        VorunEngine::Object::DestroyImmediate(get_gameObject());
        return;
    }
    instance = this;
    if (keepAcrossScenes)
        VorunEngine::Object::DontDestroyOnLoad(get_gameObject());
}

bool ReachabilityVerifier::LacksCustomUrl()
{
    return checkMethod == CheckMethod::Custom && VerifierView(customUrl).empty();
}

void ReachabilityVerifier::StartMonitoring()
{
    ValidateCheckMethod();
    // A verifier that validation disabled starts nothing: it has no URL to check.
    if (!monitoring && !LacksCustomUrl())
        StartCoroutine(ScriptText(kMonitorName));
}

void ReachabilityVerifier::StopMonitoring()
{
    StopCoroutine(ScriptText(kMonitorName));
    monitoring = false;
}

void ReachabilityVerifier::ValidateCheckMethod()
{
    torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
    if (checkMethod == CheckMethod::StatusLine)
    {
        const int32_t platform = VorunEngine::Application::get_platform();
        for (int32_t i = 0; i < static_cast<int32_t>(reinterpret_cast<TorvicArray*>(platformList)->length); ++i)
            if (TorvicArrayAt(platformList, i) == platform)
                return;
        checkMethod = CheckMethod::EmptyBody;
        return;
    }
    if (checkMethod == CheckMethod::PlatformDefault)
    {
        checkMethod = CheckMethod::FallbackMarker;
        return;
    }
    if (LacksCustomUrl())
    {
        VorunEngine::Debug::LogError(reinterpret_cast<System::Object*>(ScriptText(kMissingCustomUrl)), this);
        set_enabled(false);
        if (monitoring)
            StopMonitoring();
    }
}

TorvicString* ReachabilityVerifier::GetTestUrl(CheckMethod method)
{
    switch (method)
    {
    case CheckMethod::StatusLine:
    case CheckMethod::EmptyBody:
    case CheckMethod::BodyPrefix:
    case CheckMethod::BodyMarker:
    case CheckMethod::MarkerAtOffset:
    case CheckMethod::FallbackMarker: return PluginScriptsOrigin::UrlFor(kTestPaths[static_cast<int32_t>(method)]);
    case CheckMethod::Custom:
    {
        if (!customUrlCacheBuster)
            return customUrl;
        const int32_t draw = VorunEngine::Random::Range(0, 2147483647) ^ kVerifierCacheBusterMask;
        return ScriptText(TorvicStringToUtf8(customUrl) + kCacheBusterQuery + std::to_string(draw));
    }
    case CheckMethod::RandomPathMarker:
    {
        if (!VerifierView(randomUrl).empty())
            return randomUrl;
        std::string path(kRandomPathLength, 'a');
        for (char& c : path)
            c = static_cast<char>('a' + VorunEngine::Random::Range(0, 26));
        path[kRandomPathSlash] = '/';
        randomUrl = PluginScriptsOrigin::UrlFor((kRandomPathBase + path).c_str());
        return randomUrl;
    }
    default: return ScriptText("");
    }
}

bool ReachabilityVerifier::IsResponseValid(CheckMethod method, WWW* request)
{
    if (request == nullptr || !VerifierView(request->get_error()).empty())
        return false;
    if (method < CheckMethod::StatusLine || method > CheckMethod::FallbackMarker)
        return false;
    switch (method)
    {
    case CheckMethod::StatusLine:
    {
        WWW::Headers* headers = request->get_responseHeaders();
        if (headers != nullptr && headers->get_Count() > 0)
        {
            TorvicString* value = nullptr;
            if (!headers->TryGetValue(ScriptText(kStatusLineKey), value))
                headers->TryGetValue(ScriptText(kStatusHeaderName), value);
            const std::u16string_view line = VerifierView(value);
            return !line.empty() && IndexOf(line, kExpectedStatus) >= 0;
        }
        return request->get_downloadedBytes() == 0;
    }
    case CheckMethod::EmptyBody: return request->get_downloadedBytes() == 0;
    case CheckMethod::BodyPrefix: return VerifierView(request->get_text()).starts_with(kExpectedPrefix);
    case CheckMethod::MarkerAtOffset: return IndexOf(VerifierView(request->get_text()), kOffsetText) == kOffsetIndex;
    case CheckMethod::Custom:
    {
        if (customResponseCheck != nullptr)
            return customResponseCheck->Invoke(request, customExpectedData);
        if (!VerifierView(customExpectedData).empty())
            return VerifierView(request->get_text()).starts_with(VerifierView(customExpectedData));
        TorvicArrayOf<uint8_t>* body = request->get_bytes();
        return body == nullptr || reinterpret_cast<TorvicArray*>(body)->length == 0;
    }
    default:
    {
        TorvicString* text = request->get_text();
        const std::u16string_view lower =
            text != nullptr ? VerifierView(reinterpret_cast<System::StringInstanceMethods*>(text)->ToLowerInvariant())
                            : std::u16string_view();
        return MarkerWithinWindow(lower, kMarkerA) || MarkerWithinWindow(lower, kMarkerB);
    }
    }
}

bool ReachabilityVerifier::StillWaiting(float seconds)
{
    if (waitStart == 0.0f)
        waitStart = Now();
    const float elapsed = Now() - waitStart;
    if (!(elapsed < seconds))
        waitStart = 0.0f;
    return elapsed < seconds;
}

System::Collections::IEnumerator* ReachabilityVerifier::Monitor()
{
    auto* routine = NewScriptObject<MonitorRoutine>();
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool ReachabilityVerifier::MonitorRoutine::Yield(int32_t resumePoint, System::Object* value)
{
    state = resumePoint;
    current = value;
    return true;
}

bool ReachabilityVerifier::MonitorRoutine::MoveNext()
{
    enum class Step
    {
        Top,
        ErrorWait,
        MismatchWait,
        Poll,
        Request,
        PeriodWait,
    };
    ReachabilityVerifier* v = owner;
    const int32_t resumed = state;
    state = -1;
    current = nullptr;
    Step step = Step::Top;
    switch (resumed)
    {
    case 0:
        v->monitoring = true;
        lastSeen = VorunEngine::Application::get_internetReachability();
        v->SetStatus(lastSeen != 0 ? Status::Checking : Status::NoConnection);
        v->unverifiedSince = Now();
        step = Step::Top;
        break;
    case 1: step = Step::ErrorWait; break;
    case 2: step = Step::MismatchWait; break;
    case 3:
        if (!VerifierView(request->get_error()).empty())
        {
            v->lastError = request->get_error();
            v->SetStatus(Status::RequestFailed);
            step = Step::Top;
        }
        else if (!v->IsResponseValid(method, request))
        {
            v->SetStatus(Status::UnexpectedResponse);
            step = Step::Top;
        }
        else
        {
            v->SetStatus(Status::Verified);
            step = Step::PeriodWait;
        }
        break;
    case 4: step = Step::PeriodWait; break;
    default: return false;
    }
    for (;;)
    {
        switch (step)
        {
        case Step::Top:
            if (!v->monitoring)
            {
                v->monitoring = false;
                v->SetStatus(Status::Checking);
                return false;
            }
            step = v->status == Status::RequestFailed        ? Step::ErrorWait
                   : v->status == Status::UnexpectedResponse ? Step::MismatchWait
                                                             : Step::Poll;
            break;
        case Step::ErrorWait:
        case Step::MismatchWait:
        {
            const bool error = step == Step::ErrorWait;
            if (v->StillWaiting(error ? v->errorRetryDelay : v->mismatchRetryDelay) && v->status != Status::Checking)
                return Yield(error ? 1 : 2, nullptr);
            v->SetStatus(Status::Checking);
            step = Step::Poll;
            break;
        }
        case Step::Poll:
            reachability = VorunEngine::Application::get_internetReachability();
            if (reachability != lastSeen)
            {
                v->SetStatus(reachability != 0 ? Status::Checking : Status::NoConnection);
                lastSeen = VorunEngine::Application::get_internetReachability();
            }
            step = v->status == Status::Checking ? Step::Request : Step::PeriodWait;
            break;
        case Step::Request:
            v->ValidateCheckMethod();
            // Validation that disabled the verifier stopped this coroutine: no request to make.
            if (v->LacksCustomUrl())
                return false;
            method = v->checkMethod;
            url = v->GetTestUrl(method);
            request = NewScriptObject<WWW>();
            request->Construct(url);
            return Yield(3, reinterpret_cast<System::Object*>(request));
        case Step::PeriodWait:
            if (v->StillWaiting(v->checkPeriod) && v->status != Status::Checking)
                return Yield(4, nullptr);
            step = Step::Top;
            break;
        }
    }
}

void ReachabilityVerifier::MonitorRoutine::Reset()
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr);
}

bool ReachabilityVerifier::VerifiedWait::MoveNext()
{
    if (state < 0)
        return false;
    if (state == 0 && owner->status != Status::Verified)
        owner->SetStatus(Status::Checking);
    current = nullptr;
    if (owner->status == Status::Verified)
    {
        state = -1;
        return false;
    }
    state = 1;
    return true;
}

void ReachabilityVerifier::VerifiedWait::Reset()
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr);
}

namespace
{
constexpr uint32_t kNestedSealed = kTorvicTypeNestedPublic | kTorvicTypeSealed;
constexpr uint32_t kNestedPrivate = kTorvicTypeNestedPrivate | kTorvicTypeSealed;
constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;

} // namespace

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier, VorunEngine::MonoBehaviour, "", "ReachabilityVerifier",
             kTorvicTypePublic)
{
    Field("checkMethod", &ReachabilityVerifier::checkMethod);
    Field("customUrl", &ReachabilityVerifier::customUrl);
    Field("customExpectedData", &ReachabilityVerifier::customExpectedData);
    Field("keepAcrossScenes", &ReachabilityVerifier::keepAcrossScenes);
    Field("customUrlCacheBuster", &ReachabilityVerifier::customUrlCacheBuster);
    Field("checkPeriod", &ReachabilityVerifier::checkPeriod);
    Field("errorRetryDelay", &ReachabilityVerifier::errorRetryDelay);
    Field("mismatchRetryDelay", &ReachabilityVerifier::mismatchRetryDelay);
    Field("statusChanged", &ReachabilityVerifier::statusChanged, kTorvicFieldPrivate);
    Field("customResponseCheck", &ReachabilityVerifier::customResponseCheck);
    Field("unverifiedSince", &ReachabilityVerifier::unverifiedSince, kTorvicFieldPrivate);
    Field("status", &ReachabilityVerifier::status, kTorvicFieldPrivate);
    Field("lastError", &ReachabilityVerifier::lastError, kTorvicFieldPrivate);
    Field("monitoring", &ReachabilityVerifier::monitoring, kTorvicFieldPrivate);
    Field("randomUrl", &ReachabilityVerifier::randomUrl, kTorvicFieldPrivate);
    Field("waitStart", &ReachabilityVerifier::waitStart, kTorvicFieldPrivate);
    StaticField("instance", &ReachabilityVerifier::instance, kTorvicFieldPrivate);
    StaticField("platformList", &ReachabilityVerifier::platformList, kTorvicFieldPrivate);
    StaticField("checkMethodNames", &ReachabilityVerifier::checkMethodNames);
    StaticConstructor<&ReachabilityVerifier::InitializeStatics>();
    Constructor<&ReachabilityVerifier::Construct>();
    Method<&ReachabilityVerifier::get_Instance>("get_Instance", kAccessor);
    Method<&ReachabilityVerifier::get_status>("get_status", kAccessor);
    Method<&ReachabilityVerifier::get_lastError>("get_lastError", kAccessor);
    Method<&ReachabilityVerifier::set_lastError>("set_lastError", kAccessor);
    Method<&ReachabilityVerifier::add_statusChanged>("add_statusChanged", kAccessor);
    Method<&ReachabilityVerifier::remove_statusChanged>("remove_statusChanged", kAccessor);
    Method<&ReachabilityVerifier::SetStatus>("SetStatus");
    Method<&ReachabilityVerifier::GetSecondsUnverified>("GetSecondsUnverified");
    Method<&ReachabilityVerifier::SetCheckPeriods>("SetCheckPeriods");
    Method<&ReachabilityVerifier::ForceReverification>("ForceReverification");
    Method<&ReachabilityVerifier::WaitUntilVerified>("WaitUntilVerified");
    Method<&ReachabilityVerifier::Awake>("Awake", kTorvicMethodPrivate);
    Method<&ReachabilityVerifier::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&ReachabilityVerifier::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&ReachabilityVerifier::StartMonitoring>("StartMonitoring");
    Method<&ReachabilityVerifier::StopMonitoring>("StopMonitoring");
    Method<&ReachabilityVerifier::ValidateCheckMethod>("ValidateCheckMethod");
    Method<&ReachabilityVerifier::GetTestUrl>("GetTestUrl");
    Method<&ReachabilityVerifier::IsResponseValid>("IsResponseValid");
    Method<&ReachabilityVerifier::StillWaiting>("StillWaiting", kTorvicMethodPrivate);
    Method<&ReachabilityVerifier::Monitor>("Monitor", kTorvicMethodPrivate);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::Status, System::Enum, "", "Status", kNestedSealed)
{
    NestedIn<ReachabilityVerifier>();
    Value("NoConnection", Status::NoConnection);
    Value("Checking", Status::Checking);
    Value("RequestFailed", Status::RequestFailed);
    Value("UnexpectedResponse", Status::UnexpectedResponse);
    Value("Verified", Status::Verified);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::CheckMethod, System::Enum, "", "CheckMethod", kNestedSealed)
{
    NestedIn<ReachabilityVerifier>();
    Value("PlatformDefault", CheckMethod::PlatformDefault);
    Value("StatusLine", CheckMethod::StatusLine);
    Value("EmptyBody", CheckMethod::EmptyBody);
    Value("BodyPrefix", CheckMethod::BodyPrefix);
    Value("BodyMarker", CheckMethod::BodyMarker);
    Value("MarkerAtOffset", CheckMethod::MarkerAtOffset);
    Value("Custom", CheckMethod::Custom);
    Value("RandomPathMarker", CheckMethod::RandomPathMarker);
    Value("FallbackMarker", CheckMethod::FallbackMarker);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::StatusChangedHandler, System::MulticastDelegate, "",
             "StatusChangedHandler", kNestedSealed)
{
    NestedIn<ReachabilityVerifier>();
    Method<&ReachabilityVerifier::StatusChangedHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::CustomResponseCheck, System::MulticastDelegate, "",
             "CustomResponseCheck", kNestedSealed)
{
    NestedIn<ReachabilityVerifier>();
    Method<&ReachabilityVerifier::CustomResponseCheck::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::MonitorRoutine, System::Object, "", "MonitorRoutine",
             kNestedPrivate)
{
    using R = ReachabilityVerifier::MonitorRoutine;
    DescribeRoutine<R, ReachabilityVerifier>(*this,
                                             [](auto& c)
                                             {
                                                 c.Field("owner", &R::owner, kTorvicFieldPrivate);
                                                 c.Field("request", &R::request, kTorvicFieldPrivate);
                                                 c.Field("method", &R::method, kTorvicFieldPrivate);
                                                 c.Field("url", &R::url, kTorvicFieldPrivate);
                                                 c.Field("lastSeen", &R::lastSeen, kTorvicFieldPrivate);
                                                 c.Field("reachability", &R::reachability, kTorvicFieldPrivate);
                                             });
}

TORVIC_CLASS(kPluginScriptsAssembly, ReachabilityVerifier::VerifiedWait, System::Object, "", "VerifiedWait",
             kNestedPrivate)
{
    using R = ReachabilityVerifier::VerifiedWait;
    DescribeRoutine<R, ReachabilityVerifier>(*this, [](auto& c) { c.Field("owner", &R::owner, kTorvicFieldPrivate); });
}
} // namespace Managed
