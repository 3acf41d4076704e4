#pragma once
// The records the editor remote link exchanges with the desktop tool, their serializer and their
// conversions to and from the session's records. Floats and strings packed into byte arrays are
// little-endian float32 and UTF-8 without terminator. Main thread.
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"

#include "Managed/EngineApi/core/CoreModuleObjectBytesSerialization.h"
#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"

namespace Managed::VorunEngine::AR
{
struct RemoteVector4 : System::Object
{
    float x;
    float y;
    float z;
    float w;

    void Construct(float x0, float y0, float z0, float w0);
    // The four components as Vector4 writes them.
    TorvicString* ToString();
};

// Column k holds the matrix's column k.
struct RemoteMatrix : System::Object
{
    RemoteVector4* column0;
    RemoteVector4* column1;
    RemoteVector4* column2;
    RemoteVector4* column3;

    void Construct(RemoteVector4* c0, RemoteVector4* c1, RemoteVector4* c2, RemoteVector4* c3);
};

// 12 bytes a point.
struct RemotePointCloud : System::Object
{
    TorvicArrayOf<uint8_t>* points;

    void Construct(TorvicArrayOf<uint8_t>* bytes) { points = bytes; }
};

// 4 bytes a coefficient.
struct RemoteShCoefficients : System::Object
{
    TorvicArrayOf<uint8_t>* coefficients;

    void Construct(TorvicArrayOf<uint8_t>* bytes) { coefficients = bytes; }
};

struct RemoteLightData : System::Object
{
    int32_t lightingType;
    // Directional light only.
    RemoteShCoefficients* sphericalHarmonics;
    // x, y, z the direction, w the intensity; directional light only.
    RemoteVector4* directionAndIntensity;
    // Every other type.
    AmbientLightEstimate ambient;

    void Construct(VorunARLightData light);
};

struct RemoteCamera : System::Object
{
    RemoteMatrix* cameraPose;
    RemoteMatrix* projection;
    int32_t trackingState;
    int32_t trackingStateReason;
    VideoInfo videoInfo;
    RemoteLightData* lightData;
    RemotePointCloud* featurePoints;
    RemoteMatrix* displayMatrix;

    void Construct(RemoteMatrix* pose, RemoteMatrix* projectionMatrix, int32_t state, int32_t reason, VideoInfo video,
                   VorunARLightData light, RemoteMatrix* display, RemotePointCloud* points);
};

struct RemotePlaneAnchor : System::Object
{
    RemoteMatrix* transform;
    // w = 1.
    RemoteVector4* center;
    RemoteVector4* extent;
    int64_t alignment;
    // UTF-8.
    TorvicArrayOf<uint8_t>* identifier;

    void Construct(RemoteMatrix* transformMatrix, RemoteVector4* centerVector, RemoteVector4* extentVector,
                   int64_t planeAlignment, TorvicArrayOf<uint8_t>* identifierBytes);
};

struct RemoteFaceGeometry : System::Object
{
    // 12 bytes a vertex.
    TorvicArrayOf<uint8_t>* vertices;
    // 8 bytes a coordinate.
    TorvicArrayOf<uint8_t>* textureCoordinates;
    // The int32 index array serialized.
    TorvicArrayOf<uint8_t>* triangleIndices;

    void Construct(TorvicArrayOf<uint8_t>* vertexBytes, TorvicArrayOf<uint8_t>* coordinateBytes,
                   TorvicArrayOf<uint8_t>* indexBytes);
};

struct RemoteFaceAnchor : System::Object
{
    RemoteMatrix* transform;
    RemoteFaceGeometry* geometry;
    System::Collections::Generic::Dictionary<TorvicString*, float>* blendShapes;
    // UTF-8.
    TorvicArrayOf<uint8_t>* identifier;

    void Construct(RemoteMatrix* transformMatrix, RemoteFaceGeometry* faceGeometry,
                   System::Collections::Generic::Dictionary<TorvicString*, float>* weights,
                   TorvicArrayOf<uint8_t>* identifierBytes);
};

struct RemoteSessionConfig : System::Object
{
    int32_t worldAlignment;
    int32_t planeDetection;
    bool pointCloud;
    bool lightEstimation;

    void Construct(int32_t alignment, int32_t detection, bool points, bool light);
};

struct RemoteSessionStart : System::Object
{
    RemoteSessionConfig* configuration;
    // RunOptions bits.
    int32_t runOptions;

    void Construct(RemoteSessionConfig* config, int32_t options);
};

struct RemoteEditorMessage : System::Object
{
    // WorldTrackingConfigKind or FaceTrackingConfigKind.
    System::Guid messageKind;
    // The payload record; a RemoteSessionStart for both kinds.
    System::Object* data;

    void Construct() {}
};

struct RemoteSerializer : System::Object
{
    // Null for null; the formatter's SerializationException for a graph it cannot write.
    static TorvicArrayOf<uint8_t>* SerializeToBytes(System::Object* graph);
    // Null for null; the records above and what they hold, else SerializationException;
    // System.InvalidCastException for a graph of another type.
    template <class T> static T* Deserialize(TorvicArrayOf<uint8_t>* bytes)
    {
        return ObjectBytesSerialization::Deserialize<T>(bytes, RecordClasses());
    }
    static std::span<TorvicClass* const> RecordClasses();
};

// Each direction its own operation. Null records raise System.NullReferenceException; byte
// arrays lose trailing bytes that make no whole element.
struct RemoteConversions : System::Object
{
    static RemoteVector4* ToRemote(Vector4 vector);
    static Vector4 ToVector4(RemoteVector4* vector);
    static RemoteMatrix* ToRemote(ArMatrix matrix);
    static ArMatrix ToArMatrix(RemoteMatrix* matrix);
    static RemoteMatrix* ToRemote(Matrix4x4 matrix);
    static Matrix4x4 ToMatrix4x4(RemoteMatrix* matrix);
    // A null array gives a record with null bytes, and back.
    static RemotePointCloud* ToRemote(TorvicArrayOf<Vector3>* points);
    static TorvicArrayOf<Vector3>* ToPoints(RemotePointCloud* cloud);
    static RemoteShCoefficients* ToRemote(TorvicArrayOf<float>* coefficients);
    static TorvicArrayOf<float>* ToCoefficients(RemoteShCoefficients* coefficients);
    static RemoteLightData* ToRemote(VorunARLightData light);
    static VorunARLightData ToLightData(RemoteLightData* light);
    static RemoteCamera* ToRemote(VorunARCamera camera);
    static VorunARCamera ToCamera(RemoteCamera* camera);
    static RemotePlaneAnchor* ToRemote(PlaneAnchorInfo anchor);
    static PlaneAnchorInfo ToPlaneAnchor(RemotePlaneAnchor* anchor);
    // All three members null unless the mesh has vertices, coordinates and triangles.
    static RemoteFaceGeometry* ToRemote(FaceMeshData* mesh);
    static TorvicArrayOf<Vector3>* ToVertices(RemoteFaceGeometry* geometry);
    static TorvicArrayOf<Vector2>* ToTextureCoordinates(RemoteFaceGeometry* geometry);
    static TorvicArrayOf<int32_t>* ToTriangleIndices(RemoteFaceGeometry* geometry);
    static RemoteFaceAnchor* ToRemote(FaceAnchorData* face);
    static RemoteSessionConfig* ToRemote(WorldTrackingConfig config);
    static WorldTrackingConfig ToWorldTrackingConfig(RemoteSessionConfig* config);
    static FaceTrackingConfig ToFaceTrackingConfig(RemoteSessionConfig* config);
};
} // namespace Managed::VorunEngine::AR
