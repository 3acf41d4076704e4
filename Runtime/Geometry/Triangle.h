#pragma once

#include "Runtime/Math/Vector3.h"

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
