/*
 * Turns a JSON project description into the in-memory files of a player data folder: serialized
 * files, their resource streams, GI data, the boot config and copied streaming assets.
 * BuildDataFolder fills in default options, expands the description and hands it to a
 * FolderBuilder, which indexes the described objects, writes them into one DescribedFileWriter per
 * serialized file and then checks the references between those files. The index has to be complete
 * before the first object is written, because a script behaviour takes its layout from a script
 * asset that may sit in a later file. A failure stops the build with one message that names the
 * place in the description.
 */
#include "Tools/DataWriter/DataFolderBuilder.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Tools/DataWriter/BuiltinGUISkin.h"
#include "Tools/DataWriter/BuiltinResourceImages.h"
#include "Tools/DataWriter/BuiltinResources.h"
#include "Tools/DataWriter/DescribedFileWriter.h"
#include "Tools/DataWriter/DescriptionExpansion.h"
#include "Tools/DataWriter/DescriptionPaths.h"
#include "Tools/DataWriter/GISceneDescription.h"
#include "Tools/DataWriter/ScriptFieldSession.h"

#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace
{
using JsonValue = rapidjson::Value;

// The pattern holds one %d, which is why the index is narrowed to int: "level%d" with 2 gives
// "level2". A result longer than 63 characters would be cut to fit the buffer.
std::string SceneFileName(const char* pattern, size_t index)
{
    char name[64];
    std::snprintf(name, sizeof(name), pattern, static_cast<int>(index));
    return name;
}

// Rejects keys the entry does not know, so that a misspelt key is not silently dropped.
bool OnlyKeys(const JsonValue& entry, std::initializer_list<const char*> keys, const std::string& path,
              const char* what, std::string& error)
{
    // Walking the members asserts on a value that is not an object, so callers check IsObject
    // first.
    for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member)
    {
        bool known = false;
        for (const char* key : keys)
            known = known || std::strcmp(key, member->name.GetString()) == 0;
        if (!known)
        {
            // At the top level the path is empty and the key stands alone; below it the two are
            // joined, as in "scenes[0].foo: no such key in a scene description".
            error = (path.empty() ? "" : path + ".") + member->name.GetString() + ": no such key in " + what;
            return false;
        }
    }
    return true;
}

// Null means the key is absent, which is allowed. A value of the wrong type is still returned,
// with the error set, so a caller must test the error text before it uses the pointer as an array.
// That lets several keys be fetched in a row and checked once.
const JsonValue* OptionalArray(const JsonValue& parent, const char* key, const std::string& path, std::string& error)
{
    const auto found = parent.FindMember(key);
    if (found == parent.MemberEnd())
        return nullptr;
    if (!found->value.IsArray())
        error = (path.empty() ? "" : path + ".") + key + ": expected an array";
    return &found->value;
}

// Holds the state of one build. Writers, prototypes and generated JSON stay here until the end,
// since the index, the reference check and the final output go back to them. Build moves its
// results out, so an instance serves for a single call.
class FolderBuilder
{
  public:
    // Options and error are kept by reference and have to outlive the builder. The error must be
    // empty at the start, because several steps take a non-empty text as the sign of failure.
    FolderBuilder(const DataFolderOptions& options, std::string& error)
        : m_Options(options), m_Error(error), m_Prototypes(options.storedVersions)
    {
    }

    // Runs the stages in a fixed order: validate, index, write the serialized files, check
    // references, gather the plain files, then emit. The output vector is not touched until
    // nothing can fail any more.
    bool Build(const JsonValue& project, std::vector<DataFolderFile>& files)
    {
        if (!project.IsObject())
            return Fail("the description: expected an object");
        if (!OnlyKeys(project,
                      {"scenes", "managers", "globalAssets", "defaultResources", "bootConfig", "streamingAssets"}, "",
                      "a project description", m_Error))
            return false;
        const JsonValue* scenes = OptionalArray(project, "scenes", "", m_Error);
        const JsonValue* managers = OptionalArray(project, "managers", "", m_Error);
        const JsonValue* globalAssets = OptionalArray(project, "globalAssets", "", m_Error);
        const JsonValue* defaultResources = OptionalArray(project, "defaultResources", "", m_Error);
        // One test covers the four lookups above; past it each pointer is either null or a real
        // array.
        if (!m_Error.empty())
            return false;
        // Indexing comes before any writing. The described default resources go in ahead of the
        // built-in ones because the index keeps the first entry for a file and id.
        IndexDescribedObjects(globalAssets, scenes);
        IndexList(kDefaultResourcesFileName, defaultResources);
        if (!IndexBuiltinResources())
            return false;
        // Scene reads this for realtime GI, so it is set before the scenes are written.
        m_GlobalAssets = globalAssets;

        if (!GlobalManagers(managers, scenes))
            return false;
        if (!AssetsFile(kGlobalAssetsFileName, globalAssets, "globalAssets"))
            return false;
        if (scenes != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < scenes->Size(); ++i)
                if (!Scene((*scenes)[i], i))
                    return false;
        }
        static const JsonValue kNoObjects(rapidjson::kArrayType);
        // The default resource file is made even when the description has none. It must be the
        // newest writer when the built-in objects are added, as they go to m_Files.back().
        if (!ObjectsFile(kDefaultResourcesFileName, defaultResources != nullptr ? *defaultResources : kNoObjects,
                         "defaultResources") ||
            !BuiltinResources(*m_Files.back()))
            return false;
        // A reference may point to a file that is written later, such as one from the managers to
        // a level, so targets can be checked only once all writers are filled.
        if (!CheckReferences(project))
            return false;

