#pragma once
// The process-wide halo list: one entry per light that draws a halo, kept up to date by the
// lights and read by the render loop, which draws them. Main thread.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Transform;

struct HaloEntry
{
    Transform* transform = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f viewPosition{0.0f, 0.0f, 0.0f};
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
};

struct HaloList
{
    std::vector<HaloEntry> entries;
};

namespace HaloManager
{
// Null outside start-up and shutdown.
HaloList* GetHaloList();
// Idempotent; the list starts empty.
void CreateHaloList();
void DestroyHaloList();

// The handle of a new entry appended with the defaults: 1 in an empty list, else the last
// entry's handle plus 1. 0 without a list.
int32_t AddHalo(HaloList* list);
// Removes the first entry with the handle, keeping the order of the rest; an unknown handle
// changes nothing.
void RemoveHalo(HaloList* list, int32_t handle);
// The entry with the handle, or null.
HaloEntry* FindHalo(HaloList* list, int32_t handle);
} // namespace HaloManager
