#pragma once
// Quillo.QLR_NotificationArgs: the argument of the package's two-argument notifications: a code and
// a number or an object.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_NotificationArgs : System::Object
{
    int32_t code;
    float floatValue;
    System::Object* objectValue;

    void Construct(int32_t notificationCode, float value);
    void Construct(int32_t notificationCode, System::Object* value);
};
} // namespace Managed::Quillo
