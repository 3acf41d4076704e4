#include "Classes/AppFlowTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Platform/FMOD/FMODTestSupport.h"

#include <sndfile.h>

#include <fstream>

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

void WriteToneWav(const std::string& path)
{
    const std::vector<unsigned char> wav =
        FMOD::test::EncodeWav(std::vector<float>(4800, 0.1f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

void RunFlowScene(const std::string& project, const std::string& events, int frames, const char* closingLine,
                  const std::function<void(const std::string&, std::vector<std::string>&)>& check,
                  const std::function<void(const ScopedTemporaryDirectory&)>& prepare)
{
    ScopedTemporaryDirectory folder;
    if (prepare)
        prepare(folder);
    const std::string bundle = WriteProjectBundleOrExit(folder, project);
    std::vector<std::string> problems;
    const std::string log = RunBundleWithEvents(folder, bundle, events, frames, problems);
    check(log, problems);
    if (log.find("Exception") != std::string::npos)
        problems.push_back("an exception was logged");
    if (!problems.empty())
        problems.push_back("log:\n" + log);
    ReportProblemsAndExit(problems, closingLine);
}
