// The hits the tracker sends by itself: screen views on scene changes, exception hits for logged
// errors, session hits on pause, resume and quit, and the campaign values of a link.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Platform/Torvic/TorvicException.h"

#include <string>
#include <vector>

namespace Managed
{
namespace
{
constexpr char kLinkLine[] = "Tracker campaign link: ";
constexpr char kQueryLine[] = "Tracker campaign query at: ";
constexpr char kPieceLine[] = "Tracker campaign value: ";
constexpr char kLinkFailed[] = "Tracker campaign link not tracked:";
// Keys are compared whole and with case, so "Campaign=x" matches none of these and the pair is
// ignored.
constexpr char kNameKey[] = "campaign";
constexpr char kSourceKey[] = "source";
constexpr char kMediumKey[] = "medium";
constexpr char kKeywordKey[] = "keyword";
constexpr char kContentKey[] = "content";
constexpr char kClickIdKey[] = "clickid";

void PlainLog(const std::string& text) { VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text))); }

// A scene without a name reads as empty text, so callers can compare and convert the result
// without a null test.
std::string ActiveSceneName()
{
    TorvicString* name = VorunEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return name != nullptr ? TorvicStringToUtf8(name) : std::string();
}

// Empty parts are kept and the result has at least one part: "a&&b" gives "a", "", "b", and empty
// text gives one empty part. Index 0 therefore exists for any input, while index 1 needs a
// separator in the text.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (const char c : text)
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    return parts;
}

// The part at the index, or System.IndexOutOfRangeException as an array read past its end.
const std::string& PartAt(const std::vector<std::string>& parts, size_t index)
{
    // This is how a piece without '=' ends the campaign link: "source" splits into one part,
    // reading index 1 throws, and the handler in TrackCampaignUrl logs it.
    if (index >= parts.size())
        TorvicThrow(TorvicClassOf<System::IndexOutOfRangeException>(), nullptr);
    return parts[index];
}

// The position of the link's first question mark in its UTF-16 units, -1 when it has none.
int32_t QuestionMarkIndex(TorvicString* link)
{
    // Counts UTF-16 units, while the search in TrackCampaignUrl counts UTF-8 bytes, so the two
    // positions differ once non-ASCII text stands before the mark. This one goes to the log and
    // must not be used to cut the UTF-8 text.
    for (int32_t i = 0; link != nullptr && i < link->length; ++i)
        if (link->chars[i] == u'?')
            return i;
    return -1;
}

// The virtual call picks up a message overridden by the exception's own class; a null message
// becomes empty text.
std::string MessageOf(const TorvicManagedException& e)
{
    auto* exception = reinterpret_cast<System::Exception*>(e.GetObject());
    TorvicString* message = TorvicCallVirtual<&System::Exception::get_Message>(exception);
    return message != nullptr ? TorvicStringToUtf8(message) : std::string();
}
} // namespace

// Null parts count as empty. With the default settings "Level1" becomes "Scene Level1".
TorvicString* AnalyticsTracker::AutomaticScreenName(TorvicString* sceneName)
{
    AnalyticsTrackerSettings* settings = AnalyticsTrackerSettings::get_Instance();
    const auto text = [](TorvicString* value) { return value != nullptr ? TorvicStringToUtf8(value) : std::string(); };
    return ScriptText(text(settings->screenNamePrefix) + text(sceneName) + text(settings->screenNameSuffix));
}

// Compares bare scene names, since lastScreen holds the name without prefix and suffix. Going from
// "Menu" to "Level1" sends a hit; loading "Level1" again sends none.
void AnalyticsTracker::TrackSceneChange()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    if (!AnalyticsTrackerSettings::get_Instance()->trackScreens)
        return;
    const std::string scene = ActiveSceneName();
    if (lastScreen != nullptr && TorvicStringToUtf8(lastScreen) == scene)
        return;
    lastScreen = ScriptText(scene);
    get_Builder()->TrackScreenView(AutomaticScreenName(lastScreen));
}

