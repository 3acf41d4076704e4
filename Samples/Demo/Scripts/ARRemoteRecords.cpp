/*
 * Values of an AR session are turned into plain serializable objects for the remote link, and back
 * again. The ToRemote functions build the records, and SerializeToBytes writes a whole graph of
 * them with the BinaryFormatter. On the way back, the other conversions take a record that has
 * been read and rebuild the engine's value from it. Vectors and matrices become objects holding
 * floats, while points, coefficients and mesh data travel as byte arrays. The registrations at the
 * end give the runtime the fields of each record.
 */
#include "Samples/Demo/Scripts/ARRemoteRecords.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Platform/Torvic/ClassLibrary/CorlibBinaryFormatter.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

#include <cstring>

namespace Managed::VorunEngine::AR
{
namespace
{
using System::Collections::Generic::TorvicNewArrayOf;

// The array must not be null, and the pointer is of use only while the array is alive.
uint8_t* BytesOf(TorvicArrayOf<uint8_t>* array) { return reinterpret_cast<TorvicArray*>(array)->elements; }

// The raw bytes of the array's elements.
template <class T> TorvicArrayOf<uint8_t>* Packed(TorvicArrayOf<T>* values)
{
    // Three Vector3 values of 12 bytes each give 36 bytes. The elements keep their layout in
    // memory, so both ends need the same byte order and the same size of T.
    const int32_t count = TorvicArrayLength(values);
    auto* bytes = TorvicNewArrayOf<uint8_t>(count * static_cast<int32_t>(sizeof(T)));
    if (count > 0)
        std::memcpy(BytesOf(bytes), reinterpret_cast<TorvicArray*>(values)->elements, count * sizeof(T));
    return bytes;
}

// length / sizeof(T) elements; null for null.
template <class T> TorvicArrayOf<T>* Unpacked(TorvicArrayOf<uint8_t>* bytes)
{
    // Null stays null, so a value that was absent can be told from one that was empty.
    if (bytes == nullptr)
        return nullptr;
    // The division drops a remainder: 30 bytes read as Vector3 give 2 elements, and the last 6
    // bytes are not used.
    const int32_t count = TorvicArrayLength(bytes) / static_cast<int32_t>(sizeof(T));
    auto* values = TorvicNewArrayOf<T>(count);
    if (count > 0)
        std::memcpy(reinterpret_cast<TorvicArray*>(values)->elements, BytesOf(bytes), count * sizeof(T));
    return values;
}

// Identifiers travel as UTF-8 bytes, and ToPlaneAnchor decodes them with the same encoding.
TorvicArrayOf<uint8_t>* Utf8Of(TorvicString* text)
{
    return TorvicCallVirtual<&System::Text::Encoding::GetBytes>(System::Text::Encoding::get_UTF8(), text);
}

// Both matrix types are converted through here, so a RemoteMatrix has the same column layout
// whichever of them it was made from.
RemoteMatrix* RemoteOfColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
{
    auto* matrix = NewObject<RemoteMatrix>();
    matrix->Construct(RemoteConversions::ToRemote(c0), RemoteConversions::ToRemote(c1), RemoteConversions::ToRemote(c2),
                      RemoteConversions::ToRemote(c3));
    return matrix;
}
} // namespace

void RemoteVector4::Construct(float x0, float y0, float z0, float w0)
{
    x = x0;
    y = y0;
    z = z0;
    w = w0;
}

// The text comes from the engine's own Vector4, so a record prints just like the vector it was
// made from.
TorvicString* RemoteVector4::ToString() { return Vector4{x, y, z, w}.ToString(); }

// The columns are kept by reference and not copied, so a caller should not go on to change or
// reuse them.
void RemoteMatrix::Construct(RemoteVector4* c0, RemoteVector4* c1, RemoteVector4* c2, RemoteVector4* c3)
{
    column0 = c0;
    column1 = c1;
    column2 = c2;
    column3 = c3;
}

// The lighting type decides which fields are filled: the directional type sets the harmonics and
// the direction, and other types set only the ambient estimate. The remaining fields are left
// untouched, so a reader has to look at lightingType first.
void RemoteLightData::Construct(VorunARLightData light)
{
    lightingType = static_cast<int32_t>(light.arLightingType);
    if (light.arLightingType != LightDataKind::DirectionalLightEstimate)
    {
        ambient = light.arLightEstimate;
        return;
    }
    // The directional type requires the estimate object, as its fields are read right after this
    // check.
    DirectionalLightEstimate* directional = NotNull(light.arDirectonalLightEstimate);
    sphericalHarmonics = RemoteConversions::ToRemote(directional->shCoefficients);
    const Vector3 direction = directional->lightDirection;
    // The intensity travels in w: direction (0, -1, 0) with intensity 2 becomes (0, -1, 0, 2), and
    // ToLightData takes the two apart again.
    directionAndIntensity =
        RemoteConversions::ToRemote(Vector4{direction.x, direction.y, direction.z, directional->lightIntensity});
}

// The light is converted in here, while the matrices and the points arrive as finished records.
// Several neighbouring parameters share a type, such as pose and projection or state and reason,
// so a swapped pair would still compile.
void RemoteCamera::Construct(RemoteMatrix* pose, RemoteMatrix* projectionMatrix, int32_t state, int32_t reason,
                             VideoInfo video, VorunARLightData light, RemoteMatrix* display, RemotePointCloud* points)
{
    cameraPose = pose;
    projection = projectionMatrix;
    trackingState = state;
    trackingStateReason = reason;
    videoInfo = video;
    lightData = RemoteConversions::ToRemote(light);
    displayMatrix = display;
    featurePoints = points;
}

// Center and extent have the same type and stand side by side, so their order at the call matters.
// The identifier is expected as the bytes Utf8Of gives.
void RemotePlaneAnchor::Construct(RemoteMatrix* transformMatrix, RemoteVector4* centerVector,
                                  RemoteVector4* extentVector, int64_t planeAlignment,
                                  TorvicArrayOf<uint8_t>* identifierBytes)
{
    transform = transformMatrix;
    center = centerVector;
    extent = extentVector;
    alignment = planeAlignment;
    identifier = identifierBytes;
}

// The three arrays have one type but not one format: vertices and coordinates are raw element
// bytes, while the indices are a serialized object. Each has to be read back in its own way.
void RemoteFaceGeometry::Construct(TorvicArrayOf<uint8_t>* vertexBytes, TorvicArrayOf<uint8_t>* coordinateBytes,
                                   TorvicArrayOf<uint8_t>* indexBytes)
{
    vertices = vertexBytes;
    textureCoordinates = coordinateBytes;
    triangleIndices = indexBytes;
}

// The weights stay a dictionary and go into the graph as one. They are not packed into bytes like
// the mesh data.
void RemoteFaceAnchor::Construct(RemoteMatrix* transformMatrix, RemoteFaceGeometry* faceGeometry,
                                 System::Collections::Generic::Dictionary<TorvicString*, float>* weights,
                                 TorvicArrayOf<uint8_t>* identifierBytes)
{
    transform = transformMatrix;
    geometry = faceGeometry;
    blendShapes = weights;
    identifier = identifierBytes;
}

// One record serves both world and face tracking, so it holds the settings as plain integers and
// flags and not as either config type.
void RemoteSessionConfig::Construct(int32_t alignment, int32_t detection, bool points, bool light)
{
    worldAlignment = alignment;
    planeDetection = detection;
    pointCloud = points;
    lightEstimation = light;
}

void RemoteSessionStart::Construct(RemoteSessionConfig* config, int32_t options)
{
    configuration = config;
    runOptions = options;
}

// Each call makes its own formatter and stream, so no state passes from one graph to the next.
// Null gives null, and a caller with an optional object needs no test of its own.
TorvicArrayOf<uint8_t>* RemoteSerializer::SerializeToBytes(System::Object* graph)
{
    if (graph == nullptr)
        return nullptr;
    using System::Runtime::Serialization::Formatters::Binary::BinaryFormatter;
    auto* formatter = NewObject<BinaryFormatter>();
    auto* stream = NewObject<System::IO::MemoryStream>();
    stream->Construct();
    try
    {
        formatter->Serialize(stream, graph);
        // The bytes are taken before the stream is disposed. ToArray makes a new array, so the
        // result does not depend on the stream.
        TorvicArrayOf<uint8_t>* bytes = stream->ToArray();
        stream->Dispose();
        return bytes;
    }
    catch (...)
    {
        // The stream is disposed on the failing path too, and the bare throw passes the same
        // exception on to the caller.
        stream->Dispose();
        throw;
    }
}

std::span<TorvicClass* const> RemoteSerializer::RecordClasses()
{
    // The array is built on the first call and is static, so the returned span stays valid. It
    // holds the same twelve classes that are registered below as serializable, and a new record
    // class belongs in both places.
    static TorvicClass* const records[] = {
        TorvicClassOf<RemoteVector4>(),      TorvicClassOf<RemoteMatrix>(),
        TorvicClassOf<RemotePointCloud>(),   TorvicClassOf<RemoteShCoefficients>(),
        TorvicClassOf<RemoteLightData>(),    TorvicClassOf<RemoteCamera>(),
        TorvicClassOf<RemotePlaneAnchor>(),  TorvicClassOf<RemoteFaceGeometry>(),
        TorvicClassOf<RemoteFaceAnchor>(),   TorvicClassOf<RemoteSessionConfig>(),
        TorvicClassOf<RemoteSessionStart>(), TorvicClassOf<RemoteEditorMessage>(),
    };
    return records;
}

RemoteVector4* RemoteConversions::ToRemote(Vector4 vector)
{
    auto* remote = NewObject<RemoteVector4>();
    remote->Construct(vector.x, vector.y, vector.z, vector.w);
    return remote;
}

Vector4 RemoteConversions::ToVector4(RemoteVector4* vector)
{
    NotNull(vector);
    return Vector4{vector->x, vector->y, vector->z, vector->w};
}

RemoteMatrix* RemoteConversions::ToRemote(ArMatrix matrix)
{
    return RemoteOfColumns(matrix.c0, matrix.c1, matrix.c2, matrix.c3);
}

// Each column passes through ToVector4 and its own null check, so a matrix with a missing column
// is caught as well as a null matrix.
ArMatrix RemoteConversions::ToArMatrix(RemoteMatrix* matrix)
{
    NotNull(matrix);
    ArMatrix result{};
    result.Construct(ToVector4(matrix->column0), ToVector4(matrix->column1), ToVector4(matrix->column2),
                     ToVector4(matrix->column3));
    return result;
}

RemoteMatrix* RemoteConversions::ToRemote(Matrix4x4 matrix)
{
    // Column 0 goes into column0 and so on, the order in which ToMatrix4x4 puts them back.
    return RemoteOfColumns(matrix.GetColumn(0), matrix.GetColumn(1), matrix.GetColumn(2), matrix.GetColumn(3));
}

Matrix4x4 RemoteConversions::ToMatrix4x4(RemoteMatrix* matrix)
{
    NotNull(matrix);
    Matrix4x4 result{};
    result.Construct(ToVector4(matrix->column0), ToVector4(matrix->column1), ToVector4(matrix->column2),
                     ToVector4(matrix->column3));
    return result;
}

// A null array still gives a cloud object, with null inside it. A camera record therefore has a
// cloud even for a frame without points, and ToPoints can return the null again.
RemotePointCloud* RemoteConversions::ToRemote(TorvicArrayOf<Vector3>* points)
{
    auto* cloud = NewObject<RemotePointCloud>();
    cloud->Construct(points == nullptr ? nullptr : Packed(points));
    return cloud;
}

TorvicArrayOf<Vector3>* RemoteConversions::ToPoints(RemotePointCloud* cloud)
{
    // The cloud object has to exist, and only the bytes inside it may be null.
    return Unpacked<Vector3>(NotNull(cloud)->points);
}

RemoteShCoefficients* RemoteConversions::ToRemote(TorvicArrayOf<float>* coefficients)
{
    // Null coefficients are kept as null inside the record, in the same way as for points. Nine
    // floats would travel as 36 bytes.
    auto* remote = NewObject<RemoteShCoefficients>();
    remote->Construct(coefficients == nullptr ? nullptr : Packed(coefficients));
    return remote;
}

TorvicArrayOf<float>* RemoteConversions::ToCoefficients(RemoteShCoefficients* coefficients)
{
    return Unpacked<float>(NotNull(coefficients)->coefficients);
}

RemoteLightData* RemoteConversions::ToRemote(VorunARLightData light)
{
    auto* remote = NewObject<RemoteLightData>();
    remote->Construct(light);
    return remote;
}

// This reverses RemoteLightData::Construct. The ambient estimate is copied for each type, and for
// a type other than the directional one the function ends there, with the directional estimate
// left null.
VorunARLightData RemoteConversions::ToLightData(RemoteLightData* light)
{
    NotNull(light);
    VorunARLightData result{};
    result.arLightingType = static_cast<LightDataKind>(light->lightingType);
    result.arLightEstimate = light->ambient;
    if (result.arLightingType != LightDataKind::DirectionalLightEstimate)
        return result;
    // A directional record needs both of its parts: the vector is checked here, and ToCoefficients
    // checks the harmonics object. The coefficients inside that object may still be null.
    const Vector4 vector = ToVector4(light->directionAndIntensity);
    auto* estimate = NewObject<DirectionalLightEstimate>();
    estimate->Construct(Vector3{vector.x, vector.y, vector.z}, vector.w, ToCoefficients(light->sphericalHarmonics));
    result.arDirectonalLightEstimate = estimate;
    return result;
}

RemoteCamera* RemoteConversions::ToRemote(VorunARCamera camera)
{
    auto* remote = NewObject<RemoteCamera>();
    remote->Construct(ToRemote(camera.cameraPose), ToRemote(camera.projection), camera.trackingState,
                      camera.trackingStateReason, camera.videoInfo, camera.lightData, ToRemote(camera.displayMatrix),
                      ToRemote(camera.featurePoints));
    return remote;
}

// The three matrices, the light and the point cloud are each checked by their own conversion, so a
// record that lacks one of them is not turned into a half-filled camera. A frame without points
// still passes, because its cloud object exists and holds null.
VorunARCamera RemoteConversions::ToCamera(RemoteCamera* camera)
{
    NotNull(camera);
    VorunARCamera result{};
    result.Construct(ToArMatrix(camera->cameraPose), ToArMatrix(camera->projection), camera->trackingState,
                     camera->trackingStateReason, camera->videoInfo, ToLightData(camera->lightData),
                     ToArMatrix(camera->displayMatrix), ToPoints(camera->featurePoints));
    return result;
}

RemotePlaneAnchor* RemoteConversions::ToRemote(PlaneAnchorInfo anchor)
{
    auto* remote = NewObject<RemotePlaneAnchor>();
    // The fourth component is only a filler, since ToPlaneAnchor drops it: a center of (1, 0, 2)
    // travels as (1, 0, 2, 1).
    remote->Construct(ToRemote(anchor.transform),
                      ToRemote(Vector4{anchor.center.x, anchor.center.y, anchor.center.z, 1}),
                      ToRemote(Vector4{anchor.extent.x, anchor.extent.y, anchor.extent.z, 1}), anchor.alignment,
                      Utf8Of(anchor.identifier));
    return remote;
}

PlaneAnchorInfo RemoteConversions::ToPlaneAnchor(RemotePlaneAnchor* anchor)
{
    NotNull(anchor);
    PlaneAnchorInfo result{};
    result.identifier =
        TorvicCallVirtual<&System::Text::Encoding::GetString>(System::Text::Encoding::get_UTF8(), anchor->identifier);
    // The transform, the center and the extent all have to be present, as each conversion checks
    // its record for null. Only x, y and z of the two vectors are used.
    const Vector4 center = ToVector4(anchor->center);
    const Vector4 extent = ToVector4(anchor->extent);
    result.center = Vector3{center.x, center.y, center.z};
    result.extent = Vector3{extent.x, extent.y, extent.z};
    result.transform = ToMatrix4x4(anchor->transform);
    result.alignment = anchor->alignment;
    return result;
}

RemoteFaceGeometry* RemoteConversions::ToRemote(FaceMeshData* mesh)
{
    NotNull(mesh);
    auto* remote = NewObject<RemoteFaceGeometry>();
    // The mesh is sent whole or not at all. With 3 vertices but no texture coordinates, none of
    // the three arrays is set, and ToVertices on the new record gives null.
    if (mesh->get_VertexCount() != 0 && mesh->get_UvCount() != 0 && mesh->get_TriangleCount() != 0)
        remote->Construct(
            Packed(mesh->get_Vertices()), Packed(mesh->get_Uvs()),
            RemoteSerializer::SerializeToBytes(reinterpret_cast<System::Object*>(mesh->get_TriangleIndices())));
    return remote;
}

TorvicArrayOf<Vector3>* RemoteConversions::ToVertices(RemoteFaceGeometry* geometry)
{
    return Unpacked<Vector3>(NotNull(geometry)->vertices);
}

TorvicArrayOf<Vector2>* RemoteConversions::ToTextureCoordinates(RemoteFaceGeometry* geometry)
{
    // A Vector2 takes 8 bytes, so 24 bytes give 3 coordinates, one for each of 3 vertices.
    return Unpacked<Vector2>(NotNull(geometry)->textureCoordinates);
}

// The indices were written by SerializeToBytes and not packed, so they have to go through
// Deserialize. Unpacked would read the formatter's own header as numbers.
TorvicArrayOf<int32_t>* RemoteConversions::ToTriangleIndices(RemoteFaceGeometry* geometry)
{
    System::Object* indices = RemoteSerializer::Deserialize<System::Object>(NotNull(geometry)->triangleIndices);
    // The reinterpret_cast checks nothing by itself, so the object is first held against the class
    // of one-dimensional int32 arrays.
    return reinterpret_cast<TorvicArrayOf<int32_t>*>(
        CastToClass(indices, torvic_array_class_get(TorvicTypeOf<int32_t>()->klass, 1)));
}

// The mesh must not be null, because its conversion checks for that. A mesh with nothing in it is
// accepted and gives an empty geometry record.
RemoteFaceAnchor* RemoteConversions::ToRemote(FaceAnchorData* face)
{
    NotNull(face);
    auto* remote = NewObject<RemoteFaceAnchor>();
    remote->Construct(ToRemote(face->get_Pose()), ToRemote(face->get_Mesh()), face->get_BlendShapeWeights(),
                      Utf8Of(face->get_Identifier()));
    return remote;
}

// The enums travel as their integer values, so both ends have to number them alike.
RemoteSessionConfig* RemoteConversions::ToRemote(WorldTrackingConfig config)
{
    auto* remote = NewObject<RemoteSessionConfig>();
    remote->Construct(static_cast<int32_t>(config.worldAlignment), static_cast<int32_t>(config.planeDetection),
                      config.getPointCloudData, config.getLightEstimation);
    return remote;
}

WorldTrackingConfig RemoteConversions::ToWorldTrackingConfig(RemoteSessionConfig* config)
{
    NotNull(config);
    // The braces fill the config by position, so this order has to follow the struct's fields. The
    // last two are both bool and would change places without an error.
    return WorldTrackingConfig{static_cast<WorldAlignment>(config->worldAlignment),
                               static_cast<PlaneDetection>(config->planeDetection), config->pointCloud,
                               config->lightEstimation};
}

// Only the alignment and the light setting are taken over. The record's planeDetection and
// pointCloud have no effect on a face session.
FaceTrackingConfig RemoteConversions::ToFaceTrackingConfig(RemoteSessionConfig* config)
{
    NotNull(config);
    return FaceTrackingConfig{static_cast<WorldAlignment>(config->worldAlignment), config->lightEstimation};
}

// BinaryFormatter stores field names along with the values, so the names in these registrations
// are part of what the two ends exchange. Renaming a field means changing both ends together.
TORVIC_CLASS(kDemoScriptAssembly, RemoteVector4, System::Object, "VorunEngine.AR", "RemoteVector4",
             kTorvicSerializableClass)
{
    Field("x", &RemoteVector4::x);
    Field("y", &RemoteVector4::y);
    Field("z", &RemoteVector4::z);
    Field("w", &RemoteVector4::w);
    Constructor<&RemoteVector4::Construct>();
    // Registered as a virtual, so a call through System::Object reaches this version as well.
    Virtual<&RemoteVector4::ToString>("ToString");
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteMatrix, System::Object, "VorunEngine.AR", "RemoteMatrix",
             kTorvicSerializableClass)
{
    Field("column0", &RemoteMatrix::column0);
    Field("column1", &RemoteMatrix::column1);
    Field("column2", &RemoteMatrix::column2);
    Field("column3", &RemoteMatrix::column3);
    Constructor<&RemoteMatrix::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemotePointCloud, System::Object, "VorunEngine.AR", "RemotePointCloud",
             kTorvicSerializableClass)
{
    Field("points", &RemotePointCloud::points);
    Constructor<&RemotePointCloud::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteShCoefficients, System::Object, "VorunEngine.AR", "RemoteShCoefficients",
             kTorvicSerializableClass)
{
    Field("coefficients", &RemoteShCoefficients::coefficients);
    Constructor<&RemoteShCoefficients::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteLightData, System::Object, "VorunEngine.AR", "RemoteLightData",
             kTorvicSerializableClass)
{
    Field("lightingType", &RemoteLightData::lightingType);
    Field("sphericalHarmonics", &RemoteLightData::sphericalHarmonics);
    Field("directionAndIntensity", &RemoteLightData::directionAndIntensity);
    // This is an engine struct held directly and not a record of its own. BinaryFormatter wants
    // serializable types throughout a graph, so the struct's class matters here as much as the
    // record's.
    Field("ambient", &RemoteLightData::ambient);
    Constructor<&RemoteLightData::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteCamera, System::Object, "VorunEngine.AR", "RemoteCamera",
             kTorvicSerializableClass)
{
    Field("cameraPose", &RemoteCamera::cameraPose);
    Field("projection", &RemoteCamera::projection);
    Field("trackingState", &RemoteCamera::trackingState);
    Field("trackingStateReason", &RemoteCamera::trackingStateReason);
    // The video info is also stored as the engine's own struct, so a change to its fields changes
    // what is sent.
    Field("videoInfo", &RemoteCamera::videoInfo);
    Field("lightData", &RemoteCamera::lightData);
    // The points stand before the display matrix here, while Construct takes them in the opposite
    // order.
    Field("featurePoints", &RemoteCamera::featurePoints);
    Field("displayMatrix", &RemoteCamera::displayMatrix);
    Constructor<&RemoteCamera::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemotePlaneAnchor, System::Object, "VorunEngine.AR", "RemotePlaneAnchor",
             kTorvicSerializableClass)
{
    Field("transform", &RemotePlaneAnchor::transform);
    Field("center", &RemotePlaneAnchor::center);
    Field("extent", &RemotePlaneAnchor::extent);
    Field("alignment", &RemotePlaneAnchor::alignment);
    Field("identifier", &RemotePlaneAnchor::identifier);
    Constructor<&RemotePlaneAnchor::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteFaceGeometry, System::Object, "VorunEngine.AR", "RemoteFaceGeometry",
             kTorvicSerializableClass)
{
    Field("vertices", &RemoteFaceGeometry::vertices);
    Field("textureCoordinates", &RemoteFaceGeometry::textureCoordinates);
    Field("triangleIndices", &RemoteFaceGeometry::triangleIndices);
    Constructor<&RemoteFaceGeometry::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteFaceAnchor, System::Object, "VorunEngine.AR", "RemoteFaceAnchor",
             kTorvicSerializableClass)
{
    Field("transform", &RemoteFaceAnchor::transform);
    Field("geometry", &RemoteFaceAnchor::geometry);
    Field("blendShapes", &RemoteFaceAnchor::blendShapes);
    Field("identifier", &RemoteFaceAnchor::identifier);
    Constructor<&RemoteFaceAnchor::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteSessionConfig, System::Object, "VorunEngine.AR", "RemoteSessionConfig",
             kTorvicSerializableClass)
{
    Field("worldAlignment", &RemoteSessionConfig::worldAlignment);
    Field("planeDetection", &RemoteSessionConfig::planeDetection);
    Field("pointCloud", &RemoteSessionConfig::pointCloud);
    Field("lightEstimation", &RemoteSessionConfig::lightEstimation);
    Constructor<&RemoteSessionConfig::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteSessionStart, System::Object, "VorunEngine.AR", "RemoteSessionStart",
             kTorvicSerializableClass)
{
    Field("configuration", &RemoteSessionStart::configuration);
    Field("runOptions", &RemoteSessionStart::runOptions);
    Constructor<&RemoteSessionStart::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteEditorMessage, System::Object, "VorunEngine.AR", "RemoteEditorMessage",
             kTorvicSerializableClass)
{
    Field("messageKind", &RemoteEditorMessage::messageKind);
    Field("data", &RemoteEditorMessage::data);
    Constructor<&RemoteEditorMessage::Construct>();
}

// Abstract and sealed together mark a static class in .NET metadata: it can be neither created nor
// derived from. Only SerializeToBytes is registered, so Deserialize and RecordClasses can be
// reached from C++ alone.
TORVIC_CLASS(kDemoScriptAssembly, RemoteSerializer, System::Object, "VorunEngine.AR", "RemoteSerializer",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&RemoteSerializer::SerializeToBytes>("SerializeToBytes");
}

// No methods are registered, so the runtime knows the class by name but the conversions themselves
// are called only from C++.
TORVIC_CLASS(kDemoScriptAssembly, RemoteConversions, System::Object, "VorunEngine.AR", "RemoteConversions",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
}
} // namespace Managed::VorunEngine::AR
