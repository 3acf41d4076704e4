#pragma once
// The checks a controller constant from outside passes before the runtime uses it: every index
// it holds into its own arrays is in range, so the state machine and blend-tree code can trust
// it. Null reason when it passes.
#include "Runtime/Animation/Vintral/BlendTreeConstant.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"

namespace vintral
{
// Destinations from 30000 on name selector state (value - 30000).
constexpr uint32_t kSelectorStateEncoding = 30000;

bool ValidateBlendTree(const BlendTreeConstant& tree, const char** reason = nullptr);
bool ValidateControllerConstant(const ControllerConstant& controller, const char** reason = nullptr);
} // namespace vintral
