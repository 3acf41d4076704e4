/*
 * Turns the JSON description of a mesh into the stored bytes of a Mesh object. A reader checks
 * each part of the description and hands it to a temporary Mesh through its setters; the mesh is
 * then serialized and destroyed. The vertex positions have to be read first, because the other
 * channels, the bone weights and the blend shapes are checked against the vertex count. The first
 * bad value stops the build with a message that names its key, and the output bytes are replaced
 * only on success.
 */
#include "Tools/DataWriter/MeshDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

// Deleter for the temporary mesh, so that each way out of the build, early failures included,
// cleans it up before destroying it.
struct MeshDestroyer
{
    void operator()(Mesh* mesh) const
    {
        mesh->CleanupOnMainThread();
        DestroySingleObject(mesh);
    }
};

// Errors are ".key[i]: message", so that the caller's path goes in front.
class MeshReader
{
  public:
    // Keeps a reference to the caller's string, which must outlive the reader.
    explicit MeshReader(std::string& error) : m_Error(error) {}

    // Returns false so that a check can report and leave in one statement. For example, key
    // "uv[2]" and message "expected numbers" give ".uv[2]: expected numbers".
    bool Fail(const std::string& key, const std::string& message)
    {
        m_Error = "." + key + ": " + message;
        return false;
    }

    // An array of arrays of `width` numbers (any width from minWidth to maxWidth when width is
    // 0); out gets the numbers row by row and width the row width.
    bool Rows(const JsonValue& value, const std::string& key, int minWidth, int maxWidth, std::vector<float>& out,
              int& width)
    {
        if (!value.IsArray())
            return Fail(key, "expected an array of arrays of numbers");
        // 0 means that no row has been seen yet, and it stays 0 for an empty array, which is
        // accepted. Callers that divide by width must allow for that.
        width = 0;
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            const JsonValue& row = value[i];
            const std::string at = key + "[" + std::to_string(i) + "]";
            // The first row may have any size within the limits, and it then fixes the size of the
            // rest. With limits 1 to 4, [[0, 0], [0, 0, 1]] fails at row 1 with "expected 2
            // numbers, as the first row".
            if (!row.IsArray() || static_cast<int>(row.Size()) < minWidth || static_cast<int>(row.Size()) > maxWidth ||
                (width != 0 && static_cast<int>(row.Size()) != width))
                return Fail(at, width != 0 ? "expected " + std::to_string(width) + " numbers, as the first row"
                                           : "expected " + std::to_string(minWidth) + " to " +
                                                 std::to_string(maxWidth) + " numbers");
            width = static_cast<int>(row.Size());
            for (rapidjson::SizeType c = 0; c < row.Size(); ++c)
            {
                if (!row[c].IsNumber())
                    return Fail(at, "expected numbers");
                // Appends without clearing, so a caller that reuses its vector has to empty it
                // first. JSON integers are accepted as well and converted.
                out.push_back(row[c].GetFloat());
            }
        }
        return true;
    }

    // Both limits are inclusive. Values are collected as 64-bit so that one reader serves the full
    // unsigned 32-bit range of the hashes as well as indices; callers narrow them afterwards.
    bool Integers(const JsonValue& value, const std::string& key, int64_t low, int64_t high, std::vector<int64_t>& out)
    {
        if (!value.IsArray())
            return Fail(key, "expected an array of integers");
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            // The type test comes first because GetInt64 may only be called on a value that holds
            // such an integer. A number written as 1.0 is a double and is refused.
            if (!value[i].IsInt64() || value[i].GetInt64() < low || value[i].GetInt64() > high)
                return Fail(key + "[" + std::to_string(i) + "]",
                            "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
            out.push_back(value[i].GetInt64());
        }
        return true;
    }

    // Refuses misspelt keys instead of ignoring them. It also establishes that the value is an
    // object, which the FindMember calls after it depend on.
    bool OnlyKeys(const JsonValue& value, const std::string& key, std::initializer_list<const char*> keys)
    {
        if (!value.IsObject())
            return Fail(key, "expected an object");
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            bool known = false;
            for (const char* name : keys)
                known = known || std::strcmp(name, member->name.GetString()) == 0;
            // An empty key stands for the mesh itself. An unknown "foo" gives ".foo: no such key
            // in a mesh" there, and ".subMeshes[0].foo: no such key in subMeshes[0]" inside a
            // sub-mesh.
            if (!known)
                return Fail(key + (key.empty() ? "" : ".") + member->name.GetString(),
                            "no such key in " + (key.empty() ? "a mesh" : key));
        }
        return true;
    }

    bool Channels(const JsonValue& description, Mesh& mesh);
    bool SubMeshes(const JsonValue& value, Mesh& mesh);
    bool Skin(const JsonValue& description, Mesh& mesh);
    bool BlendShapes(const JsonValue& value, Mesh& mesh);

  private:
    std::string& m_Error;
};

