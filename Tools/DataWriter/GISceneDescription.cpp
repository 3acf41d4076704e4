/*
 * Turns the "realtimeGI" member of a described scene into baked GI: an edited copy of the scene's
 * objects, and a list of data files held in memory. SceneGI follows local ids from each listed
 * renderer to its mesh, transforms and colour, adds other described mesh renderers as ray
 * blockers, reads the light probes and hands the lot to BakeGIScene. Mapping then writes the
 * placements into the copied objects, while WriteFiles builds the chunks. The two agree because
 * both take their identifiers from the same hashes. GI renderers must be gathered before the
 * blockers, since baked results are matched back to local ids by position.
 */
#include "Tools/DataWriter/GISceneDescription.h"

#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIChunkReaders.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/GI/Enlighten/GIGuidConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Tools/DataWriter/GIData/GISceneBake.h"
#include "Tools/DataWriter/LightProbesDescription.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
using JsonValue = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Null for a missing member and also when the value is not an object, so lookups can be chained
// over malformed input. The pointer goes into the object itself and must not be kept once members
// are added to it.
const JsonValue* MemberIfPresent(const JsonValue& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

const JsonValue* Fields(const JsonValue& object) { return MemberIfPresent(object, "fields"); }

// {"ref": ID} or {"file": NAME, "ref": ID}; file is empty for the same file.
bool Reference(const JsonValue* value, std::string& file, int64_t& id)
{
    // On false, file and id keep what they held before. An id of 0 is accepted here; it simply
    // finds nothing unless some object carries that id.
    const JsonValue* ref = value != nullptr ? MemberIfPresent(*value, "ref") : nullptr;
    if (ref == nullptr || !ref->IsInt64())
        return false;
    id = ref->GetInt64();
    const JsonValue* name = MemberIfPresent(*value, "file");
    file = name != nullptr && name->IsString() ? name->GetString() : "";
    return true;
}

// A null object gives the fallback too, so callers can pass the result of a failed lookup straight
// in, as WorldMatrix does for a transform without a position.
float Number(const JsonValue* object, const char* key, float fallback)
{
    const JsonValue* v = object != nullptr ? MemberIfPresent(*object, key) : nullptr;
    return v != nullptr && v->IsNumber() ? v->GetFloat() : fallback;
}

// Makes an identifier that depends only on the scene path and a label such as "system 0" or "atlas
// 1". Baking the same scene again gives the same file names, and moving the scene to another path
// changes them.
Hash128 SceneHash(const std::string& scenePath, const std::string& what)
{
    // The newline keeps the two parts apart: without it, path "a" with label "bc" and path "ab"
    // with label "c" would hash the same text.
    const std::string text = scenePath + "\n" + what;
    // Both variables are the seeds going in and the hash coming out, so changing either value
    // renames the identifiers made here.
    uint64_t a = 0x4749, b = 0x5343;
    SpookyHash::Hash128(text.data(), text.size(), &a, &b);
    return ToHash128(Geo::GeoGuid{a, b});
}

JsonValue HashJson(const Hash128& hash, Allocator& allocator)
{
    JsonValue value(rapidjson::kObjectType);
    for (int i = 0; i < 16; ++i)
    {
        // The key is a local string that dies at the end of each round, so the member name has to
        // be copied into the allocator.
        const std::string key = "bytes[" + std::to_string(i) + "]";
        value.AddMember(JsonValue(key.c_str(), allocator), JsonValue(unsigned(hash.bytes[i])), allocator);
    }
    return value;
}

// For a scale and offset, x and y carry the scale, z and w the offset.
JsonValue Vector4Json(const std::array<float, 4>& v, Allocator& allocator)
{
    JsonValue value(rapidjson::kObjectType);
    value.AddMember("x", v[0], allocator);
    value.AddMember("y", v[1], allocator);
    value.AddMember("z", v[2], allocator);
    value.AddMember("w", v[3], allocator);
    return value;
}

// Replaces or adds a member.
void SetMember(JsonValue& object, const char* key, JsonValue value, Allocator& allocator)
{
    // A plain AddMember on an existing key would leave two members of the same name, and a lookup
    // would still find the old one.
    if (object.HasMember(key))
        object[key] = std::move(value);
    else
        object.AddMember(JsonValue(key, allocator), std::move(value), allocator);
}

// Adds an empty "fields" when there is none. The returned reference holds until another member is
// added to the object.
JsonValue& FieldsOf(JsonValue& object, Allocator& allocator)
{
    if (MemberIfPresent(object, "fields") == nullptr)
        object.AddMember("fields", JsonValue(rapidjson::kObjectType), allocator);
    return object["fields"];
}

// Handles one scene. It keeps references to the caller's input and error string, so it must not
// outlive them.
class SceneGI
{
  public:
    SceneGI(const SceneGIInput& input, std::string& error) : m_Input(input), m_Error(error) {}

    // Checks the input, bakes, edits the copied objects and then builds the files. On false the
    // error is set, and objects may already hold the copy of the scene's objects.
    bool Describe(rapidjson::Document& objects, std::vector<SceneGIFile>& files)
    {
        const JsonValue* gi = MemberIfPresent(m_Input.scene, "realtimeGI");
        const JsonValue* path = MemberIfPresent(m_Input.scene, "path");
        if (path == nullptr || !path->IsString() || path->GetStringLength() == 0)
            return Fail("path", "a scene with realtime GI needs its path");
        // Must be set before any hash is made, since SceneHash mixes the path into each
        // identifier.
        m_ScenePath = path->GetString();
        const JsonValue* sceneObjects = MemberIfPresent(m_Input.scene, "objects");
        if (sceneObjects == nullptr || !sceneObjects->IsArray())
            return Fail("objects", "a scene with realtime GI needs its objects");
        // A deep copy: lookups during gathering read the input, and edits go into this copy. Local
        // ids are the same in both, which lets FindId find the counterpart of an object that Find
        // returned.
        objects.CopyFrom(*sceneObjects, objects.GetAllocator());
        const JsonValue* renderers = MemberIfPresent(*gi, "renderers");
        if (renderers == nullptr || !renderers->IsArray())
            return Fail("realtimeGI.renderers", "expected an array of {\"renderer\": ID, ...}");

        GIDataFileWriter::GIBakeScene bake;
        bake.atlasSize = SaturatingTruncate(Number(gi, "atlasSize", 32));
        // Runs parallel to the first entries of bake.renderers: rendererIds[i] is the local id of
        // bake.renderers[i]. Mapping relies on this to get from a baked renderer back to its
        // object.
        std::vector<int64_t> rendererIds;
        for (rapidjson::SizeType i = 0; i < renderers->Size(); ++i)
        {
            const JsonValue& entry = (*renderers)[i];
            const std::string at = "realtimeGI.renderers[" + std::to_string(i) + "]";
            const JsonValue* id = MemberIfPresent(entry, "renderer");
            if (id == nullptr || !id->IsInt64())
                return Fail(at + ".renderer", "expected the local id of a mesh renderer");
            GIDataFileWriter::GIBakeRenderer renderer;
            if (!Renderer(id->GetInt64(), true, renderer, at))
                return false;
            // The range is not tested here. BakeGIScene refuses a resolution outside 1 to 64 and
            // names the renderer by its place in this array.
            renderer.resolution = SaturatingTruncate(Number(&entry, "resolution", 8));
            renderer.system = SaturatingTruncate(Number(&entry, "system", 0));
            // The same hash that Mapping writes as "instanceHash", so the mapping's entry and the
            // system's material table name the renderer alike.
            renderer.material = ToGeoGuid(InstanceHash(id->GetInt64()));
            bake.renderers.push_back(std::move(renderer));
            rendererIds.push_back(id->GetInt64());
        }
        // Has to follow the loop: blockers go behind the GI renderers and have no entry in
        // rendererIds, so putting them first would shift the indices.
        Blockers(rendererIds, bake);
        // A stand-by value made from the path. ProbePositions replaces it with the hash from the
        // scene's own light probes when it finds them.
        Hash128 probeSetHash = SceneHash(m_ScenePath, "probes");
        if (!ProbePositions(bake.probes, probeSetHash))
            return false;

        // The systems' identifiers, known before the bake so that the probe set can name them.
        for (size_t s = 0; s < bake.renderers.size(); ++s)
            bake.systemIds.push_back(ToGeoGuid(SceneHash(m_ScenePath, "system " + std::to_string(s))));
        // The same hash names the probe files and the entry in "m_Probesets", so the three must be
        // set from this one value.
        bake.probeSetId = ToGeoGuid(probeSetHash);
        GIDataFileWriter::GIBakedScene baked;
        std::string message;
        if (!GIDataFileWriter::BakeGIScene(bake, baked, message))
            return Fail("realtimeGI", message);

        Allocator& allocator = objects.GetAllocator();
        // Looked up in the copy, because the fields below are written to.
        JsonValue* settings = FindClass(objects, "LightmapSettings");
        if (settings == nullptr)
            return Fail("objects", "a scene with realtime GI needs a LightmapSettings object");
        // This reference stays good while Mapping runs: Mapping changes members of the renderer
        // objects but adds no element to the array of objects and does not touch these fields.
        JsonValue& settingsFields = FieldsOf(*settings, allocator);
        SetMember(settingsFields, "m_EnlightenSceneMapping", Mapping(bake, baked, rendererIds, allocator, objects),
                  allocator);
        if (MemberIfPresent(settingsFields, "m_GISettings") == nullptr)
            settingsFields.AddMember("m_GISettings", JsonValue(rapidjson::kObjectType), allocator);
        // Fetched only after the possible AddMember above, which may move the members in memory.
        JsonValue& giSettings = settingsFields["m_GISettings"];
        SetMember(giSettings, "m_BounceScale", JsonValue(Number(gi, "bounceScale", 1.0f)), allocator);
        SetMember(giSettings, "m_EnableRealtimeLightmaps", JsonValue(true), allocator);

        return WriteFiles(bake, baked, probeSetHash, files);
    }

  private:
    // A renderer's identity in its system: the material its points take.
    Hash128 InstanceHash(int64_t renderer) const
    {
        return SceneHash(m_ScenePath, "renderer " + std::to_string(renderer));
    }

    // Returns false so that a caller can report and leave in one statement. The text reads place,
    // colon, message, as in "path: a scene with realtime GI needs its path".
    bool Fail(const std::string& at, const std::string& message)
    {
        m_Error = at + ": " + message;
        return false;
    }

    const JsonValue* ObjectsOf(const std::string& file) const
    {
        // Tested first, so an empty name means the scene itself even if one of the input's file
        // names is empty.
        if (file.empty())
            return MemberIfPresent(m_Input.scene, "objects");
        if (file == m_Input.assetsFileName)
            return MemberIfPresent(m_Input.scene, "assets");
        if (file == m_Input.globalAssetsFileName)
            return m_Input.globalAssets;
        // A file that is not described is no error at this level. A material there leaves the
        // renderer white, while a mesh there makes Renderer fail.
        return nullptr;
    }

    // Scans the list from the start and returns the first object with the id, pointing into the
    // input. Elements without an integer "id" are passed over.
    const JsonValue* Find(const std::string& file, int64_t id) const
    {
        const JsonValue* list = ObjectsOf(file);
        if (list == nullptr || !list->IsArray())
            return nullptr;
        for (const JsonValue& object : list->GetArray())
        {
            const JsonValue* localId = MemberIfPresent(object, "id");
            if (localId != nullptr && localId->IsInt64() && localId->GetInt64() == id)
                return &object;
        }
        return nullptr;
    }

    // Gives the first match in a list that may be edited, which must be an array.
    static JsonValue* FindClass(JsonValue& list, const char* className)
    {
        for (JsonValue& object : list.GetArray())
        {
            const JsonValue* name = MemberIfPresent(object, "class");
            if (name != nullptr && name->IsString() && std::string(name->GetString()) == className)
                return &object;
        }
        return nullptr;
    }

    // The counterpart of Find for the editable copy of the scene's objects.
    static JsonValue* FindId(JsonValue& list, int64_t id)
    {
        for (JsonValue& object : list.GetArray())
        {
            const JsonValue* localId = MemberIfPresent(object, "id");
            if (localId != nullptr && localId->IsInt64() && localId->GetInt64() == id)
                return &object;
        }
        return nullptr;
    }

    // The level's component of the class on the game object.
    const JsonValue* Component(int64_t gameObject, const char* className) const
    {
        // Used without a test for null: Describe has already made sure that "objects" is an array.
        const JsonValue* list = MemberIfPresent(m_Input.scene, "objects");
        for (const JsonValue& object : list->GetArray())
        {
            const JsonValue* name = MemberIfPresent(object, "class");
            // The owner counts only if its reference names no file, because the same local id in
            // another file belongs to a different object.
            std::string file;
            int64_t owner = 0;
            if (name != nullptr && name->IsString() && std::string(name->GetString()) == className &&
                Fields(object) != nullptr && Reference(MemberIfPresent(*Fields(object), "m_GameObject"), file, owner) &&
                file.empty() && owner == gameObject)
                return &object;
        }
        return nullptr;
    }

    // The game object's world matrix through its transforms' "m_Father" chain.
    Matrix4x4f WorldMatrix(int64_t gameObject) const
    {
        Matrix4x4f world = Matrix4x4f::identity;
        const JsonValue* transform = Component(gameObject, "Transform");
        // The bound ends the walk if the "m_Father" references form a loop. An object without a
        // transform skips the walk and keeps the identity.
        for (int depth = 0; transform != nullptr && depth < 64; ++depth)
        {
            const JsonValue* f = Fields(*transform);
            const JsonValue* p = f != nullptr ? MemberIfPresent(*f, "m_LocalPosition") : nullptr;
            const JsonValue* r = f != nullptr ? MemberIfPresent(*f, "m_LocalRotation") : nullptr;
            const JsonValue* s = f != nullptr ? MemberIfPresent(*f, "m_LocalScale") : nullptr;
            // Members that are missing fall back to position 0, rotation (0, 0, 0, 1) and scale 1,
            // which together make the identity.
            Matrix4x4f local;
            local.SetTRS(
                Vector3f(Number(p, "x", 0), Number(p, "y", 0), Number(p, "z", 0)),
                Normalize(Quaternionf(Number(r, "x", 0), Number(r, "y", 0), Number(r, "z", 0), Number(r, "w", 1))),
                Vector3f(Number(s, "x", 1), Number(s, "y", 1), Number(s, "z", 1)));
            // The father goes on the left, so a point passes through the child's transform first.
            // A child at x = 1 under a father at x = 10 with scale 2 ends at 10 + 2 * 1 = 12.
            world = local *= world;
            std::string file;
            int64_t father = 0;
            // A transform with no father, or with one in another file, is taken as the root.
            if (f == nullptr || !Reference(MemberIfPresent(*f, "m_Father"), file, father) || !file.empty())
                break;
            // A root written as a reference to id 0 normally finds no object, and the null ends
            // the loop.
            transform = Find("", father);
        }
        return world;
    }

    // Rows of n floats; false when the key is missing or malformed.
    static bool Rows(const JsonValue& mesh, const char* key, int n, std::vector<float>& out)
    {
        // Appends to out and may leave part of the rows there on false, so callers drop the vector
        // after a failure. Longer rows are cut to n values, and an empty array counts as success.
        const JsonValue* rows = MemberIfPresent(mesh, key);
        if (rows == nullptr || !rows->IsArray())
            return false;
        for (const JsonValue& row : rows->GetArray())
        {
            if (!row.IsArray() || row.Size() < rapidjson::SizeType(n))
                return false;
            for (int k = 0; k < n; ++k)
            {
                if (!row[rapidjson::SizeType(k)].IsNumber())
                    return false;
                out.push_back(row[rapidjson::SizeType(k)].GetFloat());
            }
        }
        return true;
    }

    // Follows the references from the renderer to its game object, to the MeshFilter on that
    // object, to the mesh, and fills out with world-space geometry. Resolution, system and
    // material are left for the caller. After a failure out may be half filled and must be thrown
    // away.
    bool Renderer(int64_t id, bool contributes, GIDataFileWriter::GIBakeRenderer& out, const std::string& at)
    {
        const JsonValue* renderer = Find("", id);
        const JsonValue* className = renderer != nullptr ? MemberIfPresent(*renderer, "class") : nullptr;
        const JsonValue* f = renderer != nullptr ? Fields(*renderer) : nullptr;
        std::string file;
        int64_t gameObject = 0;
        if (className == nullptr || !className->IsString() || std::string(className->GetString()) != "MeshRenderer" ||
            f == nullptr || !Reference(MemberIfPresent(*f, "m_GameObject"), file, gameObject))
            return Fail(at + ".renderer", "no mesh renderer with a game object at local id " + std::to_string(id));
        const JsonValue* filter = Component(gameObject, "MeshFilter");
        int64_t meshId = 0;
        const JsonValue* mesh = nullptr;
        if (filter != nullptr && Fields(*filter) != nullptr &&
            Reference(MemberIfPresent(*Fields(*filter), "m_Mesh"), file, meshId))
        {
            // Unlike the game object, the mesh may lie in another described file, so the file name
            // from the reference is passed on.
            const JsonValue* meshObject = Find(file, meshId);
            mesh = meshObject != nullptr ? MemberIfPresent(*meshObject, "mesh") : nullptr;
        }
        if (mesh == nullptr || !mesh->IsObject())
            return Fail(at + ".renderer", "the renderer's mesh filter names no described mesh geometry");
        std::vector<float> vertices, normals;
        // Both arrays hold three floats a row, so equal sizes mean one normal for each vertex. The
        // loop further down reads both with the same index.
        if (!Rows(*mesh, "vertices", 3, vertices) || !Rows(*mesh, "normals", 3, normals) ||
            normals.size() != vertices.size())
            return Fail(at + ".renderer", "the renderer's mesh needs vertices and as many normals");
        // A blocker takes no texels and may lack a second UV set. For a GI renderer, the match
        // between the UV2 count and the vertex count is left to BakeGIScene.
        if (contributes && !Rows(*mesh, "uv2", 2, out.uv2))
            return Fail(at + ".renderer", "the renderer's mesh has no \"uv2\"");
        const JsonValue* subMeshes = MemberIfPresent(*mesh, "subMeshes");
        if (subMeshes != nullptr && subMeshes->IsArray())
        {
            for (const JsonValue& sub : subMeshes->GetArray())
            {
                const JsonValue* indices = MemberIfPresent(sub, "indices");
                const JsonValue* baseVertex = MemberIfPresent(sub, "baseVertex");
                // Indices count from the submesh's base vertex, but the submeshes are joined into
                // one list over shared vertices. With a base of 24, index 0 becomes 24.
                const uint32_t base = baseVertex != nullptr && baseVertex->IsUint() ? baseVertex->GetUint() : 0;
                if (indices == nullptr || !indices->IsArray())
                    continue;
                for (const JsonValue& index : indices->GetArray())
                {
                    // Rejects negative and fractional values only; BakeGIScene refuses an index
                    // beyond the last vertex.
                    if (!index.IsUint())
                        return Fail(at + ".renderer", "the renderer's mesh has a bad index");
                    out.indices.push_back(index.GetUint() + base);
                }
            }
        }
        const Matrix4x4f world = WorldMatrix(gameObject);
        // Normals need the inverse transpose to stay at right angles to a surface under uneven
        // scale. With scale (2, 1, 1), the normal along (1, 1, 0) turns to (0.5, 1, 0), while the
        // world matrix itself would tilt it the wrong way to (2, 1, 0).
        Matrix4x4f normalMatrix;
        InvertMatrix4x4General(world, normalMatrix);
        normalMatrix.Transpose();
        for (size_t v = 0; v + 2 < vertices.size(); v += 3)
        {
            const Vector3f p = world.MultiplyPoint3(Vector3f(vertices[v], vertices[v + 1], vertices[v + 2]));
            const Vector3f n =
                NormalizeSafe(normalMatrix.MultiplyVector3(Vector3f(normals[v], normals[v + 1], normals[v + 2])));
            out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
            out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
        }
        out.contributes = contributes;
        out.albedo = Albedo(*f);
        return true;
    }

    // The first material's "_Color" as bytes; white without one.
    std::array<uint8_t, 4> Albedo(const JsonValue& rendererFields) const
    {
        // Each link that fails on the way to the colour returns this white. Materials after the
        // first are not looked at.
        std::array<uint8_t, 4> albedo{255, 255, 255, 255};
        const JsonValue* materials = MemberIfPresent(rendererFields, "m_Materials");
        std::string file;
        int64_t id = 0;
        if (materials == nullptr || !materials->IsArray() || materials->Empty() ||
            !Reference(&(*materials)[0], file, id))
            return albedo;
        const JsonValue* material = Find(file, id);
        const JsonValue* description = material != nullptr ? MemberIfPresent(*material, "material") : nullptr;
        const JsonValue* colours = description != nullptr ? MemberIfPresent(*description, "colors") : nullptr;
        const JsonValue* colour = colours != nullptr ? MemberIfPresent(*colours, "_Color") : nullptr;
        if (colour == nullptr || !colour->IsArray())
            return albedo;
        // A colour with three channels leaves alpha at 255, and values after the fourth are
        // ignored.
        for (rapidjson::SizeType k = 0; k < colour->Size() && k < 4; ++k)
        {
            // Clamped before scaling so the byte cannot wrap, then rounded to nearest: 0.5 gives
            // 127.5 + 0.5 = 128, and 2.0 gives 255.
            if ((*colour)[k].IsNumber())
                albedo[k] = uint8_t(std::clamp((*colour)[k].GetFloat(), 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        return albedo;
    }

    // Every other mesh renderer whose geometry is described blocks rays.
    void Blockers(const std::vector<int64_t>& giRenderers, GIDataFileWriter::GIBakeScene& bake)
    {
        const JsonValue* list = MemberIfPresent(m_Input.scene, "objects");
        // Renderer reports through m_Error, but a mesh renderer without described geometry is
        // normal here and is just left out. The message is put back at the end so that such a miss
        // does not show up as the scene's error.
        const std::string saved = m_Error;
        for (const JsonValue& object : list->GetArray())
        {
            const JsonValue* name = MemberIfPresent(object, "class");
            const JsonValue* id = MemberIfPresent(object, "id");
            if (name == nullptr || !name->IsString() || std::string(name->GetString()) != "MeshRenderer" ||
                id == nullptr || !id->IsInt64() ||
                std::find(giRenderers.begin(), giRenderers.end(), id->GetInt64()) != giRenderers.end())
                continue;
            GIDataFileWriter::GIBakeRenderer blocker;
            if (Renderer(id->GetInt64(), false, blocker, "") && !blocker.indices.empty())
                bake.renderers.push_back(std::move(blocker));
        }
        m_Error = saved;
    }

    // The positions of the scene's described light probes and the hash of their first probe set,
    // which the runtime's probe set takes; false when probes name no probe set.
    bool ProbePositions(std::vector<std::array<float, 3>>& probes, Hash128& probeSet)
    {
        // Assets are searched before the scene's objects, and the first LightProbes object with
        // readable positions ends the search.
        for (const char* key : {"assets", "objects"})
        {
            const JsonValue* list = MemberIfPresent(m_Input.scene, key);
            if (list == nullptr || !list->IsArray())
                continue;
            for (const JsonValue& object : list->GetArray())
            {
                const JsonValue* name = MemberIfPresent(object, "class");
                const JsonValue* description = MemberIfPresent(object, "lightProbes");
                // Declared anew for each object, since a failed Rows call can leave some floats
                // behind.
                std::vector<float> positions;
                if (name == nullptr || !name->IsString() || std::string(name->GetString()) != "LightProbes" ||
                    description == nullptr || !Rows(*description, "positions", 3, positions))
                    continue;
                // The hash of the first set is taken; further sets are not read.
                const JsonValue* sets = MemberIfPresent(*description, "probeSets");
                const JsonValue* hash = sets != nullptr && sets->IsArray() && !sets->Empty()
                                            ? MemberIfPresent((*sets)[0], "hash")
                                            : nullptr;
                std::string message;
                if (hash == nullptr || !ReadDescribedHash(*hash, "hash", probeSet, message))
                    return Fail(std::string(key) + ": realtime GI",
                                "the light probes need \"probeSets\" whose first \"hash\" names the GI probe set");
                for (size_t i = 0; i + 2 < positions.size(); i += 3)
                    probes.push_back({positions[i], positions[i + 1], positions[i + 2]});
                return true;
            }
        }
        // A scene without described probes is valid: the list stays empty, the passed hash is
        // kept, and no probe data is written.
        return true;
    }

    // Builds the scene mapping and, on the same pass over the renderers, sets the dynamic lightmap
    // fields of each GI renderer in objects.
    JsonValue Mapping(const GIDataFileWriter::GIBakeScene& bake, const GIDataFileWriter::GIBakedScene& baked,
                      const std::vector<int64_t>& rendererIds, Allocator& allocator, rapidjson::Document& objects)
    {
        JsonValue renderers(rapidjson::kArrayType), systems(rapidjson::kArrayType), atlases(rapidjson::kArrayType);
        std::vector<uint32_t> firstRenderer(baked.systems.size(), 0), rendererCount(baked.systems.size(), 0);
        for (size_t r = 0; r < baked.renderers.size(); ++r)
        {
            const GIDataFileWriter::GIBakedRenderer& placed = baked.renderers[r];
            const GIDataFileWriter::GIBakedSystem& system = baked.systems[size_t(placed.system)];
            // Tests the count before adding one, so the first renderer met sets the start. Two
            // renderers in system 0 and one in system 1 give start 0, size 2 and start 2, size 1.
            // Start and size describe a run, so a system's renderers must be neighbours in
            // baked.renderers.
            if (rendererCount[size_t(placed.system)]++ == 0)
                firstRenderer[size_t(placed.system)] = uint32_t(r);
            const int64_t id = rendererIds[size_t(placed.renderer)];
            // A new value for each round, because rapidjson moves a value out when it is added to
            // an object or array and leaves null behind.
            JsonValue entry(rapidjson::kObjectType);
            JsonValue ref(rapidjson::kObjectType);
            ref.AddMember("ref", JsonValue(id), allocator);
            entry.AddMember("renderer", ref, allocator);
            entry.AddMember("dynamicLightmapSTInSystem", Vector4Json(placed.scaleOffset, allocator), allocator);
            entry.AddMember("systemId", placed.system, allocator);
            entry.AddMember("instanceHash", HashJson(InstanceHash(id), allocator), allocator);
            renderers.PushBack(entry, allocator);

            // The renderer draws its square of the system's place in the atlas.
            const float atlas = float(baked.atlasSizes[size_t(system.atlasIndex)]);
            const float w = float(system.description.outputWidth);
            const float h = float(system.description.outputHeight);
            // The square is scaled to texels, shifted by the system's place and divided by the
            // atlas side. For a 12 x 8 system at (0, 0) in an atlas of 16, a square with scale
            // (8/12, 1) and offset (4/12, 0) becomes scale (0.5, 0.5) and offset (0.25, 0).
            const std::array<float, 4> st = {placed.scaleOffset[0] * w / atlas, placed.scaleOffset[1] * h / atlas,
                                             (placed.scaleOffset[2] * w + float(system.atlasOffsetX)) / atlas,
                                             (placed.scaleOffset[3] * h + float(system.atlasOffsetY)) / atlas};
            // Not null: Renderer found this id among the input's objects, and objects is a copy of
            // them.
            JsonValue* object = FindId(objects, id);
            JsonValue& fields = FieldsOf(*object, allocator);
            SetMember(fields, "m_LightmapIndexDynamic", JsonValue(system.atlasIndex), allocator);
            SetMember(fields, "m_LightmapTilingOffsetDynamic", Vector4Json(st, allocator), allocator);
        }
        // -1 marks an atlas for which no system has been seen yet.
        std::vector<int32_t> firstSystemOfAtlas(baked.atlasSizes.size(), -1);
        for (size_t s = 0; s < baked.systems.size(); ++s)
        {
            const GIDataFileWriter::GIBakedSystem& system = baked.systems[s];
            if (firstSystemOfAtlas[size_t(system.atlasIndex)] < 0)
                firstSystemOfAtlas[size_t(system.atlasIndex)] = int32_t(s);
            const Hash128 hash = ToHash128(system.description.id);
            JsonValue entry(rapidjson::kObjectType);
            entry.AddMember("rendererIndex", firstRenderer[s], allocator);
            entry.AddMember("rendererSize", rendererCount[s], allocator);
            entry.AddMember("atlasIndex", system.atlasIndex, allocator);
            entry.AddMember("atlasOffsetX", system.atlasOffsetX, allocator);
            entry.AddMember("atlasOffsetY", system.atlasOffsetY, allocator);
            // Both members carry the system's one id, because WriteFiles names the system's chunks
            // by that same hash.
            entry.AddMember("inputSystemHash", HashJson(hash, allocator), allocator);
            entry.AddMember("radiositySystemHash", HashJson(hash, allocator), allocator);
            systems.PushBack(entry, allocator);
        }
        for (size_t a = 0; a < baked.atlasSizes.size(); ++a)
        {
            JsonValue entry(rapidjson::kObjectType);
            entry.AddMember("atlasSize", baked.atlasSizes[a], allocator);
            entry.AddMember("atlasHash", HashJson(SceneHash(m_ScenePath, "atlas " + std::to_string(a)), allocator),
                            allocator);
            entry.AddMember("firstSystemId", firstSystemOfAtlas[a], allocator);
            atlases.PushBack(entry, allocator);
        }
        JsonValue probeSets(rapidjson::kArrayType);
        // The same test as in WriteFiles, so a probe set is listed exactly when its files are
        // made.
        if (!bake.probes.empty())
            probeSets.PushBack(HashJson(ToHash128(bake.probeSetId), allocator), allocator);
        JsonValue mapping(rapidjson::kObjectType);
        mapping.AddMember("m_Renderers", renderers, allocator);
        mapping.AddMember("m_Systems", systems, allocator);
        mapping.AddMember("m_Probesets", probeSets, allocator);
        mapping.AddMember("m_SystemAtlases", atlases, allocator);
        mapping.AddMember("m_TerrainChunks", JsonValue(rapidjson::kArrayType), allocator);
        return mapping;
    }

    // Adds a file to the list in memory; the hash and the extension decide its place under the
    // scene's GI folder. The bytes are taken by value so callers can move them in.
    void Put(std::vector<SceneGIFile>& files, const Hash128& hash, const std::string& extension,
             GIDataFileWriter::Bytes bytes) const
    {
        files.push_back(
            {GetSceneGIFolder(m_ScenePath) + "/" + GetGIFileRelativePath(hash, extension), std::move(bytes)});
    }

    bool WriteFiles(const GIDataFileWriter::GIBakeScene& bake, const GIDataFileWriter::GIBakedScene& baked,
                    const Hash128& probeSetHash, std::vector<SceneGIFile>& files)
    {
        // The records are built in the kit's memory; the writer brings an allocator when the
        // process has none installed.
        std::unique_ptr<Geo::AnsiAllocator> own;
        // An allocator that is already installed is used as it is and stays in place afterwards.
        if (Geo::GetMemoryAllocator() == nullptr)
        {
            own = std::make_unique<Geo::AnsiAllocator>();
            Geo::SetMemoryAllocator(own.get());
        }
        // Added to the extensions of the input workspace, the system core and the probe set core.
        // The other chunks go without it.
        const std::string format = std::string(".") + GetSolverFormatName(-1);
        for (const GIDataFileWriter::GIBakedSystem& system : baked.systems)
        {
            const GIDataFileWriter::SystemDescription& d = system.description;
            const Hash128 hash = ToHash128(d.id);
            GIDataFileWriter::SystemChunks chunks = GIDataFileWriter::WriteSystemChunks(d);
            Put(files, hash, kGIChunkInputWorkspace + format, std::move(chunks.inputWorkspace));
            Put(files, hash, kGIChunkVisibility, std::move(chunks.visibility));
            Put(files, hash, kGIChunkSystemCore + format, std::move(chunks.core));
            Put(files, hash, kGIChunkMaterialData, std::move(chunks.materials));
            // "rgb": each output texel's normal, mapped to bytes; "ecm": its sky visibility.
            std::vector<uint8_t> texels(d.outputTexels.size() * 4, 0);
            // Like the bytes above, it starts at zero, and texels without a point stay that way.
            // Alpha 0 or 255 therefore tells uncovered texels from covered ones.
            std::vector<float> sky(d.outputTexels.size(), 0.0f);
            for (size_t t = 0; t < d.outputTexels.size(); ++t)
            {
                // The value is an index into points, with -1 where no triangle covers the texel.
                // On a partly covered output it differs from the texel's own index.
                const int32_t point = d.outputTexels[t];
                if (point < 0)
                    continue;
                // Brings each component from -1..1 to 0..255, rounding down: the normal (0, 1, 0)
                // becomes 127, 255, 127.
                for (int k = 0; k < 3; ++k)
                    texels[t * 4 + size_t(k)] =
                        uint8_t(std::clamp(d.points[size_t(point)].normal[k] * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f);
                texels[t * 4 + 3] = 255;
                sky[t] = d.skyVisibility[size_t(point)];
            }
            GIDataFileWriter::Bytes bytes;
            const int32_t values[2] = {0, 0};
            GIDataFileWriter::WriteRgbxTexture(d.outputWidth, d.outputHeight, values, texels.data(), bytes);
            Put(files, hash, kGIChunkRgbxTexture, std::move(bytes));
            // The vector has just been moved from; clearing it gives it a definite empty state
            // before it is filled again.
            bytes.clear();
            GIDataFileWriter::WriteFloatImage(d.outputWidth, d.outputHeight, sky.data(), bytes);
            Put(files, hash, kGIChunkFloatImage, std::move(bytes));
        }
        if (!bake.probes.empty())
        {
            GIDataFileWriter::Bytes bytes;
            {
                // The inner block frees the records as soon as the core is written, while the
                // allocator they were built with is still installed.
                const GIDataFileWriter::ProbeSetRecords records(baked.probeSet);
                GIDataFileWriter::WriteRadProbeSetCore(records.m_Core, bytes);
            }
            Put(files, probeSetHash, kGIChunkProbeSetCore + format, std::move(bytes));
            std::vector<float> positions;
            // Four floats a probe, the last one fixed at 1.
            for (const std::array<float, 3>& p : bake.probes)
                positions.insert(positions.end(), {p[0], p[1], p[2], 1.0f});
            bytes.clear();
            // The count is in probes, not floats: two probes pass eight floats and a count of 2.
            GIDataFileWriter::WriteProbeSetPositions(positions.data(), int32_t(bake.probes.size()), bytes);
            Put(files, probeSetHash, kGIChunkPositions, std::move(bytes));
        }
        // Taken out again only if it was installed here. It is destroyed when the function
        // returns, so leaving it set would leave the kit with a dangling pointer.
        if (own != nullptr)
            Geo::SetMemoryAllocator(nullptr);
        return true;
    }

    const SceneGIInput& m_Input;
    std::string& m_Error;
    std::string m_ScenePath;
};
} // namespace

// Clears files first, so a failed call leaves none from an earlier one. The error is written only
// on failure; after success it keeps the text it had.
bool DescribeSceneGI(const SceneGIInput& input, rapidjson::Document& objects, std::vector<SceneGIFile>& files,
                     std::string& error)
{
    files.clear();
    return SceneGI(input, error).Describe(objects, files);
}
