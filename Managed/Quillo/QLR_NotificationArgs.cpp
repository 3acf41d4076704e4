/*
 * Defines the two constructors of the notification argument and registers the class with its three
 * fields and both constructors.
 */
#include "Managed/Quillo/QLR_NotificationArgs.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// Leaves objectValue untouched; on a newly allocated object it is still null.
void QLR_NotificationArgs::Construct(int32_t notificationCode, float value)
{
    code = notificationCode;
    floatValue = value;
}

// Leaves floatValue untouched, so it stays 0 on a new object.
void QLR_NotificationArgs::Construct(int32_t notificationCode, System::Object* value)
{
    code = notificationCode;
    objectValue = value;
}

TORVIC_CLASS(kQuilloAssembly, QLR_NotificationArgs, System::Object, "Quillo", "QLR_NotificationArgs", kQuilloClass)
{
    using Self = QLR_NotificationArgs;
    Field("code", &Self::code);
    Field("floatValue", &Self::floatValue);
    Field("objectValue", &Self::objectValue);
    // The cast picks one overload, since the bare name is ambiguous.
    Constructor<static_cast<void (Self::*)(int32_t, float)>(&Self::Construct)>();
    Constructor<static_cast<void (Self::*)(int32_t, System::Object*)>(&Self::Construct)>();
}
} // namespace Managed::Quillo
