#pragma once
#include <cstdint>

// Run-time objects have negative even ids, objects of serialized files positive ids; 0 names none.
using InstanceID = int32_t;
constexpr InstanceID kInstanceIDNone = 0;
