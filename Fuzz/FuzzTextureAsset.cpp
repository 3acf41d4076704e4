// Reading a texture from arbitrary stored bytes, then uploading it to the recording device,
// reading its pixels and writing it back. The first byte picks the read: bit 0 the checked read
// over the current type tree (else the binary stream read), bit 1 the other byte order (checked
// read only), bits 4-6 the class (Texture2D, Cubemap, Texture2DArray, Texture3D, CubemapArray,
// QualitySettings), or 6 for a Crunch container, which is decrunched as the sizes it declares.
// The rest is the object's (or the container's) bytes.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Crunch/Crunch.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr size_t kClassCount = 6;
// Equal to kClassCount, so it is the first selector value past the class indices. The three
// selector bits can hold 0 to 7: 0 to 5 are classes, 6 is the container, and 7 wraps to class 1
// through the modulo in LLVMFuzzerTestOneInput. A seventh class would collide with this value.
constexpr size_t kCrunchContainer = 6;
const RuntimeType* g_Classes[kClassCount];
// Slot i describes the class in slot i of g_Classes. Both are filled once at start-up, shared by
// every input and kept until the process ends.
TypeTree* g_Trees[kClassCount];

// Uploads what was read and reads its pixels back where the class keeps them.
void Exercise(Object& object)
{
    // The casts are tried in order and the first match wins, so a class derived from Texture2D
    // would stop at this branch. An object that matches no branch is left alone.
    if (auto* texture2D = dynamic_cast<Texture2D*>(&object))
    {
        const SharedTextureData* read = texture2D->GetTextureData();
        if (read == nullptr)
            return;
        // Both factors are widened before the multiplication, so on a 64-bit build a large size
        // times count is not cut to 32 bits and made to look small enough.
        FUZZ_CHECK(read->data.size() >= size_t(read->imageSize) * size_t(read->imageCount));
        texture2D->Apply(true, false);
        const int32_t count = texture2D->GetDataWidth() * texture2D->GetDataHeight();
        // The largest square that passes is 1024 x 1024, since 1 << 20 is 1,048,576 pixels. The
        // limit keeps one input from asking for a huge pixel vector.
        if (count > 0 && count <= (1 << 20))
        {
            std::vector<ColorRGBA32> pixels(static_cast<size_t>(count));
            texture2D->GetPixels32(0, pixels.data(), count);
        }
    }
    else if (auto* array = dynamic_cast<Texture2DArray*>(&object))
    {
        // Without data there is nothing to measure. With data the slices must fill it exactly, not
        // merely fit inside it.
        FUZZ_CHECK(array->GetData() == nullptr ||
                   array->GetSliceSize() * array->GetImageCount() == array->GetDataSize());
        array->Apply(true);
    }
    else if (auto* volume = dynamic_cast<Texture3D*>(&object))
    {
        volume->Apply(true);
    }
    else if (auto* quality = dynamic_cast<QualitySettings*>(&object))
    {
        quality->CheckConsistency();
        // With no levels no index can be valid, so the range is waived; with three levels the
        // index must be 0, 1 or 2.
        FUZZ_CHECK(quality->GetLevelCount() == 0 ||
                   (quality->GetCurrentIndex() >= 0 && quality->GetCurrentIndex() < quality->GetLevelCount()));
    }
    else if (auto* cubes = dynamic_cast<CubemapArray*>(&object))
    {
        // One factor is widened first because the product can pass the 32-bit range: a face of
        // 67,108,864 bytes times 36 images is 2,415,919,104, above 2,147,483,647.
        FUZZ_CHECK(cubes->GetData() == nullptr ||
                   int64_t(cubes->GetFaceSize()) * cubes->GetImageCount() == cubes->GetDataSize());
        cubes->UpdateImageData(true);
    }
}

// Lets the checked read, the stream read and the stream write share one visitor: the templated
// call takes whichever transfer kind the caller uses. It holds a reference, so the object must
// outlive the transfer.
struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

