#pragma once
// The argument tables' vocabulary: every key as a managed string made on first use and kept for
// the process (program data, which the collector scans). Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstring>

namespace Managed
{
struct TweenKey
{
    const char* text;
    TorvicString* string;

    System::Object* Get()
    {
        if (string == nullptr)
            string = torvic_string_new_utf8(text, std::strlen(text));
        return reinterpret_cast<System::Object*>(string);
    }
    TorvicString* Text()
    {
        Get();
        return string;
    }
};

namespace TweenKeys
{
inline TweenKey tweenid{"tweenid", nullptr};
inline TweenKey object{"object", nullptr};
inline TweenKey kind{"kind", nullptr};
inline TweenKey mode{"mode", nullptr};
inline TweenKey label{"label", nullptr};
inline TweenKey duration{"duration", nullptr};
inline TweenKey startdelay{"startdelay", nullptr};
inline TweenKey repeat{"repeat", nullptr};
inline TweenKey easing{"easing", nullptr};
inline TweenKey colorproperty{"colorproperty", nullptr};
inline TweenKey coordspace{"coordspace", nullptr};
inline TweenKey uselocal{"uselocal", nullptr};
inline TweenKey unscaled{"unscaled", nullptr};
} // namespace TweenKeys
} // namespace Managed
