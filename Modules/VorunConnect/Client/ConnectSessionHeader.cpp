/*
 * Turns the header into JSON by handing its fields to a writer one by one, so the order of the
 * calls is the order of the keys.
 */
#include "Modules/VorunConnect/Client/ConnectSessionHeader.h"

#include "Modules/JSONSerialize/JsonDocumentWrite.h"

EngineString ConnectSessionHeader::ToJsonText() const
{
    // The method is const, but the loop below needs writable pointers to the strings, so it works
    // on a copy and leaves the header unchanged.
    ConnectSessionHeader h = *this;
    JsonDocumentWrite writer(0);
    writer.Transfer("appid", h.appId);
    writer.Transfer("userid", h.userId);
    writer.Transfer("sessionid", h.sessionId);
    writer.Transfer("platform", h.platform);
    writer.Transfer("platformid", h.platformId);
    writer.Transfer("sdk_ver", h.sdkVersion);
    if (h.debugDevice)
        writer.Transfer("debug_device", h.debugDevice);
    for (auto [name, value] : {std::pair<const char*, EngineString*>{"localprojectid", &h.localProjectId},
                               {"build_guid", &h.buildGuid},
                               {"deviceid", &h.deviceId}})
        if (!value->empty())
            writer.Transfer(name, *value);
    EngineString text;
    writer.OutputToString(text, 0);
    return text;
}
