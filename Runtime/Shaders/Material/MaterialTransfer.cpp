// The serialized form of Material, version 6, with its saved properties (VorunPropertySheet,
// version 3). Tags and disabled passes are stored by name, saved properties by property name,
// each map written sorted by name so the bytes do not depend on the order ids were assigned.
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
constexpr int32_t kMaterialVersion = 6;
constexpr int32_t kPropertySheetVersion = 3;
// Stored versions up to this key each map entry by a "FastPropertyName" record.
constexpr int32_t kLastRecordKeyVersion = 2;

// Gives a texture property its stored shape: a record with its own type name and three fields. It
// holds a copy of the value, so whoever reads through it must copy env back out, as
// TransferProperty does.
struct StoredTexEnv
{
    VorunTexEnv env;
    static const char* GetTypeString() { return "VorunTexEnv"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference("m_Texture", "PPtr<Texture>", env.m_Texture);
        transfer.Transfer("m_Scale", env.m_Scale);
        transfer.Transfer("m_Offset", env.m_Offset);
    }
};

// A vector of these, transferred under the type name "map", takes the layout of a string map while
// keeping the order chosen by the code below. A real map keyed by tag id would come out in id
// order.
struct StoredTag
{
    EngineString first;
    EngineString second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};

template <typename Value> struct StoredProperty
{
    EngineString first;
    // Records whether the key itself was transferred. On reading, an entry where this stays false
    // is dropped by TransferPropertyMap, so a missing name is not mistaken for an empty one.
    bool named = false;
    Value second{};
};

// "first" as a plain string, or in older layouts as a record whose "name" is the string.
template <typename Value, typename TransferFunction>
void TransferProperty(TransferFunction& transfer, StoredProperty<Value>& entry, bool recordKeys)
{
    // Nothing was opened when this fails, so the function leaves without EndField; past this point
    // each path must reach the EndField at the bottom.
    if (!transfer.BeginField("data", "pair", 0, &entry))
        return;
    if (recordKeys)
    {
        if (transfer.BeginField("first", "FastPropertyName", 0, &entry.first))
        {
            entry.named = transfer.Transfer("name", entry.first);
            transfer.EndField();
        }
    }
    else
        entry.named = transfer.Transfer("first", entry.first);
    if constexpr (std::is_same_v<Value, VorunTexEnv>)
    {
        // The record starts from entry.second and is copied back whole, so whatever the transfer
        // leaves untouched keeps the value the caller put there.
        StoredTexEnv stored{entry.second};
        transfer.Transfer("second", stored);
        entry.second = stored.env;
    }
    else
        transfer.Transfer("second", entry.second);
    transfer.EndField();
}

// The map is keyed by ids that mean nothing outside the running program, so it passes through a
// vector of named entries. Writing turns ids into names and sorts them. Reading sizes the vector
// from the stored count, reads the entries, then turns names back into ids. If the array is not
// there, the map keeps its contents.
template <typename Value, typename TransferFunction>
void TransferPropertyMap(TransferFunction& transfer, const char* name, std::map<int32_t, Value>& map, bool recordKeys)
{
    std::vector<StoredProperty<Value>> entries;
    if constexpr (TransferFunction::IsWriting() || TransferFunction::IsBuildingTypeTree())
    {
        for (const auto& [id, value] : map)
        {
            FastPropertyName key;
            key.index = id;
            entries.push_back({EngineString(key.GetName()), true, value});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const StoredProperty<Value>& a, const StoredProperty<Value>& b)
                  {
                      // Compares bytes over the shorter length first, then lengths. For "_Main"
                      // and "_MainTex" the first five bytes agree, so order is 0 and 5 < 8 puts
                      // "_Main" first.
                      const int order =
                          std::memcmp(a.first.c_str(), b.first.c_str(), std::min(a.first.size(), b.first.size()));
                      return order != 0 ? order < 0 : a.first.size() < b.first.size();
                  });
    }
    // On writing this is the number of entries to store. On reading the vector is still empty, so
    // 0 goes in and the count used by the resize below comes out of BeginArray.
    int32_t count = static_cast<int32_t>(entries.size());
    if (!transfer.BeginArray(name, CommonStringTable::Name("map"), count, 0, 8))
        return;
    // A type tree describes one element whatever the count, so an empty map gives the same tree as
    // a full one.
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        StoredProperty<Value> element;
        TransferProperty(transfer, element, false);
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
            entries.resize(static_cast<size_t>(count));
        // The texture record is reused from entry to entry, as it starts: scale (1, 1),
        // offset (0, 0), no texture.
        Value reused{};
        for (StoredProperty<Value>& entry : entries)
        {
            // Each entry starts from the value of the entry before it, so a field the transfer
            // does not set carries over; the first entry starts from Value{}.
            if constexpr (TransferFunction::IsReading())
                entry.second = reused;
            TransferProperty(transfer, entry, recordKeys);
            if constexpr (TransferFunction::IsReading())
                reused = entry.second;
        }
    }
    transfer.EndArray();
    if constexpr (TransferFunction::IsReading())
    {
        // Data cut short leaves the map as it was rather than half read.
        if (transfer.HasFailed())
            return;
        // Stored entries replace the map instead of merging into it. The failure check is made per
        // map, so a failure in a later map does not undo one already filled.
        map.clear();
        for (const StoredProperty<Value>& entry : entries)
        {
            // An entry whose name was not stored can never reach a sheet.
            if (!entry.named)
                continue;
            const FastPropertyName key(entry.first.c_str());
            // emplace ignores an id that is already present, so of two entries with the same name
            // the first one counts.
            map.emplace(key.index, entry.second);
        }
    }
}

