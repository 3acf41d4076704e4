#pragma once
// The check a human from outside passes before retargeting and inverse kinematics read it: the
// bones their rules read are mapped, and every mapped node lies inside its skeleton and pose.
#include "Runtime/Animation/Vintral/Human.h"

namespace vintral
{
// Null reason when it passes; otherwise the reason names the first fault.
bool ValidateHuman(const Human& human, const char** reason = nullptr);
// The first of the bones the rules read that the human does not map, -1 when it maps them all.
int32_t FirstMissingRequiredBone(const Human& human);
} // namespace vintral
