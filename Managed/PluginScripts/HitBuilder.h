#pragma once
// Builds one analytics hit at a time: the common prefix (property, client, application, user),
// the kind, the parameters in the order they are added, and a cache-buster pair; Send hands the
// finished payload to the tracker's delivery. Every request carries the builder's headers. A hit
// is begun, filled and sent in one uninterrupted run on the main thread.
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include <cstdint>

namespace Managed
{
enum class HitKind : int32_t
{
    PageView = 0,
    ScreenView = 1,
    Event = 2,
    Transaction = 3,
    Item = 4,
    Social = 5,
    Exception = 6,
    Timing = 7,
    SessionStart = 8,
};

struct HitBuilder : System::Object
{
    static constexpr int32_t kInitialCapacity = 256;
    static constexpr int32_t kMaxLength = 8192;

    using Headers = VorunEngine::WWW::Headers;

    // Fields in declaration order.
    TorvicString* propertyId;
    TorvicString* clientId;
    TorvicString* appName;
    TorvicString* appVersion;
    Headers* headers;
    TorvicString* prefix;
    System::Text::StringBuilder* text;
    HitKind currentKind;
    TorvicString* endpoint;
    TorvicString* lastScreenName;
    TorvicString* userId;

    void Construct(TorvicString* clientIdentifier);

    void SetPropertyId(TorvicString* value);
    // Escaped when `force` or the settings' escapeValues is set.
    TorvicString* EscapeValue(TorvicString* value, bool force);
    void Begin(HitKind kind);
    // The kind pair: the kind's name in lower case.
    void SetKind(HitKind kind);
    // A parameter of a kind outside `allowedKinds` (when there are any) is left out with a warning;
    // an empty value or one longer than `limit` (when above 0) is kept with a warning.
    void AddParameter(TorvicString* key, TorvicString* value, TorvicString* displayName, int32_t limit,
                      TorvicArrayOf<HitKind>* allowedKinds);
    void AddParameter(TorvicString* key, TorvicString* value);
    void WarnLength(TorvicString* displayName, TorvicString* escaped, int32_t limit);
    void SetUserId(TorvicString* value);
    void Send();
    // A POST of the body to the endpoint with the builder's headers.
    VorunEngine::WWW* CreateRequest(TorvicArrayOf<uint8_t>* body);

    TorvicString* get_Endpoint() { return endpoint; }
    TorvicString* get_LastScreenName() { return lastScreenName; }

    // The kinds' names, by value.
    static TorvicString* KindName(HitKind kind);

  private:
    // Appends to the hit; past kMaxLength the class library's argument-out-of-range error.
    void Append(TorvicString* value);
    void Append(const char* value);
    void BuildUserAgent();
};
} // namespace Managed
