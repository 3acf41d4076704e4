#pragma once
// Camera stacks: consecutive cameras of one render-manager list that render into the same place.
// The first camera of a stack clears, the later ones draw on top, the last one resolves. Built
// once per frame from a depth-ordered list. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <list>
#include <type_traits>

class Camera;

// What makes two cameras share a stack. Equal when stereo, the viewport floats, the target
// texture and the target surfaces are equal; the custom colour count and the stereo mode are not
// compared.
struct CameraStackKey
{
    static constexpr int32_t kColorSurfaceCount = 8;
    Rectf viewport;
    InstanceID targetTexture = kInstanceIDNone;
    RenderSurfaceBase* colorSurfaces[kColorSurfaceCount] = {};
    RenderSurfaceBase* depthSurface = nullptr;
    // The colour surfaces that are set and are not the device's back buffer.
    int32_t customColorCount = 0;
    bool stereo = false;
    int32_t stereoMode = 0;

    static CameraStackKey Of(const Camera& camera);
    bool operator==(const CameraStackKey& other) const;
};

struct CameraStack
{
    // Its one owning member is a dynamic_array, which holds no pointer into itself.
    using is_trivially_relocatable = std::true_type;

    // Instance ids in rendering order.
    dynamic_array<InstanceID> cameras{MemLabelId(kMemDynamicArray)};
    CameraStackKey key;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool dynamicResolution = false;
    bool hasCommandBuffers = false;
};

// The enabled cameras of the list, grouped: a camera joins the previous camera's stack when
// their keys are equal, else starts the next one. A deferred stack never multisamples.
void BuildCameraStacks(const std::list<InstanceID>& cameras, dynamic_array<CameraStack>& stacks);
