#pragma once
// What the LOD group manager reads of a LOD group: its levels (transition heights, fade widths
// and the renderers each level lists, by instance id), its local reference point and size, its
// fade mode, the animated cross-fading switch, its transform and its record index. A group
// component owns one and registers it with the manager; the manager keeps a pointer, so it must
// outlive its registration. Main thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <type_traits>

class Transform;

struct LODLevelDefinition
{
    using is_trivially_relocatable = std::true_type;

    // Screen-relative height below which the group moves on to the next level.
    float screenRelativeTransitionHeight = 0.0f;
    // Width of the cross-fade band, as a fraction of the distance to the previous height.
    float fadeTransitionWidth = 0.0f;
    dynamic_array<InstanceID> renderers{kMemRenderer};
};

struct LODGroupDefinition
{
    // Fade modes: none; cross-fades between neighbouring levels; interpolation within every level
    // but the last, which cross-fades.
    static constexpr int32_t kFadeModeNone = 0;
    static constexpr int32_t kFadeModeCrossFade = 1;
    static constexpr int32_t kFadeModeWithinLevel = 2;

    // The group component's instance id, the context of its warnings.
    InstanceID instanceID = kInstanceIDNone;
    Transform* transform = nullptr;
    Vector3f localReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float size = 1.0f;
    int32_t fadeMode = kFadeModeNone;
    bool animateCrossFading = false;
    // 0 while the group has no record.
    int32_t recordIndex = 0;
    dynamic_array<LODLevelDefinition> levels{kMemRenderer};
};
