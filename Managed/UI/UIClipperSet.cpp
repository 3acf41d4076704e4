/*
 * Keeps the clippers in one managed set, made on first use, and runs them all in one pass. Add and
 * Remove turn null away before they ask for the instance, so a null argument does not create the
 * set, while CullAll creates it even when there is nothing to clip.
 */
#include "Managed/UI/UIClipperSet.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"

namespace Managed::VorunEngine::UI
{
ClipperSet* ClipperSet::get_instance()
{
    if (s_Instance == nullptr)
    {
        auto* set = reinterpret_cast<ClipperSet*>(torvic_object_new(TorvicClassOf<ClipperSet>()));
        if (set == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        set->Construct();
        // Stored only after Construct has made the list, so an exception on the way leaves
        // s_Instance null and the next call starts over.
        s_Instance = set;
    }
    return s_Instance;
}

void ClipperSet::Add(IRectClipper* clipper)
{
    if (clipper == nullptr)
        return;
    get_instance()->clippers->AddIfAbsent(clipper);
}

void ClipperSet::Remove(IRectClipper* clipper)
{
    if (clipper == nullptr)
        return;
    get_instance()->clippers->Remove(clipper);
}

void ClipperSet::CullAll()
{
    ListBackedSet<IRectClipper*>* clippers = get_instance()->clippers;
    // The count is read again at each step, so the loop follows a set whose size changes while
    // clippers run.
    for (int32_t i = 0; i < clippers->get_Count(); ++i)
    {
        // Inside the loop, so a throwing clipper ends only its own step. Other C++ exceptions are
        // not caught and end the pass.
        try
        {
            TorvicCallVirtual<&IRectClipper::PerformClip>(clippers->get_Item(i));
        }
        catch (const TorvicManagedException& e)
        {
            Debug::LogException(reinterpret_cast<System::Exception*>(e.GetObject()), nullptr);
        }
    }
}

TORVIC_CLASS(kUIAssembly, IRectClipper, void, "VorunEngine.UI", "IRectClipper",
             kUIClass | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    Abstract<&IRectClipper::PerformClip>("PerformClip");
}

TORVIC_CLASS(kUIAssembly, ClipperSet, System::Object, "VorunEngine.UI", "ClipperSet", kUIClass)
{
    Field("clippers", &ClipperSet::clippers, kTorvicFieldPrivate);
    StaticField("s_Instance", &ClipperSet::s_Instance, kTorvicFieldPrivate);
    Constructor<&ClipperSet::Construct>();
    Method<&ClipperSet::get_instance>("get_instance");
    Method<&ClipperSet::Add>("Add");
    Method<&ClipperSet::Remove>("Remove");
    Method<&ClipperSet::CullAll>("CullAll");
}
} // namespace Managed::VorunEngine::UI
