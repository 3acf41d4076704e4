#include "Samples/Demo/Scripts/ARFaceAnchorData.h"

#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <atomic>

namespace Managed::VorunEngine::AR
{
namespace
{
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::TorvicNewArrayOf;
using System::Runtime::InteropServices::Marshal;

// count elements copied from the native pointer; nothing is read for a count of 0.
template <class T> TorvicArrayOf<T>* Copied(const T* source, int32_t count)
{
    auto* copy = TorvicNewArrayOf<T>(count);
    if (count > 0)
        Marshal::Copy(const_cast<T*>(source), copy, 0, count);
    return copy;
}
} // namespace

void BlendShapeEntryHandler::Invoke(TorvicString* name, float weight)
{
    System::TorvicInvokeDelegate(this, name, weight);
}

TorvicArrayOf<Vector3>* FaceMeshData::ReadVertices(const float* vertices, int32_t count)
{
    auto* floats = Copied(vertices, count * 4);
    auto* result = TorvicNewArrayOf<Vector3>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(result, i) =
            Vector3{TorvicArrayAt(floats, 4 * i), TorvicArrayAt(floats, 4 * i + 1), -TorvicArrayAt(floats, 4 * i + 2)};
    return result;
}

TorvicArrayOf<Vector2>* FaceMeshData::ReadUvs(const float* coordinates, int32_t count)
{
    auto* floats = Copied(coordinates, count * 2);
    auto* result = TorvicNewArrayOf<Vector2>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(result, i) = Vector2{TorvicArrayAt(floats, 2 * i), TorvicArrayAt(floats, 2 * i + 1)};
    return result;
}

TorvicArrayOf<int32_t>* FaceMeshData::ReadTriangles(const int16_t* indices, int32_t count)
{
    auto* shorts = Copied(indices, count * 3);
    auto* result = TorvicNewArrayOf<int32_t>(count * 3);
    for (int32_t i = 0; i < count; ++i)
    {
        TorvicArrayAt(result, 3 * i) = TorvicArrayAt(shorts, 3 * i);
        TorvicArrayAt(result, 3 * i + 1) = TorvicArrayAt(shorts, 3 * i + 2);
        TorvicArrayAt(result, 3 * i + 2) = TorvicArrayAt(shorts, 3 * i + 1);
    }
    return result;
}

void FaceAnchorData::Construct(FaceAnchorRecord record)
{
    m_FaceAnchorData = record;
    if (s_BlendShapeDictionary == nullptr)
        s_BlendShapeDictionary = Dictionary<TorvicString*, float>::New();
}

FaceAnchorData* FaceAnchorData::New(FaceAnchorRecord& record)
{
    auto* face = NewObject<FaceAnchorData>();
    face->Construct(record);
    return face;
}

FaceMeshData* FaceAnchorData::get_Mesh()
{
    auto* mesh = NewObject<FaceMeshData>();
    mesh->Construct(m_FaceAnchorData.geometry);
    return mesh;
}

Dictionary<TorvicString*, float>* FaceAnchorData::get_BlendShapeWeights()
{
    s_BlendShapeDictionary->Clear();
    if (s_OnBlendShapeEntry == nullptr)
    {
        auto* handler = NewObject<BlendShapeEntryHandler>();
        handler->method = TorvicMethodOf<&FaceAnchorData::OnBlendShapeEntry>();
        handler->method_ptr = handler->method->directCall;
        s_OnBlendShapeEntry = handler;
    }
    ReadBlendShapes(m_FaceAnchorData.blendShapes, s_OnBlendShapeEntry);
    return s_BlendShapeDictionary;
}

void FaceAnchorData::ReadBlendShapes(void* blendShapes, BlendShapeEntryHandler* handler)
{
    ARNativeCalls::FaceReadBlendShapes(blendShapes, Marshal::GetFunctionPointerForDelegate(handler));
}

void FaceAnchorData::OnBlendShapeEntry(TorvicString* name, float weight)
{
    if (s_BlendShapeDictionary == nullptr)
        TorvicRaiseNullReference();
    s_BlendShapeDictionary->Add(name, weight);
}

TORVIC_CLASS(kDemoScriptAssembly, BlendShapeEntryHandler, System::MulticastDelegate, "VorunEngine.AR",
             "BlendShapeEntryHandler", kTorvicTypePublic | kTorvicTypeSealed)
{
    Method<&BlendShapeEntryHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kDemoScriptAssembly, FaceMeshData, System::Object, "VorunEngine.AR", "FaceMeshData", kTorvicTypePublic)
{
    using T = FaceMeshData;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("m_Geometry", &T::m_Geometry, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::get_VertexCount>("get_VertexCount", kAccessor);
    Method<&T::get_TriangleCount>("get_TriangleCount", kAccessor);
    Method<&T::get_UvCount>("get_UvCount", kAccessor);
    Method<&T::get_Vertices>("get_Vertices", kAccessor);
    Method<&T::get_Uvs>("get_Uvs", kAccessor);
    Method<&T::get_TriangleIndices>("get_TriangleIndices", kAccessor);
    Method<&T::ReadVertices>("ReadVertices", kTorvicMethodPrivate);
    Method<&T::ReadUvs>("ReadUvs", kTorvicMethodPrivate);
    Method<&T::ReadTriangles>("ReadTriangles", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, VorunARFaceGeometryRecord, System::ValueType, "VorunEngine.AR", "VorunARFaceGeometry",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
}

TORVIC_CLASS(kDemoScriptAssembly, FaceAnchorData, System::Object, "VorunEngine.AR", "FaceAnchorData", kTorvicTypePublic)
{
    using T = FaceAnchorData;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("m_FaceAnchorData", &T::m_FaceAnchorData, kTorvicFieldPrivate);
    StaticField("s_BlendShapeDictionary", &T::s_BlendShapeDictionary, kTorvicFieldPrivate);
    StaticField("s_OnBlendShapeEntry", &T::s_OnBlendShapeEntry, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::get_Identifier>("get_Identifier", kAccessor);
    Method<&T::get_Pose>("get_Pose", kAccessor);
    Method<&T::get_Mesh>("get_Mesh", kAccessor);
    Method<&T::get_BlendShapeWeights>("get_BlendShapeWeights", kAccessor);
    Method<&T::ReadBlendShapes>("ReadBlendShapes");
    Method<&T::OnBlendShapeEntry>("OnBlendShapeEntry", kTorvicMethodPrivate);
    System::Runtime::InteropServices::TorvicReverseCallback<&T::OnBlendShapeEntry>();
}
} // namespace Managed::VorunEngine::AR
