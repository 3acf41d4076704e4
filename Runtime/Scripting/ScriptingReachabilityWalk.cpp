#include "Runtime/Scripting/ScriptingReachabilityWalk.h"

#include "Platform/Torvic/TorvicApi.h"

namespace
{
constexpr int32_t kReportBatch = 1024;
} // namespace

TorvicLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maxObjects,
                                            ScriptingLivenessReport report, void* userData,
                                            ScriptingWorldCallback stopWorld, ScriptingWorldCallback startWorld)
{
    return torvic_liveness_begin(filter, maxObjects, report, userData, stopWorld, startWorld);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, TorvicLivenessState* state)
{
    torvic_liveness_from_root(root, state);
}

void ScriptingLivenessFromStatics(TorvicLivenessState* state) { torvic_liveness_from_statics(state); }

void ScriptingLivenessEnd(TorvicLivenessState* state) { torvic_liveness_end(state); }

void ScriptingReachabilityWalk::Begin(ScriptingClassPtr filter, Report report, void* userData, WorldCallback stopWorld,
                                      WorldCallback startWorld)
{
    End();
    m_State = ScriptingLivenessBegin(filter, kReportBatch, report, userData, stopWorld, startWorld);
}

void ScriptingReachabilityWalk::WalkFromObject(ScriptingObjectPtr root)
{
    if (m_State != nullptr && root != nullptr)
        ScriptingLivenessFromRoot(root, m_State);
}

void ScriptingReachabilityWalk::WalkFromStaticFields()
{
    if (m_State != nullptr)
        ScriptingLivenessFromStatics(m_State);
}

void ScriptingReachabilityWalk::End()
{
    if (m_State == nullptr)
        return;
    ScriptingLivenessEnd(m_State);
    m_State = nullptr;
}
