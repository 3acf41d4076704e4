#pragma once
// Persistent type ids of the animation classes that the clip's data names.
#include <cstdint>

// The animator component: generic curves of a clip are float curves bound to it.
constexpr int32_t kAnimatorPersistentTypeID = 95;
