#pragma once
// VorunEngine.UI.IRectClipper and VorunEngine.UI.ClipperSet: the objects that cut their children's
// geometry to a rectangle, culled once per rebuild run between the layout and graphic passes.
// One set for the process, made on first use. Main thread.
#include "Managed/UI/UIListBackedSet.h"

namespace Managed::VorunEngine::UI
{
struct IRectClipper : System::Object
{
    void PerformClip();
};

struct ClipperSet : System::Object
{
    ListBackedSet<IRectClipper*>* clippers;

    static inline ClipperSet* s_Instance = nullptr;

    void Construct() { clippers = ListBackedSet<IRectClipper*>::New(); }
    static ClipperSet* get_instance();
    // A null clipper is ignored; a clipper is held once.
    static void Add(IRectClipper* clipper);
    static void Remove(IRectClipper* clipper);
    // In the set's order; a clipper's exception is logged and the others still clip.
    static void CullAll();
};
} // namespace Managed::VorunEngine::UI
