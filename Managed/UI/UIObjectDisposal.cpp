/*
 * Passes an object on for destruction unless it compares equal to null, which covers objects
 * already destroyed.
 */
#include "Managed/UI/UIObjectDisposal.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
void ObjectDisposal::DestroyNow(VorunEngine::Object* o)
{
    if (VorunEngine::Object::op_Equality(o, nullptr))
        return;
    VorunEngine::Object::Destroy(o);
}

// Abstract and sealed together mark a static class in .NET metadata.
TORVIC_CLASS(kUIAssembly, ObjectDisposal, System::Object, "VorunEngine.UI", "ObjectDisposal",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&ObjectDisposal::DestroyNow>("DestroyNow");
}
} // namespace Managed::VorunEngine::UI
