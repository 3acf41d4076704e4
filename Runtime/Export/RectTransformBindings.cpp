// The native side of the managed VorunEngine.RectTransform: the rectangle (16 bytes) and the
// two-float layout values cross through pointers; a setter stores only a changed value and then
// notifies the hierarchy. A null or destroyed transform raises System.NullReferenceException
// with an empty message. The engine's reapply requests reach the managed event through the
// core class table. Main thread.
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
RectTransform& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<RectTransform>(self); }

void GetRect(ScriptingObjectPtr self, Rectf* value) { *value = Self(self).GetRect(); }
void GetAnchorMin(ScriptingObjectPtr self, Vector2f* value) { *value = Self(self).GetAnchorMin(); }
void SetAnchorMin(ScriptingObjectPtr self, const Vector2f* value) { Self(self).SetAnchorMin(*value); }
void GetAnchorMax(ScriptingObjectPtr self, Vector2f* value) { *value = Self(self).GetAnchorMax(); }
void SetAnchorMax(ScriptingObjectPtr self, const Vector2f* value) { Self(self).SetAnchorMax(*value); }
void GetAnchoredPosition(ScriptingObjectPtr self, Vector2f* value) { *value = Self(self).GetAnchoredPosition(); }
void SetAnchoredPosition(ScriptingObjectPtr self, const Vector2f* value) { Self(self).SetAnchoredPosition(*value); }
void GetSizeDelta(ScriptingObjectPtr self, Vector2f* value) { *value = Self(self).GetSizeDelta(); }
void SetSizeDelta(ScriptingObjectPtr self, const Vector2f* value) { Self(self).SetSizeDelta(*value); }
void GetPivot(ScriptingObjectPtr self, Vector2f* value) { *value = Self(self).GetPivot(); }
void SetPivot(ScriptingObjectPtr self, const Vector2f* value) { Self(self).SetPivot(*value); }

#define RECTTRANSFORM_CALL(member, function)                                                                           \
    {                                                                                                                  \
        "VorunEngine.RectTransform::" member, reinterpret_cast<const void*>(&function)                                 \
    }
const InternalCallDefinition kRectTransformCalls[] = {
    RECTTRANSFORM_CALL("INTERNAL_get_rect", GetRect),
    RECTTRANSFORM_CALL("INTERNAL_get_anchorMin", GetAnchorMin),
    RECTTRANSFORM_CALL("INTERNAL_set_anchorMin", SetAnchorMin),
    RECTTRANSFORM_CALL("INTERNAL_get_anchorMax", GetAnchorMax),
    RECTTRANSFORM_CALL("INTERNAL_set_anchorMax", SetAnchorMax),
    RECTTRANSFORM_CALL("INTERNAL_get_anchoredPosition", GetAnchoredPosition),
    RECTTRANSFORM_CALL("INTERNAL_set_anchoredPosition", SetAnchoredPosition),
    RECTTRANSFORM_CALL("INTERNAL_get_sizeDelta", GetSizeDelta),
    RECTTRANSFORM_CALL("INTERNAL_set_sizeDelta", SetSizeDelta),
    RECTTRANSFORM_CALL("INTERNAL_get_pivot", GetPivot),
    RECTTRANSFORM_CALL("INTERNAL_set_pivot", SetPivot),
};
#undef RECTTRANSFORM_CALL
const InternalCallTable g_RectTransformCalls(0, kRectTransformCalls, std::size(kRectTransformCalls));

// Before the class table is built, or without the method in it, nothing is sent; a managed
// exception is logged.
void SendReapplyDrivenPropertiesToScripts(RectTransform& driven)
{
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    ScriptingMethodPtr method = classes != nullptr ? classes->RectTransform_SendReapplyDrivenProperties : nullptr;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(ScriptingWrapperForObject(&driven));
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Installed with the bindings, so every executable that can call the managed class sends.
const bool g_ReapplySenderInstalled = (SetReapplyDrivenPropertiesSender(&SendReapplyDrivenPropertiesToScripts), true);
} // namespace
