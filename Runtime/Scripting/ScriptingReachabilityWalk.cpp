#include "Runtime/Scripting/ScriptingReachabilityWalk.h"

#include "Platform/Torvic/TorvicApi.h"

namespace
{
constexpr int32_t kReportBatch = 1024;
} // namespace

void ScriptingReachabilityWalk::Begin(ScriptingClassPtr filter, Report report, void* userData, WorldCallback stopWorld,
                                      WorldCallback startWorld)
{
    End();
    m_State = torvic_liveness_begin(filter, kReportBatch, report, userData, stopWorld, startWorld);
}

void ScriptingReachabilityWalk::WalkFromObject(ScriptingObjectPtr root)
{
    if (m_State != nullptr && root != nullptr)
        torvic_liveness_from_root(root, m_State);
}

void ScriptingReachabilityWalk::WalkFromStaticFields()
{
    if (m_State != nullptr)
        torvic_liveness_from_statics(m_State);
}

void ScriptingReachabilityWalk::End()
{
    if (m_State == nullptr)
        return;
    torvic_liveness_end(m_State);
    m_State = nullptr;
}
