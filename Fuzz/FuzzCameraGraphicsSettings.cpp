// Reading a Camera or the GraphicsSettings from arbitrary stored bytes, then using and writing
// the result. The first byte picks the read: bit 0 the checked read over the current type tree
// (else the binary stream read), bit 1 the other byte order (checked read only), bit 2 the
// graphics settings (else a camera). The rest is the object's bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Trees[2] = {};

struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

const RuntimeType* TypeOf(int which) { return which == 0 ? Camera::GetClassType() : GraphicsSettings::GetClassType(); }

// What the render manager and the script calls do with a loaded camera.
void UseCamera(Camera& camera)
{
    camera.CheckConsistency();
    FUZZ_CHECK(camera.GetRenderingPath() >= -1 && camera.GetRenderingPath() <= 3);
    FUZZ_CHECK(!(camera.GetFar() < camera.GetNear() + 0.01f) || std::isnan(camera.GetNear()) ||
               std::isnan(camera.GetFar()));
    camera.IsValidToRender();
    camera.GetProjectionMatrix();
    camera.GetProjectionNear();
    camera.GetProjectionFar();
    camera.ScreenPointToRay(Vector2f(10.0f, 10.0f));
    camera.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 3.0f));
}
// What the cameras and render paths read of loaded settings.
void UseSettings(GraphicsSettings& settings)
{
    for (int32_t type = -1; type <= 8; ++type)
        settings.GetBuiltinShaderSettings(type).IsEnabled();
    settings.GetCurrentTierSettings();
    settings.ContextualReset();
    FUZZ_CHECK(settings.m_PreloadedShaders.empty());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterCameraClass(registry);
            REGISTER_CLASS(GraphicsSettings);
        });
    for (int which = 0; which < 2; ++which)
    {
        Object* probe = Object::Produce(nullptr, TypeOf(which), 0, kMemBaseObject, kCreateObjectDefault);
        g_Trees[which] = new TypeTree();
        BuildTypeTreeForObject(*probe, *g_Trees[which], 0);
        probe->CleanupOnMainThread();
        DestroySingleObject(probe);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const int which = (mode & 4) != 0 ? 1 : 0;
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    Object* object = Object::Produce(nullptr, TypeOf(which), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    if ((mode & 1) != 0)
        InMemoryTransfer::ReadCheckedOf(*g_Trees[which], bytes, ObjectRootOf{*object},
                                        (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{*object});
    if (which == 0)
        UseCamera(static_cast<Camera&>(*object));
    else
        UseSettings(static_cast<GraphicsSettings&>(*object));
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*object});
    object->CleanupOnMainThread();
    DestroySingleObject(object);
    return 0;
}
