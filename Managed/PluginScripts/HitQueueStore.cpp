/*
 * Turns the list of stored hits into one JSON text under a single preference key and back. Save
 * builds nested lists for TrackerJson to write, and Load checks the class of each parsed value
 * before casting it. Nothing is cached between calls: Load makes new objects, and a change to them
 * lasts only once Save is called. A managed exception raised while reading is handled in Load,
 * which then gives up the whole stored text.
 */
#include "Managed/PluginScripts/HitQueueStore.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/TrackerJson.h"
#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Math/FloatConversion.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>

namespace Managed
{
namespace
{
using Values = System::Collections::Generic::List<System::Object*>;

// Hits already stored are found only under this exact key, so changing it leaves them behind.
constexpr char kQueueKey[] = "TrackerHitQueue";
// The ticks of 1970-01-01 and of the last tick of 9999-12-31.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;
constexpr int64_t kTicksPerMillisecond = 10000;

// Accepts exactly the List<Object> class; null or another class, such as a string or number entry,
// raises InvalidCastException with the given text. The cast is unchecked, so this test has to come
// first.
Values* AsList(System::Object* value, const char* what)
{
    if (value == nullptr || value->klass != Values::Class())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), what);
    return reinterpret_cast<Values*>(value);
}

// A decimal int64 as long.Parse reads it.
int64_t ParseTicks(TorvicString* text)
{
    // The whole text must be a number: in "12x" parsing stops at 'x', short of the end, which
    // raises FormatException.
    const std::string digits = TorvicStringToUtf8(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the general error, which would otherwise report "99999999999999999999" as a
    // format error rather than an overflow.
    if (error == std::errc::result_out_of_range)
        TorvicThrow(TorvicClassOf<System::OverflowException>(),
                    "Value was either too large or too small for an Int64.");
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        TorvicThrow(TorvicClassOf<System::FormatException>(), "Input string was not in a correct format.");
    return value;
}

// Falls back to the class name, so an exception without a message still logs something that
// identifies it.
std::string QueueMessageOf(const TorvicManagedException& e)
{
    auto* exception = reinterpret_cast<System::Exception*>(e.GetObject());
    return exception->_message != nullptr ? TorvicStringToUtf8(exception->_message) : exception->klass->name;
}
} // namespace

// Takes a null payload and any tick count; the range is checked only when the age is asked for.
void QueuedHit::Construct(TorvicString* text, int64_t ticks)
{
    payload = text;
    timeStamp = ticks;
}

int64_t QueuedHit::LocalTicksNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // The zone's offset is added in seconds before scaling to ticks. One second after the Unix
    // epoch in a zone 3600 s ahead, 3601 * 10000000 is added, giving 621356004010000000.
    return kUnixEpochTicks + (static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff) * 10000000 + now.tv_nsec / 100;
}

TorvicString* QueuedHit::GetAgeMilliseconds()
{
    // With the stamp in this range the subtraction below cannot overflow. A stamp later than now
    // passes and gives a negative age.
    if (timeStamp < 0 || timeStamp > kMaxTicks)
        TorvicThrow(
            TorvicClassOf<System::ArgumentOutOfRangeException>(),
            "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.\nParameter name: ticks");
    const double milliseconds =
        static_cast<double>(LocalTicksNow() - timeStamp) / static_cast<double>(kTicksPerMillisecond);
    // A difference of 25000 ticks is 2.5 ms and gives "2"; 35000 ticks is 3.5 ms and gives "4".
    return ScriptText(std::to_string(SaturatingTruncate<int64_t>(std::nearbyint(milliseconds))));
}

HitQueueStore::Hits* HitQueueStore::Load()
{
    TorvicString* key = ScriptText(kQueueKey);
    TorvicString* text =
        VorunEngine::PlayerPrefs::HasKey(key) ? VorunEngine::PlayerPrefs::GetString(key) : ScriptText("");
    Hits* hits = Hits::New();
    if (text == nullptr || text->length == 0)
        return hits;
    try
    {
        Values* stored = AsList(TrackerJson::Deserialize(text), "The stored hit queue is no list.");
        for (int32_t i = 0; i < stored->get_Count(); ++i)
        {
            Values* entry = AsList(stored->get_Item(i), "A stored hit is no list.");
            // Missing elements read as null, which becomes a null payload or a stamp of 0 below.
            // An element of another type is treated alike, so [1, "7"] loads as no payload with
            // stamp 7. A stamp that is a string but no number raises instead and costs the whole
            // queue.
            System::Object* first = entry->get_Count() > 0 ? entry->get_Item(0) : nullptr;
            System::Object* second = entry->get_Count() > 1 ? entry->get_Item(1) : nullptr;
            auto* hit = NewScriptObject<QueuedHit>();
            hit->Construct(first != nullptr && first->klass == TorvicClassOf<System::String>()
                               ? reinterpret_cast<TorvicString*>(first)
                               : nullptr,
                           second != nullptr && second->klass == TorvicClassOf<System::String>()
                               ? ParseTicks(reinterpret_cast<TorvicString*>(second))
                               : 0);
            hits->Add(hit);
        }
        return hits;
    }
    catch (const TorvicManagedException& e)
    {
        // Deleted so that the next Load starts from an empty queue instead of failing on the same
        // text again.
        Clear();
        VorunEngine::Debug::LogError(reinterpret_cast<System::Object*>(ScriptText(QueueMessageOf(e))));
        // A new list, because the first one may already hold the hits read before the bad entry.
        return Hits::New();
    }
}

// Replaces the whole stored text. The list and its hits must not be null, and an empty list is
// written too; only Clear removes the key.
void HitQueueStore::Save(Hits* hits)
{
    Values* stored = Values::New();
    for (int32_t i = 0; i < hits->get_Count(); ++i)
    {
        QueuedHit* hit = hits->get_Item(i);
        Values* entry = Values::New();
        entry->Add(reinterpret_cast<System::Object*>(hit->payload));
        // Written as a string because Load reads a stamp from a string only; a JSON number would
        // come back as 0.
        entry->Add(reinterpret_cast<System::Object*>(ScriptText(std::to_string(hit->timeStamp))));
        stored->Add(reinterpret_cast<System::Object*>(entry));
    }
    VorunEngine::PlayerPrefs::SetString(ScriptText(kQueueKey),
                                        TrackerJson::Serialize(reinterpret_cast<System::Object*>(stored)));
}

void HitQueueStore::Clear() { VorunEngine::PlayerPrefs::DeleteKey(ScriptText(kQueueKey)); }

TORVIC_CLASS(kPluginScriptsAssembly, QueuedHit, System::Object, "", "QueuedHit", kTorvicTypePublic)
{
    Field("timeStamp", &QueuedHit::timeStamp);
    Field("payload", &QueuedHit::payload);
    Constructor<&QueuedHit::Construct>();
    Method<&QueuedHit::GetAgeMilliseconds>("GetAgeMilliseconds");
}

TORVIC_CLASS(kPluginScriptsAssembly, HitQueueStore, System::Object, "", "HitQueueStore",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&HitQueueStore::Load>("Load");
    Method<&HitQueueStore::Save>("Save");
    Method<&HitQueueStore::Clear>("Clear");
}
} // namespace Managed
