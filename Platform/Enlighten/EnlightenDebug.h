#pragma once
// The input points as the debug views show them: where they are and, for a system being solved,
// the light they received in the last pass. Main thread.
#include "Platform/Enlighten/EnlightenSystem.h"

namespace Enlighten
{
struct InputWorkspaceDebugPoint
{
    float m_Position[3];
    float m_Normal[3];
};

struct InputWorkspaceLitDebugPoint
{
    float m_Position[3];
    float m_Normal[3];
    ColorRGBAf m_Light;
};

// 0 for a missing or bad workspace.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& out);
bool GetInputWorkspaceLitDebugPoint(CpuSystem* system, int32_t index, InputWorkspaceLitDebugPoint& out);
} // namespace Enlighten
