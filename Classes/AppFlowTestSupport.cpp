#include "Classes/AppFlowTestSupport.h"

#include "Classes/UISceneTestSupport.h"

std::string Ref(int id) { return "{\"ref\": " + std::to_string(id) + "}"; }

std::string SceneObject(int id, const char* name, const std::vector<std::string>& components,
                        const std::vector<std::pair<int, std::string>>& behaviours, bool active)
{
    std::string refs = "{\"component\": " + Ref(id + 1) + "}";
    const size_t count = components.size() + behaviours.size();
    for (size_t k = 0; k < count; ++k)
        refs += ", {\"component\": " + Ref(id + 2 + static_cast<int>(k)) + "}";
    std::string json = ",\n{\"class\": \"GameObject\", \"id\": " + std::to_string(id) +
                       ", \"fields\": {\"m_Name\": \"" + name + "\", \"m_IsActive\": " + (active ? "true" : "false") +
                       ", \"m_Component\": [" + refs +
                       "]}},\n{\"class\": \"Transform\", \"id\": " + std::to_string(id + 1) +
                       ", \"fields\": {\"m_GameObject\": " + Ref(id) + "}}";
    int next = id + 2;
    for (const std::string& component : components)
        json += ",\n{" + component + ", \"id\": " + std::to_string(next++) +
                ", \"fields\": {\"m_GameObject\": " + Ref(id) + ", \"m_Enabled\": 1}}";
    for (const auto& [script, fields] : behaviours)
        json += ",\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(next++) +
                ", \"fields\": {\"m_GameObject\": " + Ref(id) +
                ", \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
                std::to_string(script) + "}" + (fields.empty() ? "" : ", " + fields) + "}}";
    return json;
}

std::string AppScripts(int firstId, const std::vector<const char*>& classes)
{
    std::string json;
    int id = firstId;
    for (const char* name : classes)
        json += MonoScriptJson(id++, name, "Demo", "Assembly-CSharp.dll");
    return json;
}