// Reads the per-vertex arrays. The positions set the vertex count, and each further channel
// present must have exactly that many rows.
bool MeshReader::Channels(const JsonValue& description, Mesh& mesh)
{
    std::vector<float> values;
    int width = 0;
    uint32_t count = 0;
    // Without this key the count stays 0, so a non-empty channel is then refused for having too
    // many rows.
    if (const auto vertices = description.FindMember("vertices"); vertices != description.MemberEnd())
    {
        if (!Rows(vertices->value, "vertices", 3, 3, values, width))
            return false;
        count = static_cast<uint32_t>(values.size() / 3);
        // The flat floats are viewed as vectors, which relies on Vector3f being three packed
        // floats. Six floats, for instance, are passed as two positions.
        mesh.SetVertices(reinterpret_cast<const Vector3f*>(values.data()), count);
    }
    // Starts at 1 because the positions were read above. Channels that the description leaves out
    // are skipped.
    for (int channel = 1; channel < kVertexChannelCount; ++channel)
    {
        const char* name = kMeshChannelNames[channel];
        const auto member = description.FindMember(name);
        if (member == description.MemberEnd())
            continue;
        values.clear();
        const int minWidth = channel == kVertexChannelNormal    ? 3
                             : channel == kVertexChannelTangent ? 4
                             : channel == kVertexChannelColor   ? 4
                                                                : 1;
        // Normals, tangents and colours have one fixed width, while texture coordinates may have 1
        // to 4 components. The comparison relies on the texture coordinates coming after the
        // colour in the channel order.
        const int maxWidth = channel <= kVertexChannelColor ? minWidth : 4;
        if (!Rows(member->value, name, minWidth, maxWidth, values, width))
            return false;
        // Guards the division for an empty array, where Rows leaves the width at 0. Otherwise 12
        // values of width 2 make 6 rows.
        const uint32_t rows = width != 0 ? static_cast<uint32_t>(values.size() / width) : 0;
        if (rows != count)
            return Fail(name, "expected " + std::to_string(count) + " rows, one per vertex");
        if (channel == kVertexChannelNormal)
            mesh.SetNormals(reinterpret_cast<const Vector3f*>(values.data()), rows);
        else if (channel == kVertexChannelTangent)
            mesh.SetTangents(reinterpret_cast<const Vector4f*>(values.data()), rows);
        else if (channel == kVertexChannelColor)
        {
            // Colours are bytes 0-255.
            std::vector<ColorRGBA32> colours(rows);
            for (uint32_t v = 0; v < rows; ++v)
            {
                uint8_t c[4];
                for (int k = 0; k < 4; ++k)
                {
                    const float x = values[4 * v + k];
                    // The range is tested before the cast, since converting an out-of-range float
                    // to int is undefined; written in negated form, it refuses NaN too. The cast
                    // then finds fractions: 127.5 becomes 127, which differs, so it is refused.
                    if (!(x >= 0 && x <= 255) || x != static_cast<float>(static_cast<int>(x)))
                        return Fail(std::string(name) + "[" + std::to_string(v) + "]", "expected bytes 0 to 255");
                    c[k] = static_cast<uint8_t>(x);
                }
                colours[v] = ColorRGBA32(c[0], c[1], c[2], c[3]);
            }
            mesh.SetColors(colours.data(), rows);
        }
        else
            mesh.SetUV(channel - kVertexChannelTexCoord0, values.data(), width, rows);
    }
    return true;
}

