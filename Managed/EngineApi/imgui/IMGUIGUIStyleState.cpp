/*
 * Creates, fills and releases the managed wrapper around a native style state. Construct has Init
 * set up the native record, whereas ConstructForStyle stores a pointer it is given together with
 * the style it came from. m_SourceStyle then decides how the record ends, since Finalize calls
 * Cleanup only when that field is null. The native work goes through internal calls that are
 * looked up by managed signature and receive the wrapper itself.
 */
#include "Managed/EngineApi/imgui/IMGUIGUIStyleState.h"

#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
void GUIStyleState::Construct() { Init(); }

void GUIStyleState::ConstructForStyle(GUIStyle* source, void* sourcePtr)
{
    m_SourceStyle = source;
    nativePtr = sourcePtr;
}

GUIStyleState* GUIStyleState::GetStyleState(GUIStyle* source, void* sourcePtr)
{
    auto* state = reinterpret_cast<GUIStyleState*>(torvic_object_new(TorvicClassOf<GUIStyleState>()));
    state->ConstructForStyle(source, sourcePtr);
    // Has to follow ConstructForStyle: the internal call receives the wrapper, and nativePtr is
    // set only there.
    state->m_Background = state->GetBackgroundInternal();
    return state;
}

void GUIStyleState::Finalize()
{
    ReleaseThenFinalize(*this,
                        [this]
                        {
                            // A borrowed record still belongs to its style; releasing it here
                            // would leave that style with a dangling pointer.
                            if (m_SourceStyle == nullptr)
                                Cleanup();
                        });
}

void GUIStyleState::set_textColor(Color value) { INTERNAL_set_textColor(value); }

void GUIStyleState::Init()
{
    static std::atomic<void (*)(GUIStyleState*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyleState::Init()")(this);
}

void GUIStyleState::Cleanup()
{
    // Static, so the slot keeps its value between calls, and atomic because the finaliser thread
    // comes through here.
    static std::atomic<void (*)(GUIStyleState*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIStyleState::Cleanup()")(this);
}

Texture2D* GUIStyleState::GetBackgroundInternal()
{
    static std::atomic<Texture2D* (*)(GUIStyleState*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIStyleState::GetBackgroundInternal()")(this);
}

void GUIStyleState::INTERNAL_set_textColor(Color& value)
{
    static std::atomic<void (*)(GUIStyleState*, Color*)> slot;
    // The signature string lists only the managed parameters; the instance travels as the first
    // native argument.
    TorvicInternalCall(slot, "VorunEngine.GUIStyleState::INTERNAL_set_textColor(VorunEngine.Color&)")(this, &value);
}

TORVIC_CLASS(kIMGUIAssembly, GUIStyleState, System::Object, "VorunEngine", "GUIStyleState",
             kIMGUIClass | kTorvicTypeSerializable | kTorvicTypeSequentialLayout)
{
    using T = GUIStyleState;
    Field("nativePtr", &T::nativePtr, kIMGUIInternalField);
    Field("m_SourceStyle", &T::m_SourceStyle, kTorvicFieldPrivate);
    Field("m_Background", &T::m_Background, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Constructor<&T::ConstructForStyle>();
    Finalizer<&T::Finalize>();
    Method<&T::GetStyleState>("GetStyleState", kIMGUIInternal);
    Method<&T::set_textColor>("set_textColor", kIMGUIAccessor);
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Method<&T::GetBackgroundInternal>("GetBackgroundInternal", kTorvicMethodPrivate);
    Method<&T::INTERNAL_set_textColor>("INTERNAL_set_textColor", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