        std::string bootConfig;
        if (!BootConfig(project, bootConfig))
            return false;
        std::vector<DataFolderFile> streamed;
        if (!StreamingAssets(project, streamed))
            return false;
        files.clear();
        for (const std::unique_ptr<DescribedFileWriter>& file : m_Files)
        {
            // Serialized files carry their object count; the -1 used for the other entries marks
            // files that are not serialized files.
            files.push_back({file->Name(), file->Build(), static_cast<int64_t>(file->ObjectCount())});
            const auto stream = m_Streams.find(file->Name());
            // A resource stream follows directly after the serialized file it belongs to. An entry
            // exists as soon as a builder was offered a stream, so an empty one is dropped here.
            if (stream != m_Streams.end() && !stream->second.bytes.empty())
                files.push_back({stream->second.name, std::move(stream->second.bytes), -1});
        }
        for (DataFolderFile& file : m_GIFiles)
            files.push_back(std::move(file));
        files.push_back({kBootConfigFileName, std::vector<uint8_t>(bootConfig.begin(), bootConfig.end()), -1});
        for (DataFolderFile& file : streamed)
            files.push_back(std::move(file));
        return true;
    }

    // "streamingAssets": files of the description's folder, each copied to the same relative path
    // in the streaming-assets folder "Raw"; a path that is empty, absolute, or steps out of the
    // folder ("..") is refused.
    bool StreamingAssets(const JsonValue& project, std::vector<DataFolderFile>& streamed)
    {
        const JsonValue* list = OptionalArray(project, "streamingAssets", "", m_Error);
        if (!m_Error.empty())
            return false;
        if (list == nullptr)
            return true;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
        {
            // A copy, not a reference: ElementPath hands out a shared buffer that its next call
            // overwrites.
            const std::string at = ElementPath("streamingAssets", i);
            const JsonValue& entry = (*list)[i];
            if (!entry.IsString())
                return Fail(at + ": expected a file name");
            const std::string path(entry.GetString(), entry.GetStringLength());
            bool outside = path.empty() || path[0] == '/';
            // The test goes by whole path components: "a/../b" is refused even though it would end
            // up inside the folder, while "a..b/c" passes.
            for (const std::filesystem::path& part : std::filesystem::path(path))
                outside = outside || part == "..";
            if (outside)
                return Fail(at + ": " + path + ": not a path inside the description's folder");
            // The relative path is kept below the folder: "data/a.bin" becomes "Raw/data/a.bin".
            DataFolderFile file{std::string(kStreamingAssetsFolderName) + "/" + path, {}, -1};
            std::string message;
            if (!m_Options.loadFile(path, file.bytes, message))
                return Fail(at + ": " + message);
            streamed.push_back(std::move(file));
        }
        return true;
    }

  private:
    // Returns false so that a caller can report and leave in one statement. The message is built
    // before the assignment, so it may itself contain the old m_Error, as Scene does to put its
    // path in front.
    bool Fail(const std::string& message)
    {
        m_Error = message;
        return false;
    }

    // "LIST[i]" in a buffer reused for every object.
    const std::string& ElementPath(const std::string& list, rapidjson::SizeType index)
    {
        // The returned reference holds until the next call. Object keeps it as its path while it
        // works, so nothing that Object runs may call ElementPath.
        m_ElementPath.assign(list).append("[").append(std::to_string(index)).append("]");
        return m_ElementPath;
    }

    // The objects of the files a script reference may name, by file and local id; malformed
    // entries are reported when their file is written.
    void IndexList(const std::string& file, const JsonValue* objects)
    {
        // Scene lists arrive here before their type has been checked; Scene reports a wrong type
        // later.
        if (objects == nullptr || !objects->IsArray())
            return;
        for (const JsonValue& entry : objects->GetArray())
        {
            const auto id = entry.IsObject() ? entry.FindMember("id") : entry.MemberEnd();
            // emplace leaves an existing entry alone, so of two objects with the same file and id
            // the first one indexed is the one that script references find.
            if (entry.IsObject() && id != entry.MemberEnd() && id->value.IsInt64())
                m_Described.emplace(std::make_pair(file, id->value.GetInt64()), &entry);
        }
    }
    void IndexDescribedObjects(const JsonValue* globalAssets, const JsonValue* scenes)
    {
        IndexList(kGlobalAssetsFileName, globalAssets);
        if (scenes == nullptr)
            return;
        // The scene's position in the list gives its file names, through the same patterns that
        // Scene uses. If the two differed, script references between files would no longer
        // resolve.
        for (rapidjson::SizeType i = 0; i < scenes->Size(); ++i)
        {
            const JsonValue& scene = (*scenes)[i];
            if (!scene.IsObject())
                continue;
            for (const char* key : {"objects", "assets"})
                if (const auto list = scene.FindMember(key); list != scene.MemberEnd())
                    IndexList(SceneFileName(std::strcmp(key, "objects") == 0 ? "level%d" : "sharedassets%d.assets", i),
                              &list->value);
        }
    }

    // The class of the script that a behaviour's "m_Script" names, when the description holds the
    // script asset and its assembly is linked in; else null.
    ScriptingClassPtr DescribedScriptClass(const DescribedFileWriter& file, const JsonValue* fields) const
    {
        // The default-made iterator is a placeholder for fields that are missing or not an object.
        // The next condition tests for those cases first, so it is not compared or followed then.
        const auto script =
            fields != nullptr && fields->IsObject() ? fields->FindMember("m_Script") : JsonValue::ConstMemberIterator();
        if (!torvic_is_initialized() || fields == nullptr || !fields->IsObject() || script == fields->MemberEnd() ||
            !script->value.IsObject())
            return nullptr;
        const auto ref = script->value.FindMember("ref");
        const auto fileName = script->value.FindMember("file");
        if (ref == script->value.MemberEnd() || !ref->value.IsInt64())
            return nullptr;
        // Without "file" the reference points into the behaviour's own file: {"ref": 5} in level0
        // looks up ("level0", 5), while adding "file": "sharedassets0.assets" looks up id 5 there.
        std::string target = file.Name();
        if (fileName != script->value.MemberEnd() && fileName->value.IsString())
            target = fileName->value.GetString();
        const auto asset = m_Described.find({target, ref->value.GetInt64()});
        if (asset == m_Described.end())
            return nullptr;
        const JsonValue& entry = *asset->second;
        const auto className = entry.FindMember("class");
        const auto assetFields = entry.FindMember("fields");
        // The entry comes straight from the description and may not have been validated yet, so
        // its class and fields are checked here before use.
        if (className == entry.MemberEnd() || !className->value.IsString() ||
            std::strcmp(className->value.GetString(), "MonoScript") != 0 || assetFields == entry.MemberEnd() ||
            !assetFields->value.IsObject())
            return nullptr;
        // A missing or non-string field reads as an empty text, so an incomplete script asset
        // leads to a lookup with empty parts instead of an error here.
        auto text = [&](const char* key)
        {
            const auto found = assetFields->value.FindMember(key);
            return found != assetFields->value.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
        };
        return FindScriptingClassInAssembly(text("m_AssemblyName"), text("m_Namespace"), text("m_ClassName"));
    }

    // The assemblies the description's script assets name, each once.
    std::vector<std::string> DescribedScriptAssemblies() const
    {
        // The set removes repeats, since many script assets name the same assembly, and gives the
        // result a sorted order that does not depend on the order of the scripts.
        std::set<std::string> assemblies;
        for (const auto& [key, entry] : m_Described)
        {
            const auto className = entry->FindMember("class");
            const auto fields = entry->FindMember("fields");
            if (className == entry->MemberEnd() || !className->value.IsString() ||
                std::strcmp(className->value.GetString(), "MonoScript") != 0 || fields == entry->MemberEnd() ||
                !fields->value.IsObject())
                continue;
            const auto assembly = fields->value.FindMember("m_AssemblyName");
            if (assembly != fields->value.MemberEnd() && assembly->value.IsString())
                assemblies.insert(assembly->value.GetString());
        }
        return {assemblies.begin(), assemblies.end()};
    }

    // The writer lives behind a unique_ptr, so the returned reference stays valid when m_Files
    // grows. The order of calls is also the order of the files in the output.
    DescribedFileWriter& NewFile(const std::string& name)
    {
        m_Files.push_back(std::make_unique<DescribedFileWriter>(name));
        return *m_Files.back();
    }

    // The one place where objects enter a writer, so converters, payload loader and error text are
    // supplied the same way for managers, scene objects, assets and preload lists. `defaults`
    // carries bytes made by an object builder, or null when there are none.
    bool Add(DescribedFileWriter& file, const ClassPrototype& prototype, int64_t localID, const JsonValue* fields,
             const std::string& path, const std::vector<uint8_t>* defaults = nullptr,
             const PayloadFileLoader* loadFile = nullptr)
    {
        return file.AddObject(prototype, localID, fields, path, *m_Options.converters,
                              loadFile != nullptr ? *loadFile : m_Options.loadFile, m_Error, defaults);
    }

    // {"class": NAME, "id": LOCAL ID, "fields": {...}}; its payload files come through `loadFile`
    // when given, else the description's loader.
    bool Object(DescribedFileWriter& file, const JsonValue& entry, const std::string& path, int64_t reservedID,
                const PayloadFileLoader* loadFile = nullptr)
    {
        const PayloadFileLoader& loader = loadFile != nullptr ? *loadFile : m_Options.loadFile;
        if (!entry.IsObject())
            return Fail(path + ": expected an object {\"class\": ..., \"id\": ..., \"fields\": {...}}");
        const auto className = entry.FindMember("class");
        if (className == entry.MemberEnd() || !className->value.IsString())
            return Fail(path + ".class: expected a class name");
        // A converter may register a builder for a class. It brings one extra key, from which the
        // object's stored bytes are made.
        const DescribedObjectBuilderEntry* builder =
            m_Options.converters->FindObjectBuilder(className->value.GetString());
        // The key list has a fixed length, so when the class has no builder "fields" is repeated
        // in the last place, which allows nothing new.
        if (!OnlyKeys(entry, {"class", "id", "fields", builder != nullptr ? builder->key.c_str() : "fields"}, path,
                      "an object description", m_Error))
            return false;
        const auto id = entry.FindMember("id");
        if (id == entry.MemberEnd() || !id->value.IsInt64())
            return Fail(path + ".id: expected a local id (SInt64)");
        // The caller names one id that the list may not use: 1 in an assets file, where AssetsFile
        // adds its own object afterwards, and 0 elsewhere.
        if (id->value.GetInt64() == reservedID)
            return Fail(path + ".id: " + std::to_string(reservedID) + " is the file's PreloadData");
        const auto fields = entry.FindMember("fields");
        const JsonValue* described = fields != entry.MemberEnd() ? &fields->value : nullptr;
        std::string message;
        // Only a MonoBehaviour can have a layout that depends on a script. When no class is found
        // the behaviour is still written, with the plain prototype of its class.
        const ScriptingClassPtr script = std::strcmp(className->value.GetString(), "MonoBehaviour") == 0
                                             ? DescribedScriptClass(file, described)
                                             : nullptr;
        // One session serves the whole build. It is given all the assemblies named in the index,
        // so it relies on indexing being finished, and it is made before the first script
        // prototype is requested.
        if (script != nullptr && m_ScriptFields == nullptr)
            m_ScriptFields = std::make_unique<ScriptFieldSession>(DescribedScriptAssemblies());
        const ClassPrototype* prototype = script != nullptr ? m_Prototypes.FindScript(script, message)
                                                            : m_Prototypes.Find(className->value.GetString(), message);
        if (prototype == nullptr)
            return Fail(path + ".class: " + message);
        // Having a builder does not oblige the entry to use it. Without the builder's key the
        // object is written from its fields alone.
        const auto built = builder != nullptr ? entry.FindMember(builder->key.c_str()) : entry.MemberEnd();
        if (built == entry.MemberEnd())
            return Add(file, *prototype, id->value.GetInt64(), described, path, nullptr, &loader);
        std::vector<uint8_t> bytes;
        // All objects of one serialized file share this stream, which is named after the file:
        // "level0" gets "level0.resS".
        ResourceStreamFile& stream = m_Streams[file.Name()];
        stream.name = file.Name() + ".resS";
        if (!builder->Build(built->value, loader, bytes, message, &stream))
            return Fail(path + "." + builder->key + message);
        // The built bytes take the place of defaults and the described fields are passed along
        // with them, so an entry may use both keys.
        return Add(file, *prototype, id->value.GetInt64(), described, path, &bytes, &loader);
    }

    // Writes a file that has no preload list. It stops at the first object that fails.
    bool ObjectsFile(const std::string& name, const JsonValue& objects, const std::string& path)
    {
        DescribedFileWriter& file = NewFile(name);
        for (rapidjson::SizeType i = 0; i < objects.Size(); ++i)
            if (!Object(file, objects[i], ElementPath(path, i), 0))
                return false;
        return true;
    }

    // The PreloadData at local id 1 lists the other objects of the file in ascending local id.
    bool AssetsFile(const std::string& name, const JsonValue* assets, const std::string& path)
    {
        DescribedFileWriter& file = NewFile(name);
        // Collects the ids in ascending order whatever the order of the description: objects 7 and
        // 3 give the list [{"ref": 3}, {"ref": 7}].
        std::set<int64_t> ids;
        if (assets != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < assets->Size(); ++i)
            {
                if (!Object(file, (*assets)[i], ElementPath(path, i), 1))
                    return false;
                // Object has just verified that "id" exists and is an SInt64, so it can be read
                // here without a check.
                ids.insert((*assets)[i]["id"].GetInt64());
            }
        }
        // The list's memory belongs to m_Scratch and not to the local values, so it is still there
        // after this function returns.
        auto& allocator = m_Scratch.GetAllocator();
        JsonValue list(rapidjson::kArrayType);
        for (int64_t id : ids)
        {
            JsonValue ref(rapidjson::kObjectType);
            ref.AddMember("ref", JsonValue(id), allocator);
            list.PushBack(ref, allocator);
        }
        JsonValue fields(rapidjson::kObjectType);
        fields.AddMember("m_Assets", list, allocator);
        std::string message;
        const ClassPrototype* preload = m_Prototypes.Find(*PreloadData::GetClassType(), message);
        if (preload == nullptr)
            return Fail(path + ": " + message);
        // Added last, when all ids are known. Id 1 is free because the loop above passed it to
        // Object as reserved. A file without assets still gets its PreloadData, with an empty
        // list.
        return Add(file, *preload, 1, &fields, name);
    }

    // Writes the two files of one scene, the level with its objects and the shared assets beside
    // it. Both are written even when the description leaves their lists out.
    bool Scene(const JsonValue& scene, size_t index)
    {
        const std::string path = "scenes[" + std::to_string(index) + "]";
        if (!scene.IsObject())
            return Fail(path + ": expected an object {\"path\": ..., \"objects\": [...], \"assets\": [...]}");
        if (!OnlyKeys(scene, {"path", "objects", "assets", "realtimeGI"}, path, "a scene description", m_Error))
            return false;
        const JsonValue* objects = OptionalArray(scene, "objects", path, m_Error);
        const JsonValue* assets = OptionalArray(scene, "assets", path, m_Error);
        if (!m_Error.empty())
            return false;
        // With realtime GI the level is written from a copy of its objects that carries the GI
        // fields.
        if (scene.HasMember("realtimeGI"))
        {
            // Kept in a member list so that the copy outlives this call and its address does not
            // move when later scenes add theirs.
            rapidjson::Document& withGI = m_GIObjects.emplace_back();
            const SceneGIInput input{scene, m_GlobalAssets, SceneFileName("sharedassets%d.assets", index),
                                     kGlobalAssetsFileName};
            std::vector<SceneGIFile> files;
            // The error comes back relative to the scene, and the scene's path is put in front of
            // it.
            if (!DescribeSceneGI(input, withGI, files, m_Error))
                return Fail(path + "." + m_Error);
            for (SceneGIFile& file : files)
                m_GIFiles.push_back({std::move(file.name), std::move(file.bytes), -1});
            // From here on the copy replaces the described list; the index made earlier still
            // refers to the original entries.
            objects = &withGI;
        }
        static const JsonValue kNoObjects(rapidjson::kArrayType);
        return ObjectsFile(SceneFileName("level%d", index), objects != nullptr ? *objects : kNoObjects,
                           path + ".objects") &&
               AssetsFile(SceneFileName("sharedassets%d.assets", index), assets, path + ".assets");
    }

    // The build settings list the scenes and name the engine the data is made for.
    bool BuildSettingsFields(const JsonValue* scenes, JsonValue& fields)
    {
        auto& allocator = m_Scratch.GetAllocator();
        fields.SetObject();
        JsonValue list(rapidjson::kArrayType);
        if (scenes != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < scenes->Size(); ++i)
            {
                const JsonValue& scene = (*scenes)[i];
                const auto path = scene.IsObject() ? scene.FindMember("path") : JsonValue::ConstMemberIterator();
                // Each scene needs a path, because the build settings list it. This runs while the
                // managers are written, so a scene that is not an object is already reported here.
                if (!scene.IsObject() || path == scene.MemberEnd() || !path->value.IsString())
                    return Fail("scenes[" + std::to_string(i) + "].path: expected the scene's path");
                // The string is copied into the scratch document, which leaves the description
                // unchanged and independent of the generated list.
                list.PushBack(JsonValue(path->value, allocator), allocator);
            }
        }
        fields.AddMember("scenes", list, allocator);
        fields.AddMember("m_Version", JsonValue(SerializedFile::kEngineVersion, allocator), allocator);
        return true;
    }

    // The script manager of every build lists the engine's own assemblies, so that a project
    // without scripts still has the core module; a description's list replaces them.
    const rapidjson::Document& EngineAssemblies()
    {
        // A new document is null, so the text is parsed at the first call and reused afterwards.
        if (m_EngineAssemblies.IsNull())
            m_EngineAssemblies.Parse(
                R"({"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll"], "m_AssemblyTypes": [0, 2]})");
        return m_EngineAssemblies;
    }

    // The class's defaults with the fields written over them: what the description gives comes
    // on top, without copying its values.
    const ClassPrototype* Layered(const ClassPrototype& base, const JsonValue& fields, DescribedFileWriter& file)
    {
        // The base prototype belongs to m_Prototypes and may be used for other objects, so it is
        // left unchanged. A second prototype shares its type and tree and takes newly written
        // defaults.
        auto layered = std::make_unique<ClassPrototype>();
        layered->type = base.type;
        layered->tree = base.tree;
        FieldWriteContext context{file, *m_Options.converters, m_Options.loadFile};
        if (!WriteDescribedFields(base.tree, base.defaults, &fields, file.Name(), context, layered->defaults, m_Error))
            return nullptr;
        // Storing it here keeps the returned pointer valid for the rest of the build; the vector
        // may grow, but the prototype itself does not move.
        m_Layered.push_back(std::move(layered));
        return m_Layered.back().get();
    }

    // Works in two passes. The first validates the described managers and files them by slot; the
    // second goes through the slots in order and writes an object for each registered class,
    // described or not. The order of the description therefore has no effect on the file.
    bool GlobalManagers(const JsonValue* managers, const JsonValue* scenes)
    {
        // Slot to the described fields, which may be null, and the path used in messages.
        std::map<int, std::pair<const JsonValue*, std::string>> described;
        // The stored bytes of managers that a builder made; their fields apply on top.
        std::map<int, std::vector<uint8_t>> builtManagers;
        if (managers != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < managers->Size(); ++i)
            {
                const JsonValue& entry = (*managers)[i];
                const std::string path = "managers[" + std::to_string(i) + "]";
                if (!entry.IsObject())
                    return Fail(path + ": expected an object {\"class\": ..., \"fields\": {...}}");
                const auto className = entry.FindMember("class");
                if (className == entry.MemberEnd() || !className->value.IsString())
                    return Fail(path + ".class: expected a class name");
                const DescribedObjectBuilderEntry* builder =
                    m_Options.converters->FindObjectBuilder(className->value.GetString());
                if (!OnlyKeys(entry, {"class", "fields", builder != nullptr ? builder->key.c_str() : "fields"}, path,
                              "a manager description", m_Error))
                    return false;
                // Linear search by class name; ending at kGlobalManagerCount means that no slot
                // has this class.
                int slot = 0;
                while (slot < kGlobalManagerCount &&
                       std::string(GetManagerContextClassName(slot)) != className->value.GetString())
                    ++slot;
                if (slot == kGlobalManagerCount)
                    return Fail(path + ".class: " + className->value.GetString() + " is not a global manager");
                if (described.count(slot) != 0)
                    return Fail(path + ".class: " + className->value.GetString() + " is described twice");
                const auto fields = entry.FindMember("fields");
                described[slot] = {fields != entry.MemberEnd() ? &fields->value : nullptr, path};
                const auto built = builder != nullptr ? entry.FindMember(builder->key.c_str()) : entry.MemberEnd();
                if (built != entry.MemberEnd())
                {
                    std::string message;
                    // Unlike in Object, no resource stream is passed, so a manager's builder has
                    // only the object's own bytes to fill.
                    if (!builder->Build(built->value, m_Options.loadFile, builtManagers[slot], message))
                        return Fail(path + "." + builder->key + message);
                }
            }
        }
        DescribedFileWriter& file = NewFile(kGlobalManagersFileName);
        for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        {
            const auto entry = described.find(slot);
            const RuntimeType* type = RuntimeType::FindTypeByName(GetManagerContextClassName(slot));
            // A manager whose class is not registered is skipped quietly, unless the description
            // asks for it; then leaving it out would lose the described fields.
            if (type == nullptr)
            {
                if (entry != described.end())
                    return Fail(entry->second.second + ".class: " + GetManagerContextClassName(slot) +
                                " is not registered");
                continue;
            }
            const JsonValue* fields = entry != described.end() ? entry->second.first : nullptr;
            // A manager that is not described has no place in the description, so its messages
            // name the file instead.
            const std::string path = entry != described.end() ? entry->second.second : kGlobalManagersFileName;
            std::string message;
            const ClassPrototype* prototype = m_Prototypes.Find(*type, message);
            if (prototype == nullptr)
                return Fail(path + ".class: " + message);
            // The generated scene list and version become defaults and not fields, so that the
            // description's own values can still be written over them.
            if (slot == kBuildSettings)
            {
                JsonValue generated;
                if (!BuildSettingsFields(scenes, generated) ||
                    (prototype = Layered(*prototype, generated, file)) == nullptr)
                    return false;
            }
            if (slot == kMonoManager && (prototype = Layered(*prototype, EngineAssemblies(), file)) == nullptr)
                return false;
            const auto built = builtManagers.find(slot);
            // The local id follows from the slot: slot 0 is object 1, slot 4 is object 5. A
            // skipped slot leaves a gap and does not move the ids after it.
            if (!Add(file, *prototype, slot + 1, fields, path, built != builtManagers.end() ? &built->second : nullptr))
                return false;
        }
        return true;
    }

    // Confirms that each recorded reference names a file of this build and an object that was
    // written to it. PathOfValue turns the JSON value behind the reference into a readable place,
    // which it does only for a failure.
    bool CheckReferences(const JsonValue& project)
    {
        std::map<std::string, const DescribedFileWriter*> byName;
        for (const std::unique_ptr<DescribedFileWriter>& file : m_Files)
            byName[file->Name()] = file.get();
        for (const std::unique_ptr<DescribedFileWriter>& file : m_Files)
        {
            // The target of each file id, looked up once.
            std::vector<const DescribedFileWriter*> targets;
            for (const DescribedReference& reference : file->References())
            {
                const size_t index = static_cast<size_t>(reference.fileID);
                // The table is indexed by file id and grows on demand: id 3 on an empty table
                // resizes it to four entries, the unused ones null.
                if (index >= targets.size())
                    targets.resize(index + 1, nullptr);
                const std::string& name = file->FileName(reference.fileID);
                // Null can only mean "not looked up yet", because a name that is not found ends
                // the check at once.
                if (targets[index] == nullptr)
                {
                    const auto found = byName.find(name);
                    if (found == byName.end())
                        return Fail(PathOfValue(project, reference.request) + ": no file \"" + name +
                                    "\" in the description");
                    targets[index] = found->second;
                }
                if (!targets[index]->HasObject(reference.localID))
                    return Fail(PathOfValue(project, reference.request) + ": no object with id " +
                                std::to_string(reference.localID) + " in " + name);
            }
        }
        return true;
    }

    // "key=value" a line; a list gives the key once per value.
    bool BootConfig(const JsonValue& project, std::string& text)
    {
        const auto config = project.FindMember("bootConfig");
        // No config is not an error: the text stays empty and the boot config file is still
        // written, with no content.
        if (config == project.MemberEnd())
            return true;
        if (!config->value.IsObject())
            return Fail("bootConfig: expected an object of keys and values");
        for (auto member = config->value.MemberBegin(); member != config->value.MemberEnd(); ++member)
        {
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const std::string path = "bootConfig." + key;
            // Any of these characters would end the key or the line early and change how the file
            // divides into entries. The explicit lengths above keep an embedded zero in the string
            // so that it can be found.
            if (key.empty() || key.find_first_of("=\n\r\v\f") != std::string::npos ||
                key.find('\0') != std::string::npos)
                return Fail(path + ": a key is not empty and holds no '=' or line break");
            const JsonValue* values = &member->value;
            // A single value is treated as a list of one. {"k": [1, true]} gives the two lines
            // "k=1" and "k=1", and an empty list writes nothing.
            const rapidjson::SizeType count = values->IsArray() ? values->Size() : 1;
            for (rapidjson::SizeType i = 0; i < count; ++i)
            {
                const JsonValue& value = values->IsArray() ? (*values)[i] : *values;
                std::string line;
                // A bool is written as 1 or 0. Fractions, null, objects, nested lists and integers
                // beyond the SInt64 range match no branch and are refused.
                if (value.IsString())
                    line.assign(value.GetString(), value.GetStringLength());
                else if (value.IsBool())
                    line.assign(1, value.GetBool() ? '1' : '0');
                else if (value.IsInt64())
                    line = std::to_string(value.GetInt64());
                else
                    return Fail(path + ": expected a string, a bool, an integer or a list of them");
                // A '=' is allowed in a value, unlike in a key; only what would break the line is
                // refused.
                if (line.find_first_of("\n\r\v\f") != std::string::npos || line.find('\0') != std::string::npos)
                    return Fail(path + ": a value holds no line break");
                text += key + "=" + line + "\n";
            }
        }
        return true;
    }

    // The built-in resource file's descriptions, parsed once and indexed with the described objects
    // so that the built-in behaviours' scripts resolve; the description's own objects come first.
    bool IndexBuiltinResources()
    {
        for (const BuiltinResourceObject& resource : GetBuiltinResourceObjects())
        {
            // The list does not move its elements when it grows, which matters because the index
            // stores the address of each description.
            rapidjson::Document& description = m_BuiltinDescriptions.emplace_back();
            description.Parse(resource.json.c_str());
            // Checking for "class" here lets BuiltinResources read that member later without a
            // test.
            if (description.HasParseError() || !description.IsObject() || !description.HasMember("class"))
                return Fail(std::string(kDefaultResourcesFileName) + "." + resource.resourceName +
                            ": the built-in description is malformed");
            // Has no effect when the project already describes an object with this id in the
            // default resource file.
            m_Described.emplace(std::make_pair(std::string(kDefaultResourcesFileName), resource.localID), &description);
        }
        return true;
    }

    // The built-in resource file's objects at the local ids the engine's table names, unless the
    // description puts objects there; one whose class is not registered is left out, and so is the
    // GUI skin when its script is not linked in or no GUI module stores its styles.
    bool BuiltinResources(DescribedFileWriter& file)
    {
        // Payloads of the built-in objects come from this loader and not from the project's
        // folder, so it is passed to Object explicitly.
        const PayloadFileLoader images = BuiltinResourceFileLoader();
        auto description = m_BuiltinDescriptions.begin();
        for (const BuiltinResourceObject& resource : GetBuiltinResourceObjects())
        {
            // Advances before any of the skips below. Descriptions and table entries are paired by
            // position alone, so a skip ahead of this line would give the following resources the
            // wrong JSON.
            const JsonValue& entry = *description++;
            // An object the project put at this id wins. An empty id set in the options means no
            // restriction; otherwise only the listed ids are written.
            if (file.HasObject(resource.localID) ||
                (!m_Options.builtinResourceIDs.empty() && m_Options.builtinResourceIDs.count(resource.localID) == 0))
                continue;
            if (RuntimeType::FindTypeByName(entry["class"].GetString()) == nullptr)
                continue;
            if (resource.localID == kBuiltinGUISkinID &&
                (GetIIMGUI() == nullptr || DescribedScriptClass(file, &entry["fields"]) == nullptr))
                continue;
            std::string path = kDefaultResourcesFileName;
            path.append(".").append(resource.resourceName);
            if (!Object(file, entry, path, 0, &images))
                return false;
        }
        return true;
    }

    const DataFolderOptions& m_Options;
    std::string& m_Error;
    // Handed out as pointers during the build, and shared by the objects of a class.
    ClassPrototypes m_Prototypes;
    // Made at the first script behaviour with a linked-in script class.
    std::unique_ptr<ScriptFieldSession> m_ScriptFields;
    // File name and local id to the described entry. The pointers are borrowed from the project
    // description and from m_BuiltinDescriptions, so both must stay alive and unchanged while the
    // builder is in use.
    std::map<std::pair<std::string, int64_t>, const JsonValue*> m_Described;
    // The built-in resource file's descriptions, in GetBuiltinResourceObjects' order.
    std::list<rapidjson::Document> m_BuiltinDescriptions;
    // Keeps the prototypes made by Layered alive.
    std::vector<std::unique_ptr<ClassPrototype>> m_Layered;
    std::string m_ElementPath;
    // In order of creation: global managers, global assets, then level and shared assets for each
    // scene, and the default resources last.
    std::vector<std::unique_ptr<DescribedFileWriter>> m_Files;
    // The resource files beside them, by serialized file name; written when they hold bytes.
    std::map<std::string, ResourceStreamFile> m_Streams;
    // Owns the values the builder makes (preload lists, build settings).
    rapidjson::Document m_Scratch;
    rapidjson::Document m_EngineAssemblies;
    // The levels' objects with their GI fields, and the scenes' GI data files.
    std::list<rapidjson::Document> m_GIObjects;
    // Collected while the scenes are written and moved to the output after the serialized files.
    std::vector<DataFolderFile> m_GIFiles;
    // Null when the project has no global assets.
    const JsonValue* m_GlobalAssets = nullptr;
};
} // namespace

