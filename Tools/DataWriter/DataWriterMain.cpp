// vorun-datawriter: the runtime, the object model (with the global settings managers, as the
// player has them) and the read manager around RunDataWriterCommand.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/GlobalSettingsClasses.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/DataWriter/DataWriterCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    RuntimeStartup();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterGlobalSettingsClasses(registry);
            RegisterMeshClass(registry);
            RegisterMaterialClasses(registry);
        });
    // The serialized-file reader of --dump reads through it.
    CreateAsyncReadManager();
    const int status = RunDataWriterCommand(argc, argv, stdout, stderr);
    std::fflush(stdout);
    DestroyAsyncReadManager();
    CleanupObjectModel();
    RuntimeShutdown();
    return status;
}
