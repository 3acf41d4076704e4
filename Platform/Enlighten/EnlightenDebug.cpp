/*
 * Answers the debug views' queries by copying one point at a time out of the viewed records. A
 * missing workspace, a bad payload or an index out of range gives false or a count of 0 and leaves
 * the output as it was.
 */
#include "Platform/Enlighten/EnlightenDebug.h"

#include <algorithm>

namespace Enlighten
{
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    InputPointsView view;
    if (workspace == nullptr || !ViewInputPoints(workspace->m_Points, view))
        return 0;
    // The count is unsigned and the result signed, so 3000000000 points would be reported as
    // 2147483647.
    return int32_t(std::min<uint32_t>(view.m_Count, INT32_MAX));
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& out)
{
    InputPointsView view;
    if (workspace == nullptr || !ViewInputPoints(workspace->m_Points, view) || index < 0 ||
        uint32_t(index) >= view.m_Count)
        return false;
    const InputPoint& p = view.m_Points[index];
    std::copy(p.m_Position, p.m_Position + 3, out.m_Position);
    std::copy(p.m_Normal, p.m_Normal + 3, out.m_Normal);
    return true;
}

bool GetInputWorkspaceLitDebugPoint(CpuSystem* system, int32_t index, InputWorkspaceLitDebugPoint& out)
{
    if (system == nullptr || index < 0 || uint32_t(index) >= system->GetViews().m_Points.m_Count)
        return false;
    const InputPoint& p = system->GetViews().m_Points.m_Points[index];
    std::copy(p.m_Position, p.m_Position + 3, out.m_Position);
    std::copy(p.m_Normal, p.m_Normal + 3, out.m_Normal);
    // The lock covers just the light copy; position and normal are read before it is taken.
    std::lock_guard<std::mutex> lock(system->m_LitMutex);
    out.m_Light = system->m_LitCopy[size_t(index)];
    return true;
}
} // namespace Enlighten