// Creates all the sub-meshes first and then fills them one by one. It must run after Channels, as
// the indices have to fit the vertices.
bool MeshReader::SubMeshes(const JsonValue& value, Mesh& mesh)
{
    if (!value.IsArray())
        return Fail("subMeshes", "expected an array of sub-meshes");
    // The count has to be set before the loop, because SetIndices addresses a sub-mesh by its
    // number.
    mesh.SetSubMeshCount(value.Size(), false);
    for (rapidjson::SizeType n = 0; n < value.Size(); ++n)
    {
        const std::string key = "subMeshes[" + std::to_string(n) + "]";
        const JsonValue& subMesh = value[n];
        if (!OnlyKeys(subMesh, key, {"topology", "indices", "baseVertex"}))
            return false;
        // Topology 0, triangles, applies when the key is left out.
        int32_t topology = 0;
        if (const auto t = subMesh.FindMember("topology"); t != subMesh.MemberEnd())
        {
            if (!t->value.IsInt() || t->value.GetInt() < 0 || t->value.GetInt() > 5)
                return Fail(key + ".topology", "expected 0 (triangles) to 5 (points)");
            topology = t->value.GetInt();
        }
        uint32_t baseVertex = 0;
        if (const auto b = subMesh.FindMember("baseVertex"); b != subMesh.MemberEnd())
        {
            if (!b->value.IsUint())
                return Fail(key + ".baseVertex", "expected an unsigned integer");
            baseVertex = b->value.GetUint();
        }
        std::vector<int64_t> indices;
        const auto i = subMesh.FindMember("indices");
        // A sub-mesh without "indices" is allowed and gets an empty list. Each index is limited to
        // 65535, before baseVertex comes into play.
        if (i != subMesh.MemberEnd() && !Integers(i->value, key + ".indices", 0, 65535, indices))
            return false;
        // The range check above makes this narrowing lossless.
        std::vector<uint32_t> narrow(indices.begin(), indices.end());
        std::string logged;
        // The mesh itself decides whether the indices suit the topology and the vertices. Its
        // refusal is reported for the sub-mesh as a whole, with the details left to the log.
        if (!mesh.SetIndices(narrow.data(), static_cast<uint32_t>(narrow.size()), n, topology, kSetIndices32Bit,
                             baseVertex))
            return Fail(key, "the indices do not fit the topology or the vertices (see the log)");
    }
    return true;
}

// Reads the bone weights, bind poses and bone name hashes. The parts are independent of one
// another, but the weights need the vertex count that Channels has set.
bool MeshReader::Skin(const JsonValue& description, Mesh& mesh)
{
    if (const auto weights = description.FindMember("boneWeights"); weights != description.MemberEnd())
    {
        // Entries are matched to vertices by position, so there must be one for each vertex, even
        // for those that no bone moves.
        if (!weights->value.IsArray() || weights->value.Size() != mesh.GetVertexCount())
            return Fail("boneWeights", "expected one entry per vertex");
        std::vector<BoneWeights4> skin(weights->value.Size());
        for (rapidjson::SizeType v = 0; v < weights->value.Size(); ++v)
        {
            const std::string key = "boneWeights[" + std::to_string(v) + "]";
            const JsonValue& entry = weights->value[v];
            if (!OnlyKeys(entry, key, {"weights", "bones"}))
                return false;
            const auto w = entry.FindMember("weights");
            const auto b = entry.FindMember("bones");
            // Both arrays must hold exactly four items, because the loop below indexes 0 to 3
            // without further checks. Unused slots have to be written out.
            if (w == entry.MemberEnd() || !w->value.IsArray() || w->value.Size() != 4 || b == entry.MemberEnd() ||
                !b->value.IsArray() || b->value.Size() != 4)
                return Fail(key, "expected \"weights\" and \"bones\", four of each");
            for (rapidjson::SizeType k = 0; k < 4; ++k)
            {
                if (!w->value[k].IsNumber() || !b->value[k].IsInt())
                    return Fail(key, "expected numbers as weights and integers as bones");
                skin[v].weight[k] = w->value[k].GetFloat();
                skin[v].boneIndex[k] = b->value[k].GetInt();
            }
        }
        mesh.SetBoneWeights(skin.data(), static_cast<uint32_t>(skin.size()));
    }
    if (const auto poses = description.FindMember("bindPoses"); poses != description.MemberEnd())
    {
        std::vector<float> values;
        int width = 0;
        if (!Rows(poses->value, "bindPoses", 16, 16, values, width))
            return false;
        // Rows has accepted only rows of 16, so the division is exact. As an example of the
        // layout, value 27 is row 2, column 3 of matrix 1: 16 * 1 + 4 * 2 + 3.
        std::vector<Matrix4x4f> matrices(values.size() / 16);
        // Each pose is given row by row, as the stored matrix is.
        for (size_t m = 0; m < matrices.size(); ++m)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col)
                    matrices[m].Get(row, col) = values[16 * m + 4 * row + col];
        mesh.SetBindPoses(matrices.data(), static_cast<uint32_t>(matrices.size()));
    }
    std::vector<int64_t> hashes;
    if (const auto h = description.FindMember("boneNameHashes"); h != description.MemberEnd())
    {
        // The upper limit is the largest unsigned 32-bit value, so the later narrowing loses
        // nothing.
        if (!Integers(h->value, "boneNameHashes", 0, UINT32_MAX, hashes))
            return false;
    }
    uint32_t root = 0;
    if (const auto r = description.FindMember("rootBoneNameHash"); r != description.MemberEnd())
    {
        if (!r->value.IsUint())
            return Fail("rootBoneNameHash", "expected an unsigned integer");
        root = r->value.GetUint();
    }
    std::vector<uint32_t> narrow(hashes.begin(), hashes.end());
    // Called even when both keys are absent, with an empty list and a root hash of 0.
    mesh.SetBoneNameHashes(narrow.data(), static_cast<uint32_t>(narrow.size()), root);
    return true;
}

