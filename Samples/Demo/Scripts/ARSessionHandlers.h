#pragma once
// The handler types of the AR session's events and of its native callbacks. Every event and every
// callback has a type of its own; the types of one family take the same parameter. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"

namespace Managed::VorunEngine::AR
{
struct FaceAnchorData;

// One handler type per Tag; Arguments are the handler's parameters.
template <int Tag, class... Arguments> struct ARHandler : System::MulticastDelegate
{
    void Invoke(Arguments... arguments) { System::TorvicInvokeDelegate(this, arguments...); }
};

using ARFrameUpdate = ARHandler<0, VorunARCamera>;
using ARPlaneAnchorAdded = ARHandler<1, PlaneAnchorInfo>;
using ARPlaneAnchorUpdated = ARHandler<2, PlaneAnchorInfo>;
using ARPlaneAnchorRemoved = ARHandler<3, PlaneAnchorInfo>;
using ARUserAnchorAdded = ARHandler<4, UserAnchorInfo>;
using ARUserAnchorUpdated = ARHandler<5, UserAnchorInfo>;
using ARUserAnchorRemoved = ARHandler<6, UserAnchorInfo>;
using ARFaceAnchorAdded = ARHandler<7, FaceAnchorData*>;
using ARFaceAnchorUpdated = ARHandler<8, FaceAnchorData*>;
using ARFaceAnchorRemoved = ARHandler<9, FaceAnchorData*>;
using ARSessionFailed = ARHandler<10, TorvicString*>;
// Both interruption events and both interruption callbacks.
using ARSessionCallback = ARHandler<11>;
using ARSessionTrackingChanged = ARHandler<12, VorunARCamera>;

using NativeFrameUpdate = ARHandler<20, VorunARFrameRecord>;
using NativeTrackingChanged = ARHandler<21, VorunARFrameRecord>;
using NativePlaneAnchorAdded = ARHandler<22, VorunARPlaneAnchorRecord>;
using NativePlaneAnchorUpdated = ARHandler<23, VorunARPlaneAnchorRecord>;
using NativePlaneAnchorRemoved = ARHandler<24, VorunARPlaneAnchorRecord>;
using NativeUserAnchorAdded = ARHandler<25, UserAnchorRecord>;
using NativeUserAnchorUpdated = ARHandler<26, UserAnchorRecord>;
using NativeUserAnchorRemoved = ARHandler<27, UserAnchorRecord>;
using NativeFaceAnchorAdded = ARHandler<28, FaceAnchorRecord>;
using NativeFaceAnchorUpdated = ARHandler<29, FaceAnchorRecord>;
using NativeFaceAnchorRemoved = ARHandler<30, FaceAnchorRecord>;
} // namespace Managed::VorunEngine::AR
