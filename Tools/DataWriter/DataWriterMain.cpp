// vorun-datawriter: the runtime, the object model (with the player's classes, as the player has
// them), the scripting runtime, the physics kit and the read manager around RunDataWriterCommand.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Misc/PlayerClasses/PlayerClasses.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Tools/DataWriter/DataWriterCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    RuntimeInitialize();
    InitializeObjectModel(&RegisterPlayerClasses);
    // Behaviours' serialized fields are read from the compiled-in assemblies' classes.
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    // GUI styles in skins are stored through the GUI module's transfer.
    LoadIMGUIModule();
    // The physics manager the writer makes finds the kit's foundation, as in the player.
    InitializePhysicsModule();
    // The serialized-file reader of --dump reads through it.
    CreateAsyncReadManager();
    const int status = RunDataWriterCommand(argc, argv, stdout, stderr);
    std::fflush(stdout);
    // The script instances the writing made hold native records (curves, gradients) that their
    // finalisers free.
    torvic_gc_collect();
    torvic_gc_wait_for_pending_finalizers();
    DestroyAsyncReadManager();
    CleanupPhysicsModule();
    UnloadIMGUIModule();
    CleanupScriptingRuntime();
    CleanupObjectModel();
    RuntimeCleanup();
    return status;
}