// The three maps are transferred in a fixed order that is part of the stream layout, and all share
// one decision about the key format.
template <typename TransferFunction> void TransferSavedProperties(TransferFunction& transfer, VorunPropertySheet& sheet)
{
    if (!transfer.BeginField("m_SavedProperties", "VorunPropertySheet", 0, &sheet))
        return;
    transfer.SetVersion(kPropertySheetVersion);
    bool recordKeys = false;
    // Other kinds of transfer keep recordKeys false and use plain string keys. In a checked read,
    // stored version 2 selects record keys and version 3 plain ones.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        recordKeys = transfer.StoredVersionAtMost(kLastRecordKeyVersion);
    TransferPropertyMap(transfer, "m_TexEnvs", sheet.m_TexEnvs, recordKeys);
    TransferPropertyMap(transfer, "m_Floats", sheet.m_Floats, recordKeys);
    TransferPropertyMap(transfer, "m_Colors", sheet.m_Colors, recordKeys);
    transfer.EndField();
}

// Compares the full sizes, byte by byte with a shorter prefix first, which is the same order the
// property maps are sorted in.
bool NameLess(const EngineString& a, const EngineString& b)
{
    return std::string(a.c_str(), a.size()) < std::string(b.c_str(), b.size());
}
} // namespace

// One function describes the layout for all kinds of transfer, with compile-time branches where
// they differ. The order of the calls is the order of the bytes, so moving a field or an Align
// changes the format for writer and reader alike.
template <typename Transfer> void TransferMaterialLayout(Material& material, Transfer& transfer)
{
    transfer.SetVersion(kMaterialVersion);
    if constexpr (Transfer::IsRemapping())
    {
        // Remapping only needs the object references, which are the shader and the textures in
        // m_TexEnvs; the remaining fields are not visited.
        transfer.TransferObjectReference("m_Shader", "PPtr<Shader>", material.m_Shader);
        for (auto& [name, env] : material.m_SavedProperties.m_TexEnvs)
            transfer.TransferObjectReference("m_Texture", "PPtr<Texture>", env.m_Texture);
        return;
    }
    else
    {
        if constexpr (Transfer::IsWriting())
        {
            // A material never built still stores every default of its shader.
            const SharedMaterialData* data = material.m_SharedData;
            const Shader* shader = material.ResolveShader();
            // The defaults go into the material's own sheet, so writing can change the material.
            // This has to happen before TransferSavedProperties, which stores that sheet.
            if ((data == nullptr || !data->IsBuilt()) && shader != nullptr && shader->GetRuntimeShader() != nullptr &&
                shader->GetRuntimeShader()->m_Properties != nullptr)
                material.m_SavedProperties.AddNewShaderProperties(*shader->GetRuntimeShader()->m_Properties);
        }
        transfer.TransferObjectReference("m_Shader", "PPtr<Shader>", material.m_Shader);
        transfer.Transfer("m_ShaderKeywords", material.m_ShaderKeywords);
        // The keyword string varies in length, so the padding keeps the fields after it at aligned
        // offsets.
        transfer.Align();
        transfer.Transfer("m_LightmapFlags", material.m_LightmapFlags);
        transfer.Transfer("m_EnableInstancingVariants", material.m_EnableInstancingVariants);
        transfer.Transfer("m_DoubleSidedGI", material.m_DoubleSidedGI);
        transfer.Align();
        transfer.Transfer("m_CustomRenderQueue", material.m_CustomRenderQueue);

        std::vector<StoredTag> tags;
        std::vector<EngineString> disabled;
        // On reading both lists start empty and are filled by the transfer. A material without
        // shared data writes them empty.
        if constexpr (!Transfer::IsReading())
        {
            if (const SharedMaterialData* data = material.m_SharedData)
            {
                for (const auto& [name, value] : data->tagMap)
                    tags.push_back({ShaderTagIDToName(name), ShaderTagIDToName(value)});
                // Only the tags are sorted; disabled passes below keep the order of their list.
                std::stable_sort(tags.begin(), tags.end(),
                                 [](const StoredTag& a, const StoredTag& b) { return NameLess(a.first, b.first); });
                for (int32_t id : data->disabledPasses)
                    disabled.push_back(ShaderTagIDToName(id));
            }
        }
        // The results are kept because a field that was not read must leave the material's current
        // tags or passes alone instead of clearing them.
        const bool tagsRead = transfer.TransferContainer("stringTagMap", CommonStringTable::Name("map"), tags);
        const bool passesRead = transfer.Transfer("disabledShaderPasses", disabled);
        transfer.Align();
        if constexpr (Transfer::IsReading())
        {
            SharedMaterialData& data = material.Writable();
            if (tagsRead)
            {
                // Of tags stored twice under one name, emplace keeps the first. Going through a
                // map also applies them in name order, whatever order they were stored in.
                std::map<std::string, std::string> byName;
                for (const StoredTag& tag : tags)
                    byName.emplace(std::string(tag.first.c_str(), tag.first.size()),
                                   std::string(tag.second.c_str(), tag.second.size()));
                data.tagMap.clear();
                for (const auto& [name, value] : byName)
                    material.SetTagOverrideEntry(ShaderTagNameToID(name.c_str()), ShaderTagNameToID(value.c_str()));
            }
            if (passesRead)
            {
                data.disabledPasses.clear();
                for (const EngineString& name : disabled)
                    data.disabledPasses.push_back(ShaderTagNameToID(name.c_str()));
            }
        }
        TransferSavedProperties(transfer, material.m_SavedProperties);
    }
}

IMPLEMENT_TRANSFER_FIELDS(Material, NamedObject, TransferMaterialLayout)
