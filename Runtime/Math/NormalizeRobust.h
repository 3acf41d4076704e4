#pragma once

#include "Runtime/Math/Vector3.h"

// Unit vector that survives very small and very large inputs: components within epsilon of
// zero count as zero, and the vector is divided by its largest component before its length is
// taken. A zero vector gives (0, 1, 0) with invScaledLength 0 and maxComponent 1.
// The reciprocal of v's length is invScaledLength / maxComponent.
Vector3f NormalizeRobust(const Vector3f& v, float& invScaledLength, float& maxComponent, float epsilon);
Vector3f NormalizeRobustWithInvLength(const Vector3f& v, float& invLength, float epsilon);
