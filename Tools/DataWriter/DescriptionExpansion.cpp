/*
 * Replaces the expander entries in a project's object lists by the objects they stand for, in a
 * copy of the project. One walk over the lists serves both passes: the first only looks for such
 * entries, so that a project without them is not copied, and the second rebuilds the lists that
 * hold some. Expanders may add payload bytes to GeneratedPayloadFiles, whose loader then serves
 * them by name.
 */
#include "Tools/DataWriter/DescriptionExpansion.h"

#include <memory>

namespace
{
using JsonValue = rapidjson::Value;

bool HasExpandedEntry(const JsonValue& list)
{
    if (!list.IsArray())
        return false;
    for (const JsonValue& entry : list.GetArray())
        if (IsExpandedEntry(entry))
            return true;
    return false;
}

// The object lists of the project, each with its path.
template <typename Project, typename Visit> bool ForEachObjectList(Project& project, Visit visit)
{
    // A project, scene or "scenes" member of the wrong type is passed over, not reported; false
    // comes only from visit, which ends the walk.
    if (!project.IsObject())
        return true;
    for (const char* key : {"globalAssets", "defaultResources"})
        if (project.HasMember(key) && !visit(project[key], std::string(key)))
            return false;
    if (!project.HasMember("scenes") || !project["scenes"].IsArray())
        return true;
    auto& scenes = project["scenes"];
    for (rapidjson::SizeType i = 0; i < scenes.Size(); ++i)
    {
        auto& scene = scenes[i];
        if (!scene.IsObject())
            continue;
        for (const char* key : {"objects", "assets"})
            if (scene.HasMember(key) && !visit(scene[key], "scenes[" + std::to_string(i) + "]." + std::string(key)))
                return false;
    }
    return true;
}
} // namespace

std::string GeneratedPayloadFiles::Add(std::vector<uint8_t> bytes)
{
    // Files are never removed, so the count gives each one a new name: "<generated 0>", then
    // "<generated 1>".
    std::string name = "<generated " + std::to_string(m_Files.size()) + ">";
    m_Files.emplace(name, std::move(bytes));
    return name;
}

PayloadFileLoader GeneratedPayloadFiles::Over(PayloadFileLoader files) const
{
    // The loader keeps a pointer to this object, which must outlive it and stay in place. The
    // lookup happens at each call, so files added after Over are served too.
    return [this, files = std::move(files)](const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
    {
        const auto found = m_Files.find(path);
        if (found == m_Files.end())
            return files(path, bytes, error);
        bytes = found->second;
        return true;
    };
}

bool IsExpandedEntry(const JsonValue& entry)
{
    // The type of "as" is not tested here; ExpandDescription reports one that is not a string.
    return entry.IsObject() && entry.HasMember("as") && entry.HasMember("file") && !entry.HasMember("class");
}

bool ExpandDescription(const JsonValue& project, const DataConverterRegistry& registry,
                       const PayloadFileLoader& loadFile, rapidjson::Document& expanded,
                       GeneratedPayloadFiles& generated, std::string& error)
{
    expanded.SetNull();
    bool any = false;
    ForEachObjectList(project,
                      [&](const JsonValue& list, const std::string&)
                      {
                          any = any || HasExpandedEntry(list);
                          return true;
                      });
    if (!any)
        return true;
    expanded.CopyFrom(project, expanded.GetAllocator());
    auto& allocator = expanded.GetAllocator();
    const bool done = ForEachObjectList(
        expanded,
        [&](JsonValue& list, const std::string& path)
        {
            if (!HasExpandedEntry(list))
                return true;
            JsonValue objects(rapidjson::kArrayType);
            for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
            {
                JsonValue& entry = list[i];
                if (!IsExpandedEntry(entry))
                {
                    // PushBack moves the entry and leaves a null in the old list, which is
                    // replaced as a whole below.
                    objects.PushBack(entry, allocator);
                    continue;
                }
                // The index is the one in the project's own list, however many objects earlier
                // entries have become.
                const std::string at = path + "[" + std::to_string(i) + "]";
                const JsonValue& as = entry["as"];
                const DescribedObjectExpander expand =
                    as.IsString() ? registry.FindObjectExpander(as.GetString()) : nullptr;
                if (expand == nullptr)
                {
                    error = at + ".as: " +
                            (as.IsString() ? "no expander \"" + std::string(as.GetString()) + "\"" : "expected a name");
                    return false;
                }
                std::string message;
                if (!expand(entry, loadFile, generated, objects, allocator, message))
                {
                    // No separator is put in between, so the expander's message has to bring its
                    // own, as ".as: " does above.
                    error = at + message;
                    return false;
                }
            }
            list = objects;
            return true;
        });
    if (!done)
        expanded.SetNull();
    return done;
}
