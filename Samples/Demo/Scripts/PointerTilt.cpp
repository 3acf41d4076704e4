/*
 * Each frame maps the pointer to a range of -1 to 1 on both axes, eases a stored value toward it
 * and builds the rotation from that value. Start must run first, since it records the transform
 * and the rest rotation that Update builds on.
 */
#include "Samples/Demo/Scripts/PointerTilt.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Mathf;
using VorunEngine::Quaternion;
using VorunEngine::Vector2;

void PointerTilt::Start()
{
    target = get_transform();
    restRotation = target->get_localRotation();
}

void PointerTilt::Update()
{
    const float halfWidth = static_cast<float>(VorunEngine::Screen::get_width()) * 0.5f;
    const float halfHeight = static_cast<float>(VorunEngine::Screen::get_height()) * 0.5f;
    const VorunEngine::Vector3 pointer = VorunEngine::Input::get_mousePosition();
    // On a screen 800 wide, x = 600 gives (600 - 400) / 400 = 0.5. The clamp holds the tilt at its
    // limit when the pointer leaves the screen.
    const Vector2 normalised{Mathf::Clamp((pointer.x - halfWidth) / halfWidth, -1.0f, 1.0f),
                             Mathf::Clamp((pointer.y - halfHeight) / halfHeight, -1.0f, 1.0f)};
    // A frame of 0.02 s covers a tenth of the remaining way. Above 0.2 s the factor would pass 1,
    // so it is clamped and the value lands on the target.
    smoothedPointer =
        Vector2::Lerp(smoothedPointer, normalised, Mathf::Clamp01(5.0f * VorunEngine::Time::get_deltaTime()));
    // Vertical movement drives pitch, negated, and horizontal movement drives yaw. A smoothed (1,
    // 0.5) with ranges (5, 3) gives -1.5 degrees of pitch and 5 of yaw.
    const Quaternion tilt = Quaternion::Euler(-smoothedPointer.y * tiltRange.y, smoothedPointer.x * tiltRange.x, 0.0f);
    // Starts from the rest rotation each time, so tilts do not add up over frames.
    VorunEngine::AR::NotNull(target)->set_localRotation(Quaternion::op_Multiply(restRotation, tilt));
}

TORVIC_CLASS(kDemoScriptAssembly, PointerTilt, VorunEngine::MonoBehaviour, "Demo", "PointerTilt", kTorvicTypePublic)
{
    using T = PointerTilt;
    Field("tiltRange", &T::tiltRange);
    Field("target", &T::target, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("restRotation", &T::restRotation, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("smoothedPointer", &T::smoothedPointer, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, DefaultOnFlag, VorunEngine::MonoBehaviour, "Demo", "DefaultOnFlag", kTorvicTypePublic)
{
    Field("enabledByDefault", &DefaultOnFlag::enabledByDefault);
    Constructor<&DefaultOnFlag::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, PlainRecord, System::Object, "Demo", "PlainRecord", kTorvicSerializableClass) {}
} // namespace Managed::Demo