void AnalyticsTracker::HandleLog(TorvicString* message, TorvicString* stackTrace, VorunEngine::LogType type)
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    const VorunEngine::LogType logType = type;
    // The flag is tested first, so a nested entry returns before it touches the settings or the
    // builder. Handled, it would call Begin on the one shared builder between the outer hit's
    // setters.
    if (handlingLog || !AnalyticsTrackerSettings::get_Instance()->trackExceptions ||
        (logType != VorunEngine::LogType::Error && logType != VorunEngine::LogType::Exception))
        return;
    // The destructor clears the flag on a throw as well; left set, it would silence every later
    // error.
    struct Scope
    {
        Scope() { handlingLog = true; }
        ~Scope() { handlingLog = false; }
    } scope;
    // The flag is already set here, so errors logged while get_Builder starts a tracker are not
    // tracked either.
    HitBuilder* hits = get_Builder();
    hits->Begin(HitKind::Exception);
    hits->SetExceptionDescription(message);
    // The bare scene name is sent, without the settings' prefix and suffix. The stack trace
    // travels in the page title below.
    hits->SetScreenName(ScriptText(ActiveSceneName()));
    hits->SetPageTitle(stackTrace);
    hits->SetExceptionFatal(false);
    hits->Send();
}

// Pausing ends the session and resuming starts one; both travel on a screen view hit for which no
// screen name is set here.
void AnalyticsTracker::OnApplicationPause(bool paused)
{
    if (!AnalyticsTrackerSettings::get_Instance()->trackPauseSessions)
        return;
    HitBuilder* hits = get_Builder();
    hits->Begin(HitKind::ScreenView);
    if (paused)
        hits->EndSessionFragment();
    else
        hits->StartSessionFragment();
    hits->Send();
}

void AnalyticsTracker::OnApplicationQuit()
{
    if (!AnalyticsTrackerSettings::get_Instance()->endSessionOnQuit)
        return;
    HitBuilder* hits = get_Builder();
    hits->Begin(HitKind::ScreenView);
    hits->EndSessionFragment();
    hits->Send();
}

void AnalyticsTracker::TrackCampaignUrl(TorvicString* link)
{
    try
    {
        const std::string text = link != nullptr ? TorvicStringToUtf8(link) : std::string();
        PlainLog(kLinkLine + text);
        const size_t question = text.find('?');
        PlainLog(kQueryLine + std::to_string(QuestionMarkIndex(link)));
        // Text without a question mark is taken as a bare query, so "source=mail" works by itself.
        const std::string query = question == std::string::npos ? text : text.substr(question + 1);
        HitBuilder* hits = get_Builder();
        hits->Begin(HitKind::ScreenView);
        hits->SetScreenName(AutomaticScreenName(lastScreen));
        for (const std::string& piece : Split(query, '&'))
        {
            // A doubled or trailing '&' leaves an empty piece, which has no index 1 and would
            // otherwise throw below.
            if (piece.empty())
                continue;
            PlainLog(kPieceLine + piece);
            const std::vector<std::string> parts = Split(piece, '=');
            const std::string& key = PartAt(parts, 0);
            const std::string& value = PartAt(parts, 1);
            // "source=" does split into two parts, so it gets here and is skipped, leaving the
            // tracker's earlier source in place.
            if (key.empty() || value.empty())
                continue;
            TorvicString* managed = ScriptText(value);
            if (key == kNameKey)
            {
                hits->SetCampaignName(managed);
                campaignName = managed;
            }
            else if (key == kSourceKey)
            {
                hits->SetCampaignSource(managed);
                campaignSource = managed;
            }
            else if (key == kMediumKey)
                hits->SetCampaignMedium(managed);
            else if (key == kKeywordKey)
                for (const std::string& word : Split(value, '+'))
                    hits->AddCampaignKeyword(ScriptText(word));
            else if (key == kContentKey)
            {
                hits->SetCampaignContent(managed);
                campaignContent = managed;
            }
            else if (key == kClickIdKey)
                hits->SetClickId(managed);
        }
        // Reached when every piece was read; a throw above skips the send, though tracker fields
        // set by earlier pieces keep their new values.
        hits->Send();
    }
    catch (const TorvicManagedException& e)
    {
        PlainLog(kLinkFailed);
        PlainLog(MessageOf(e));
    }
}
} // namespace Managed