// [{"name": ..., "frames": [{"weight": w, "vertices": [{"index": i, "vertex": [...], "normal": [...],
// "tangent": [...]}]}]}]
bool MeshReader::BlendShapes(const JsonValue& value, Mesh& mesh)
{
    if (!value.IsArray())
        return Fail("blendShapes", "expected an array of blend-shape channels");
    // The reader appends straight to the mesh's own blend-shape data, so a failure part way leaves
    // it half filled. That does no harm here, as the caller then discards the mesh.
    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    shapes.Clear();
    for (rapidjson::SizeType c = 0; c < value.Size(); ++c)
    {
        const std::string key = "blendShapes[" + std::to_string(c) + "]";
        const JsonValue& channel = value[c];
        if (!OnlyKeys(channel, key, {"name", "frames"}))
            return false;
        const auto name = channel.FindMember("name");
        const auto frames = channel.FindMember("frames");
        if (name == channel.MemberEnd() || !name->value.IsString() || frames == channel.MemberEnd() ||
            !frames->value.IsArray())
            return Fail(key, "expected a \"name\" and an array of \"frames\"");
        MeshBlendShapeChannel record;
        record.name.assign(name->value.GetString(), kMemGeometry);
        record.nameHash = CRC32(name->value.GetString(), name->value.GetStringLength());
        // Taken before the frames are added, so it is the position of this channel's first frame
        // in the list that all channels share. If the first channel has 2 frames, the second
        // starts at 2.
        record.frameIndex = static_cast<int32_t>(shapes.shapes.size());
        record.frameCount = static_cast<int32_t>(frames->value.Size());
        for (rapidjson::SizeType f = 0; f < frames->value.Size(); ++f)
        {
            const std::string frameKey = key + ".frames[" + std::to_string(f) + "]";
            const JsonValue& frame = frames->value[f];
            if (!OnlyKeys(frame, frameKey, {"weight", "vertices"}))
                return false;
            const auto weight = frame.FindMember("weight");
            const auto vertices = frame.FindMember("vertices");
            if (weight == frame.MemberEnd() || !weight->value.IsNumber() || vertices == frame.MemberEnd() ||
                !vertices->value.IsArray())
                return Fail(frameKey, "expected a \"weight\" and an array of \"vertices\"");
            MeshBlendShape shape;
            // The vertices of all frames share one list too. A frame that follows one with 3
            // vertices starts at 3 and covers vertexCount entries from there.
            shape.firstVertex = static_cast<uint32_t>(shapes.vertices.size());
            shape.vertexCount = vertices->value.Size();
            for (rapidjson::SizeType v = 0; v < vertices->value.Size(); ++v)
            {
                const std::string vertexKey = frameKey + ".vertices[" + std::to_string(v) + "]";
                const JsonValue& entry = vertices->value[v];
                if (!OnlyKeys(entry, vertexKey, {"index", "vertex", "normal", "tangent"}))
                    return false;
                BlendShapeVertex delta;
                const auto index = entry.FindMember("index");
                // The order of the tests matters: the index must exist and be unsigned before it
                // is compared. In a mesh of 8 vertices the highest index accepted is 7.
                if (index == entry.MemberEnd() || !index->value.IsUint() ||
                    index->value.GetUint() >= mesh.GetVertexCount())
                    return Fail(vertexKey + ".index", "expected the index of a vertex of the mesh");
                delta.index = index->value.GetUint();
                // Each part is optional, and a tangent has 3 numbers here, unlike the 4 of the
                // mesh's tangent channel.
                for (const char* part : {"vertex", "normal", "tangent"})
                {
                    const auto member = entry.FindMember(part);
                    if (member == entry.MemberEnd())
                        continue;
                    if (!member->value.IsArray() || member->value.Size() != 3 || !member->value[0].IsNumber() ||
                        !member->value[1].IsNumber() || !member->value[2].IsNumber())
                        return Fail(vertexKey + "." + part, "expected 3 numbers");
                    const Vector3f d(member->value[0].GetFloat(), member->value[1].GetFloat(),
                                     member->value[2].GetFloat());
                    if (std::strcmp(part, "vertex") == 0)
                        delta.vertex = d;
                    else if (std::strcmp(part, "normal") == 0)
                    {
                        delta.normal = d;
                        // One vertex with a normal is enough to set the flag for the whole frame;
                        // tangents work the same way.
                        shape.hasNormals = true;
                    }
                    else
                    {
                        delta.tangent = d;
                        shape.hasTangents = true;
                    }
                }
                shapes.vertices.push_back(delta);
            }
            // The frame and its weight are added together, so that the same index finds both in
            // the two lists.
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(weight->value.GetFloat());
        }
        // Added only once its frames are in, so the range it records is complete.
        shapes.channels.push_back(record);
    }
    return true;
}
} // namespace

