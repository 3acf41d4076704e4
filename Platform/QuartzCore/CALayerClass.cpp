/*
 * Holds one constant object per layer class and finds them by name in a small table. The accessors
 * and the lookup return pointers to the same objects, so classes can be compared by address.
 */
#include "Platform/QuartzCore/CALayerClass.h"

namespace
{
constexpr CALayerClass g_CALayerClass("CALayer");
constexpr CALayerClass g_CAEAGLLayerClass("CAEAGLLayer");
constexpr CALayerClass g_CAMetalLayerClass("CAMetalLayer");

constexpr const CALayerClass* kFrameworkLayerClasses[] = {&g_CALayerClass, &g_CAEAGLLayerClass, &g_CAMetalLayerClass};
} // namespace

const CALayerClass* CALayerBaseClass() { return &g_CALayerClass; }
const CALayerClass* CAEAGLLayerClass() { return &g_CAEAGLLayerClass; }

QuartzCoreFrameworkBundle* QuartzCoreFrameworkBundle::bundleWithPath(const std::string& path)
{
    static QuartzCoreFrameworkBundle s_Bundle;
    return path == kQuartzCoreFrameworkPath ? &s_Bundle : nullptr;
}

const CALayerClass* QuartzCoreFrameworkBundle::classNamed(const std::string& name)
{
    // Counted before the search, so a name that is not found counts as well.
    ++m_Lookups;
    for (const CALayerClass* layerClass : kFrameworkLayerClasses)
        if (name == layerClass->name())
            return layerClass;
    return nullptr;
}
