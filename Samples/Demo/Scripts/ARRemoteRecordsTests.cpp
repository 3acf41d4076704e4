// The editor-remote records: their stream against the record format assembled by hand, the
// conversions' edge cases and what the reader refuses.
#include "Samples/Demo/Scripts/ARRemoteRecords.h"

#include "Platform/Torvic/ClassLibrary/CorlibAssembledStream.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ARRemoteRecordsTests
{

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Bytes = std::vector<uint8_t>;

// The assembly name written once in the stream's library record. It is part of the expected bytes,
// so a difference of one character from what the serializer writes fails the comparison.
const char* const kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Passing itself to the base makes the inherited writers return Assembled&, so Vector can be
// chained among them.
struct Assembled : CorlibAssembledStream<Assembled>
{
    // Record type 1 names an earlier object whose class description it reuses, here object 4. The
    // stream must therefore have described RemoteVector4 in full under id 4 before the first call.
    // After the two ids come only the four floats.
    Assembled& Vector(int32_t id, float x, float y, float z, float w)
    {
        return Byte(1).Int32(id).Int32(4).Float(x).Float(y).Float(z).Float(w);
    }
};

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

Bytes BytesOf(TorvicArrayOf<uint8_t>* array)
{
    const unsigned char* data = reinterpret_cast<TorvicArray*>(array)->elements;
    return Bytes(data, data + TorvicArrayLength(array));
}

// Copies the bytes into a managed array, the form Deserialize takes.
TorvicArrayOf<uint8_t>* ArrayOf(const Bytes& bytes)
{
    auto* array = TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    // An empty vector may return null from data(), and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!bytes.empty())
        std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, bytes.data(), bytes.size());
    return array;
}

