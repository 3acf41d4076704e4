/*
 * Builds the JSON by plain concatenation with no escaping, so the names passed in must already be
 * valid inside a JSON string.
 */
#include "Tools/DataWriter/ScriptObjectsJson.h"

std::string ScriptAssetJson(int id, const std::string& className, const std::string& nameSpace,
                            const std::string& assembly)
{
    return R"({"class": "MonoScript", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + className +
           R"(", "m_ClassName": ")" + className + R"(", "m_Namespace": ")" + nameSpace + R"(", "m_AssemblyName": ")" +
           assembly + R"("}})";
}

std::string ScriptBehaviourJson(int id, int owner, int script, const std::string& fields)
{
    // `fields` is spliced in right after the script reference, so an empty string is valid and ",
    // \"speed\": 2" adds one member.
    return R"({"class": "MonoBehaviour", "id": )" + std::to_string(id) + R"(, "fields": {"m_GameObject": {"ref": )" +
           std::to_string(owner) + R"(}, "m_Enabled": 1, "m_Script": {"file": "sharedassets0.assets", "ref": )" +
           std::to_string(script) + "}" + fields + "}}";
}
