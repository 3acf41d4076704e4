#include "Managed/PluginScripts/AnalyticsTracker.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"

namespace Managed
{
void AnalyticsTracker::SendPayload(TorvicString* payload) { PostNow(payload); }

VorunEngine::WWW* AnalyticsTracker::PostNow(TorvicString* text)
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    if (builder == nullptr)
        TorvicRaiseNullReference();
    return builder->CreateRequest(
        TorvicCallVirtual<&System::Text::Encoding::GetBytes>(System::Text::Encoding::get_UTF8(), text));
}

TORVIC_CLASS(kPluginScriptsAssembly, AnalyticsTracker, VorunEngine::MonoBehaviour, "", "AnalyticsTracker",
             kTorvicTypePublic)
{
    Field("campaignSource", &AnalyticsTracker::campaignSource);
    Field("campaignName", &AnalyticsTracker::campaignName);
    Field("campaignContent", &AnalyticsTracker::campaignContent);
    StaticField("builder", &AnalyticsTracker::builder, kTorvicFieldPrivate);
    StaticConstructor<&AnalyticsTracker::InitializeStatics>();
    Method<&AnalyticsTracker::get_Builder>("get_Builder", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::SendPayload>("SendPayload");
    Method<&AnalyticsTracker::PostNow>("PostNow");
}
} // namespace Managed