class ARRemoteRecordsTest : public ::testing::Test
{
  protected:
    // Runs before each test, because the test bodies allocate managed strings, arrays and objects.
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

// Checks writer and reader separately against the same hand-made bytes, so an error that both
// share cannot cancel out as it could in a round trip.
TEST_F(ARRemoteRecordsTest, APlaneAnchorsStreamIsTheRecordFormatAssembledByHand)
{
    PlaneAnchorInfo plane{};
    plane.identifier = Text("P1");
    plane.transform = Matrix4x4{};
    plane.transform.e00 = plane.transform.e11 = plane.transform.e22 = plane.transform.e33 = 1;
    plane.alignment = 1;
    plane.center = Vector3{1, 2, 3};
    plane.extent = Vector3{4, 0, 5};

    Assembled a;
    a.Header();
    // Library record with id 2. The class records below repeat that 2 to say which assembly their
    // class belongs to.
    a.Byte(12).Int32(2).Text(kLibrary);
    // A full class record: object id 1, the class name, then the count of its five members, whose
    // names follow in declaration order.
    a.Byte(5).Int32(1).Text("VorunEngine.AR.RemotePlaneAnchor").Int32(5);
    a.Text("transform").Text("center").Text("extent").Text("alignment").Text("identifier");
    // One type code per member: 4 for the three class members, 0 for the primitive alignment, 7
    // for the primitive array. The details follow in the same order: class name and library id for
    // a class, 9 (int64) for alignment and 2 (byte) for the identifier's elements.
    a.Byte(4).Byte(4).Byte(4).Byte(0).Byte(7);
    a.Text("VorunEngine.AR.RemoteMatrix").Int32(2).Text("VorunEngine.AR.RemoteVector4").Int32(2);
    a.Text("VorunEngine.AR.RemoteVector4").Int32(2).Byte(9).Byte(2).Int32(2);
    // The root's values. Objects appear as type 9 references to ids 3 to 6, while alignment stands
    // inline as an int64 of 1, written as its low half 1 and then its high half 0.
    a.Byte(9).Int32(3).Byte(9).Int32(4).Byte(9).Int32(5).Int32(1).Int32(0).Byte(9).Int32(6);
    // Referenced objects follow their owner breadth first: matrix 3, center 4, extent 5 and
    // identifier 6 come before the matrix's own columns, which therefore get ids 7 to 10.
    a.Byte(5).Int32(3).Text("VorunEngine.AR.RemoteMatrix").Int32(4);
    a.Text("column0").Text("column1").Text("column2").Text("column3").Byte(4).Byte(4).Byte(4).Byte(4);
    for (int i = 0; i < 4; ++i)
        a.Text("VorunEngine.AR.RemoteVector4").Int32(2);
    a.Int32(2).Byte(9).Int32(7).Byte(9).Int32(8).Byte(9).Int32(9).Byte(9).Int32(10);
    // The center is the first vector in the stream, so it carries the full description that the
    // later vectors refer to. Its members are four primitives (0), each of type 11, a float32.
    a.Byte(5).Int32(4).Text("VorunEngine.AR.RemoteVector4").Int32(4).Text("x").Text("y").Text("z").Text("w");
    a.Byte(0).Byte(0).Byte(0).Byte(0).Byte(11).Byte(11).Byte(11).Byte(11).Int32(2);
    a.Float(1).Float(2).Float(3).Float(1);
    // The extent also gets w = 1, though ToPlaneAnchor returns only three components.
    a.Vector(5, 4, 0, 5, 1);
    // Primitive array record: id 6, length 2, element type 2 (byte), then the UTF-8 text with no
    // terminator.
    a.Byte(15).Int32(6).Int32(2).Byte(2).Byte('P').Byte('1');
    a.Vector(7, 1, 0, 0, 0).Vector(8, 0, 1, 0, 0).Vector(9, 0, 0, 1, 0).Vector(10, 0, 0, 0, 1);
    // Type 11 as a record marks the end of the message.
    a.Byte(11);

    TorvicArrayOf<uint8_t>* stream = RemoteSerializer::SerializeToBytes(
        reinterpret_cast<Managed::System::Object*>(RemoteConversions::ToRemote(plane)));
    // Stops here on null, since BytesOf reads through the pointer.
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(BytesOf(stream), a.bytes);

    // Reads the assembled bytes rather than the serializer's output, so the reader is tested on
    // its own.
    auto* remote = RemoteSerializer::Deserialize<RemotePlaneAnchor>(ArrayOf(a.bytes));
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(RemoteConversions::ToVector4(remote->center).w, 1.0f);
    const PlaneAnchorInfo back = RemoteConversions::ToPlaneAnchor(remote);
    EXPECT_EQ(TorvicStringToUtf8(back.identifier), "P1");
    EXPECT_EQ((std::vector<float>{back.center.x, back.center.y, back.center.z, back.extent.x, back.extent.z}),
              (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(back.alignment, 1);
    EXPECT_EQ(back.transform.e00, 1.0f);
    EXPECT_EQ(back.transform.e33, 1.0f);
    EXPECT_EQ(back.transform.e10, 0.0f);
}

TEST_F(ARRemoteRecordsTest, NullGivesNullAndNullRecordsCannotBeConvertedBack)
{
    EXPECT_EQ(RemoteSerializer::SerializeToBytes(nullptr), nullptr);
    EXPECT_EQ(RemoteSerializer::Deserialize<RemoteCamera>(nullptr), nullptr);
    EXPECT_EQ(CorlibRaisedClassName([] { RemoteConversions::ToArMatrix(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([] { RemoteConversions::ToLightData(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([] { RemoteConversions::ToCamera(nullptr); }), "NullReferenceException");
}

TEST_F(ARRemoteRecordsTest, ACameraComesBackThroughBytesWithItsPointsAndLight)
{
    VorunARCamera camera{};
    camera.cameraPose.c3 = Vector4{1, 2, 3, 1};
    camera.projection.c0 = Vector4{2, 0, 0, 0};
    camera.displayMatrix.c1 = Vector4{0, -1, 0, 0};
    camera.trackingState = 2;
    camera.trackingStateReason = 3;
    // 0.84375 is 27/32, which a float holds exactly, so the comparison after the round trip can be
    // exact.
    camera.videoInfo = VideoInfo{1280, 720, 3, 0.84375f, nullptr};
    camera.lightData.arLightingType = LightDataKind::LightEstimate;
    camera.lightData.arLightEstimate = AmbientLightEstimate{500, 6500};
    camera.featurePoints = TorvicNewArrayOf<Vector3>(2);
    TorvicArrayAt(camera.featurePoints, 0) = Vector3{1, 2, 3};
    TorvicArrayAt(camera.featurePoints, 1) = Vector3{-4, 5, -6};

    RemoteCamera* remote = RemoteConversions::ToRemote(camera);
    // Two points of 12 bytes each.
    EXPECT_EQ(TorvicArrayLength(remote->featurePoints->points), 24);
    EXPECT_EQ(remote->lightData->sphericalHarmonics, nullptr);
    auto* read = RemoteSerializer::Deserialize<RemoteCamera>(
        RemoteSerializer::SerializeToBytes(reinterpret_cast<Managed::System::Object*>(remote)));
    const VorunARCamera back = RemoteConversions::ToCamera(read);
    EXPECT_EQ(back.cameraPose.c3.z, 3.0f);
    EXPECT_EQ(back.projection.c0.x, 2.0f);
    EXPECT_EQ(back.displayMatrix.c1.y, -1.0f);
    EXPECT_EQ(back.trackingState, 2);
    EXPECT_EQ(back.trackingStateReason, 3);
    EXPECT_EQ(back.videoInfo.width, 1280);
    EXPECT_EQ(back.videoInfo.uvScale, 0.84375f);
    EXPECT_EQ(back.lightData.arLightEstimate.ambientIntensity, 500.0f);
    EXPECT_EQ(back.lightData.arLightEstimate.ambientColorTemperature, 6500.0f);
    EXPECT_EQ(back.lightData.arDirectonalLightEstimate, nullptr);
    ASSERT_EQ(TorvicArrayLength(back.featurePoints), 2);
    // The second point starts at byte 12, so a wrong stride between points would show here and not
    // in the first.
    EXPECT_EQ(TorvicArrayAt(back.featurePoints, 1).x, -4.0f);
    EXPECT_EQ(TorvicArrayAt(back.featurePoints, 1).z, -6.0f);

    camera.featurePoints = nullptr;
    RemoteCamera* withoutPoints = RemoteConversions::ToRemote(camera);
    ASSERT_NE(withoutPoints->featurePoints, nullptr) << "the cloud is always made";
    EXPECT_EQ(withoutPoints->featurePoints->points, nullptr);
    EXPECT_EQ(RemoteConversions::ToPoints(withoutPoints->featurePoints), nullptr);
}

// The ambient values are set to nonzero on purpose: reading back 0 shows that the directional case
// leaves them out of the record.
TEST_F(ARRemoteRecordsTest, DirectionalLightKeepsItsDirectionAndCoefficientsButNotTheAmbient)
{
    auto* estimate =
        reinterpret_cast<DirectionalLightEstimate*>(torvic_object_new(TorvicClassOf<DirectionalLightEstimate>()));
    auto* coefficients = TorvicNewArrayOf<float>(27);
    TorvicArrayAt(coefficients, 26) = 0.5f;
    estimate->Construct(Vector3{0, -1, 0}, 800, coefficients);
    VorunARLightData light{LightDataKind::DirectionalLightEstimate, AmbientLightEstimate{300, 5000}, estimate};

    RemoteLightData* remote = RemoteConversions::ToRemote(light);
    // 27 coefficients of 4 bytes each. The one set to 0.5 is the last, in bytes 104 to 107, so a
    // copy cut short would lose it.
    EXPECT_EQ(TorvicArrayLength(remote->sphericalHarmonics->coefficients), 108);
    const VorunARLightData back = RemoteConversions::ToLightData(remote);
    EXPECT_EQ(back.arLightingType, LightDataKind::DirectionalLightEstimate);
    EXPECT_EQ(back.arLightEstimate.ambientIntensity, 0.0f);
    ASSERT_NE(back.arDirectonalLightEstimate, nullptr);
    EXPECT_EQ(back.arDirectonalLightEstimate->lightDirection.y, -1.0f);
    EXPECT_EQ(back.arDirectonalLightEstimate->lightIntensity, 800.0f);
    ASSERT_EQ(TorvicArrayLength(back.arDirectonalLightEstimate->shCoefficients), 27);
    EXPECT_EQ(TorvicArrayAt(back.arDirectonalLightEstimate->shCoefficients, 26), 0.5f);

    // A byte count that makes no whole coefficient loses the rest.
    RemoteShCoefficients odd{};
    // 7 / 4 leaves one whole float; the three bytes after it are dropped.
    odd.coefficients = TorvicNewArrayOf<uint8_t>(7);
    EXPECT_EQ(TorvicArrayLength(RemoteConversions::ToCoefficients(&odd)), 1);
}

TEST_F(ARRemoteRecordsTest, AFaceMeshWithoutTrianglesGivesThreeNullMembers)
{
    FaceMeshData mesh{};
    // The mesh lives on the stack, so its class pointer is set by hand instead of by
    // torvic_object_new.
    mesh.klass = TorvicClassOf<FaceMeshData>();
    // Each source vertex takes four floats, the last one padding; the remote form keeps three.
    const float vertices[] = {1, 2, 3, 0};
    const float uvs[] = {0.5f, 0.25f};
    // One vertex and one texture coordinate but no triangles, which is enough to leave all three
    // members null.
    mesh.m_Geometry = VorunARFaceGeometryRecord{1, 0, vertices, 1, 0, uvs, 0, 0, nullptr};
    RemoteFaceGeometry* geometry = RemoteConversions::ToRemote(&mesh);
    EXPECT_EQ(geometry->vertices, nullptr);
    EXPECT_EQ(geometry->textureCoordinates, nullptr);
    EXPECT_EQ(geometry->triangleIndices, nullptr);

    const int16_t triangles[] = {0, 1, 2};
    // Counts triangles, not indices: 1 here stands for the three indices above.
    mesh.m_Geometry.triangleCount = 1;
    mesh.m_Geometry.triangleIndices = triangles;
    geometry = RemoteConversions::ToRemote(&mesh);
    ASSERT_EQ(TorvicArrayLength(RemoteConversions::ToVertices(geometry)), 1);
    // The conversion negates z, so 3 becomes -3.
    EXPECT_EQ(TorvicArrayAt(RemoteConversions::ToVertices(geometry), 0).z, -3.0f);
    EXPECT_EQ(TorvicArrayAt(RemoteConversions::ToTextureCoordinates(geometry), 0).y, 0.25f);
    TorvicArrayOf<int32_t>* indices = RemoteConversions::ToTriangleIndices(geometry);
    ASSERT_EQ(TorvicArrayLength(indices), 3);
    // Mirroring z reverses the winding, so the last two indices of the triangle are swapped to
    // keep its facing: 0, 1, 2 becomes 0, 2, 1. The indices also widen from int16 to int32.
    EXPECT_EQ((std::vector<int32_t>{TorvicArrayAt(indices, 0), TorvicArrayAt(indices, 1), TorvicArrayAt(indices, 2)}),
              (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(ARRemoteRecordsTest, AnEditorMessageCarriesItsKindAndSessionStartAndNothingElseIsRead)
{
    auto* message = reinterpret_cast<RemoteEditorMessage*>(torvic_object_new(TorvicClassOf<RemoteEditorMessage>()));
    message->messageKind = *Managed::System::Guid::TryParseText("0123456789abcdef0123456789abcdef");
    WorldTrackingConfig config{WorldAlignment::GravityAndHeading, PlaneDetection::Horizontal, true, false};
    auto* start = reinterpret_cast<RemoteSessionStart*>(torvic_object_new(TorvicClassOf<RemoteSessionStart>()));
    start->Construct(RemoteConversions::ToRemote(config), 3);
    // The member is declared as a plain Object, so the reader learns the payload's class from the
    // stream alone.
    message->data = reinterpret_cast<Managed::System::Object*>(start);
    TorvicArrayOf<uint8_t>* bytes =
        RemoteSerializer::SerializeToBytes(reinterpret_cast<Managed::System::Object*>(message));

    auto* read = RemoteSerializer::Deserialize<RemoteEditorMessage>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->messageKind.Equals(message->messageKind));
    ASSERT_NE(read->data, nullptr);
    // Confirms the payload's real class before the reinterpret_cast below, which checks nothing
    // itself.
    ASSERT_EQ(read->data->klass, TorvicClassOf<RemoteSessionStart>());
    auto* readStart = reinterpret_cast<RemoteSessionStart*>(read->data);
    EXPECT_EQ(readStart->runOptions, 3);
    const WorldTrackingConfig back = RemoteConversions::ToWorldTrackingConfig(readStart->configuration);
    EXPECT_EQ(back.worldAlignment, WorldAlignment::GravityAndHeading);
    EXPECT_EQ(back.planeDetection, PlaneDetection::Horizontal);
    EXPECT_TRUE(back.getPointCloudData);
    EXPECT_FALSE(back.getLightEstimation);
    // The same configuration record also converts to a face tracking configuration, which takes
    // the alignment and light flag from it.
    const FaceTrackingConfig face = RemoteConversions::ToFaceTrackingConfig(readStart->configuration);
    EXPECT_EQ(face.worldAlignment, WorldAlignment::GravityAndHeading);
    EXPECT_FALSE(face.getLightEstimation);

    // The bytes are valid, but their root is a RemoteEditorMessage, so asking for another type
    // fails on the cast and not on the stream.
    EXPECT_EQ(CorlibRaisedClassName([&] { RemoteSerializer::Deserialize<RemoteCamera>(bytes); }),
              "InvalidCastException");
    // The same stream naming a class of the assembly that is no record.
    Bytes other = BytesOf(bytes);
    const std::string from = "VorunEngine.AR.RemoteSessionStart";
    // Both names are 33 characters long, so overwriting in place keeps the string's length prefix
    // and the rest of the stream intact. Only the class name changes, and the refusal is therefore
    // due to the class.
    const std::string to = "VorunEngine.AR.ArSessionInterface";
    auto at = std::search(other.begin(), other.end(), from.begin(), from.end());
    ASSERT_NE(at, other.end());
    std::copy(to.begin(), to.end(), at);
    EXPECT_EQ(CorlibRaisedClassName([&] { RemoteSerializer::Deserialize<RemoteEditorMessage>(ArrayOf(other)); }),
              "SerializationException");
}
} // namespace

} // namespace ARRemoteRecordsTests
