// Reading a Texture2D from arbitrary stored bytes, then uploading it to the recording device,
// reading its pixels and writing it back. The first byte picks the read: bit 0 the checked read
// over the current type tree (else the binary stream read), bit 1 the other byte order (checked
// read only). The rest is the object's bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Serialize/TransferTestHelpers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Tree = nullptr;

struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterTextureClasses);
    new ScopedMainRecordingDevice();
    GetGraphicsCaps().npotTextureSupport = 1;
    GetGraphicsCaps().maxTextureSize = 4096;
    Object* probe = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*probe, *g_Tree, 0);
    probe->CleanupOnMainThread();
    DestroySingleObject(probe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const TransferTest::Bytes bytes(data + 1, data + size);
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if ((mode & 1) != 0)
        TransferTest::ReadCheckedOf(*g_Tree, bytes, ObjectRootOf{*texture},
                                    (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
    else
        TransferTest::ReadStreamOf(bytes, ObjectRootOf{*texture});
    const SharedTextureData* read = texture->GetTextureData();
    if (read != nullptr)
    {
        FUZZ_CHECK(read->data.size() >= size_t(read->imageSize) * size_t(read->imageCount));
        texture->Apply(true, false);
        const int32_t count = texture->GetDataWidth() * texture->GetDataHeight();
        if (count > 0 && count <= (1 << 20))
        {
            std::vector<ColorRGBA32> pixels(static_cast<size_t>(count));
            texture->GetPixels32(0, pixels.data(), count);
        }
    }
    TransferTest::WriteStreamOf(ObjectRootOf{*texture});
    texture->CleanupOnMainThread();
    DestroySingleObject(texture);
    return 0;
}