// Works on a copy of the options, so the caller's are not changed by the defaults set here. On
// failure the file list is empty and the error holds the message.
bool BuildDataFolder(const rapidjson::Value& project, const DataFolderOptions& options,
                     std::vector<DataFolderFile>& files, std::string& error)
{
    // Declared ahead of the builder, like the other locals below, because the builder keeps
    // references and pointers to them and locals are destroyed in reverse order.
    DataConverterRegistry defaults;
    DataFolderOptions resolved = options;
    if (resolved.converters == nullptr)
        resolved.converters = &defaults;
    if (!resolved.loadFile)
        resolved.loadFile = FolderPayloadLoader("");
    error.clear();
    files.clear();
    // Entries that stand for several objects are written from an expanded copy.
    rapidjson::Document expanded;
    GeneratedPayloadFiles generated;
    if (!ExpandDescription(project, *resolved.converters, resolved.loadFile, expanded, generated, error))
        return false;
    // Expansion can produce payloads that exist only in memory. The loader is wrapped so that the
    // builder asks for them in the same way as for files on disk.
    if (!generated.Empty())
        resolved.loadFile = generated.Over(resolved.loadFile);
    FolderBuilder builder(resolved, error);
    // A null document means that nothing had to be expanded, and the description is then used as
    // given, without a copy.
    if (builder.Build(expanded.IsNull() ? project : expanded, files))
        return true;
    files.clear();
    return false;
}