// Decrunches a container as the sizes it declares, capped to keep inputs small.
void ExerciseCrunch(const uint8_t* data, size_t size)
{
    Crunch::UnpackContext* context = Crunch::BeginUnpacking(data, uint32_t(size));
    Crunch::TextureInfo info;
    const bool known = Crunch::GetTextureInfo(context, info);
    // Closed before the test below, so the early return leaves no context open. The context serves
    // only to read the declared sizes; DecrunchTextureData starts again from the raw bytes.
    Crunch::EndUnpacking(context);
    if (!known || info.width > 1024 || info.height > 1024)
        return;
    // Goes in as the container's length; after a successful call the check below expects the
    // decrunched length in it. The format likewise starts at -1 and is judged by what the call
    // leaves there.
    uint32_t bytes = uint32_t(size);
    TextureFormat format = TextureFormat(-1);
    uint8_t* decrunched = DecrunchTextureData(data, bytes, format, int32_t(info.levels), int32_t(info.width),
                                              int32_t(info.height), int32_t(info.faces), kMemTempAlloc);
    if (decrunched != nullptr)
    {
        // The expected length is one face's whole mip chain times the number of faces.
        FUZZ_CHECK(bytes == uint32_t(CalculateMipMapsSize(int32_t(info.width), int32_t(info.height), format,
                                                          int32_t(info.levels)) *
                                     info.faces));
        VORUN_FREE(kMemTempAlloc, decrunched);
    }
}
} // namespace

// libFuzzer calls this once before the first input. The runtime, object model and device come up
// first, then the class pointers are stored, because the loop at the end produces objects from
// them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterGlobalSettingsClasses);
    // Allocated and kept for the whole process; a local would be destroyed on return, before any
    // input ran.
    new ScopedMainRecordingDevice();
    g_Classes[0] = Texture2D::GetClassType();
    g_Classes[1] = Cubemap::GetClassType();
    g_Classes[2] = Texture2DArray::GetClassType();
    g_Classes[3] = Texture3D::GetClassType();
    g_Classes[4] = CubemapArray::GetClassType();
    g_Classes[5] = QualitySettings::GetClassType();
    GetGraphicsCaps().npotTextureSupport = 1;
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().shaderCapabilityBits |= 0x400 | 0x2000;
    GetGraphicsCaps().maxTextureArraySlices = 256;
    GetGraphicsCaps().has3DTextures = true;
    for (size_t i = 0; i < kClassCount; ++i)
    {
        // The probe exists only to have its layout described. The tree is kept, the probe goes.
        Object* probe = Object::Produce(nullptr, g_Classes[i], 0, kMemBaseObject, kCreateObjectDefault);
        g_Trees[i] = new TypeTree();
        BuildTypeTreeForObject(*probe, *g_Trees[i], 0);
        probe->CleanupOnMainThread();
        DestroySingleObject(probe);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // For example 0x23 gives class 2 (Texture2DArray), the checked read and the swapped byte
    // order, while 0x60 goes to the container path.
    const uint8_t mode = data[0];
    if (size_t((mode >> 4) & 7) == kCrunchContainer)
    {
        ExerciseCrunch(data + 1, size - 1);
        return 0;
    }
    const size_t kind = size_t((mode >> 4) & 7) % kClassCount;
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    Object* texture = Object::Produce(nullptr, g_Classes[kind], 0, kMemBaseObject, kCreateObjectDefault);
    if ((mode & 1) != 0)
        InMemoryTransfer::ReadCheckedOf(*g_Trees[kind], bytes, ObjectRootOf{*texture},
                                        (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{*texture});
    // The outcome of the read is not consulted: whatever state it left the object in is uploaded
    // and then written, so both must cope with partly filled objects.
    Exercise(*texture);
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*texture});
    texture->CleanupOnMainThread();
    DestroySingleObject(texture);
    return 0;
}