// Error messages leave out the path of the description, which the caller puts in front. On failure
// bytes keeps what it held before.
bool BuildDescribedMesh(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    MeshReader reader(error);
    if (!reader.OnlyKeys(description, "",
                         {"vertices",
                          "normals",
                          "tangents",
                          "colors",
                          "uv",
                          "uv2",
                          "uv3",
                          "uv4",
                          "uv5",
                          "uv6",
                          "uv7",
                          "uv8",
                          "subMeshes",
                          "boneWeights",
                          "bindPoses",
                          "boneNameHashes",
                          "rootBoneNameHash",
                          "blendShapes",
                          "compression",
                          "readable"}))
    {
        error = error.substr(0, 1) == "." ? error : ": " + error;
        return false;
    }
    // A real Mesh is created so that its own setters and serialization determine the stored bytes.
    // Produce gives null when it cannot make one, and that is reported as an unregistered class.
    std::unique_ptr<Mesh, MeshDestroyer> mesh(
        static_cast<Mesh*>(Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
    if (!mesh)
    {
        error = ": the Mesh class is not registered";
        return false;
    }
    mesh->Reset();
    // Channels has to come first, since Skin compares the number of bone weights with the vertex
    // count.
    if (!reader.Channels(description, *mesh) || !reader.Skin(description, *mesh))
        return false;
    if (const auto shapes = description.FindMember("blendShapes");
        shapes != description.MemberEnd() && !reader.BlendShapes(shapes->value, *mesh))
        return false;
    // Comes after Channels for the same reason: indices cannot be judged before the vertices are
    // there.
    if (const auto subMeshes = description.FindMember("subMeshes");
        subMeshes != description.MemberEnd() && !reader.SubMeshes(subMeshes->value, *mesh))
        return false;
    if (const auto level = description.FindMember("compression"); level != description.MemberEnd())
    {
        if (!level->value.IsInt() || level->value.GetInt() < 0 || level->value.GetInt() > 3)
            return reader.Fail("compression", "expected a level from 0 (none) to 3");
        mesh->SetMeshCompression(static_cast<uint8_t>(level->value.GetInt()));
    }
    if (const auto readable = description.FindMember("readable"); readable != description.MemberEnd())
    {
        if (!readable->value.IsBool())
            return reader.Fail("readable", "expected true or false");
        mesh->SetIsReadable(readable->value.GetBool());
    }
    // Has to follow the vertices and sub-meshes and precede the writing, so that the stored bounds
    // match the geometry described.
    mesh->RecalculateBounds();
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*mesh);
    // Copied as a range because the transfer has its own byte container type.
    bytes.assign(written.begin(), written.end());
    return true;
}

// From then on an object of class "Mesh" that carries a "mesh" object is built by the function
// above.
void RegisterMeshDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("Mesh", "mesh", &BuildDescribedMesh);
}
