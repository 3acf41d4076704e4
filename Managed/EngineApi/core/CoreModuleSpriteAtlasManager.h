#pragma once
// VorunEngine.U2D.SpriteAtlasManager: the managed end of the engine's sprite-atlas requests. The
// engine calls RequestAtlas once per missing atlas tag; it raises atlasRequested with the tag and
// an action that hands the loaded atlas back to the engine (Register), and answers whether anyone
// listened. An exception of a listener travels back to the engine. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::VorunEngine::U2D
{
// VorunEngine.U2D.SpriteAtlas: the managed face of the engine's sprite atlas asset.
struct SpriteAtlas : Object
{
};

struct SpriteAtlasManager : System::Object
{
    // (tag, action to call with the loaded atlas).
    struct AtlasRequestHandler : System::MulticastDelegate
    {
        System::IAsyncResult* BeginInvoke(TorvicString* tag, System::Action_1* action, System::AsyncCallback* callback,
                                          System::Object* state)
        {
            return System::TorvicBeginInvokeDelegate(this, callback, state, tag, action);
        }
        void EndInvoke(System::IAsyncResult* result) { System::TorvicEndInvokeDelegate(this, result); }
    };

    // Null without listeners (as the class initialiser leaves it: C++ statics start zeroed).
    static inline AtlasRequestHandler* atlasRequested = nullptr;
    // The action bound to Register, made by the first request that has a listener and kept.
    static inline System::Action_1* s_RegisterAction = nullptr;

    static bool RequestAtlas(TorvicString* tag);
    static void Register(SpriteAtlas* spriteAtlas);
};
} // namespace Managed::VorunEngine::U2D
