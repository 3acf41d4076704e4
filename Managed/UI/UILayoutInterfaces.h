#pragma once
// The layout roles of UI components: size sources report min, preferred and flexible sizes per
// axis (a negative size is no value), appliers change rectangle transforms, containers place
// their children and self-sizing appliers change their own rectangle. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct ILayoutSizeSource : System::Object
{
    // Called before the axis's size properties are read.
    void ComputeHorizontalSizes();
    void ComputeVerticalSizes();
    float get_minWidth();
    float get_preferredWidth();
    float get_flexibleWidth();
    float get_minHeight();
    float get_preferredHeight();
    float get_flexibleHeight();
    int32_t get_sizePriority();
};

struct ILayoutApplier : System::Object
{
    void ApplyHorizontalLayout();
    void ApplyVerticalLayout();
};

struct ILayoutContainer : ILayoutApplier
{
};

struct ISelfSizingLayout : ILayoutApplier
{
};

struct ILayoutExclusion : System::Object
{
    bool get_excludeFromLayout();
};
} // namespace Managed::VorunEngine::UI
