/*
 * Builds the JSON of test scenes as strings and runs a finished project in the shell. The object
 * builders count the ids of an object's parts from the one passed in, so callers have to space
 * their ids, and can then refer to a part by its offset. Scene objects and assets begin with a
 * comma and so go after an earlier entry of a list. RunFlowScene() takes the whole project, writes
 * it as a bundle, plays the events and ends the process with the problems collected.
 */
#include "Classes/AppFlowTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <sndfile.h>

#include <fstream>

// The string is empty only before the first id, which is how the separator is left out there; no
// ids give "[]".
std::string Refs(const std::vector<int>& ids)
{
    std::string json;
    for (const int id : ids)
        json += (json.empty() ? "" : ", ") + Ref(id);
    return "[" + json + "]";
}

// With id 100, two components and one behaviour, the object is 100, its transform 101, the
// components 102 and 103 and the behaviour 104, so 105 is the next free id.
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
    // Counts through the same range as the references above, components first, so that each
    // referenced id gets exactly one entry and the behaviours follow the last component.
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

std::string ContentScene(const char* name)
{
    return std::string(R"json(, {"path": "Assets/Scenes/)json") + name + R"json(.vorun", "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": ")json" +
           name + R"json( content", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}}]})json";
}

// The last event, at 2.0 s, comes half a second before the last key at 2.5 s. The state "Sequence"
// names its clip as 0, the only entry of m_AnimationClips.
std::string StepSequenceAssets(int clip, int controller)
{
    return R"json(,
      {"class": "AnimationClip", "id": )json" +
           std::to_string(clip) + R"json(, "fields": {"m_Name": "Sequence"}, "clip": {"sampleRate": 30,
        "curves": [{"path": "", "property": "position", "keys": [
          {"time": 0, "value": [0, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 2.5, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}],
        "events": [{"time": 0.5, "function": "OnStepEnd1"}, {"time": 1.0, "function": "OnStepEnd2"},
                   {"time": 1.5, "function": "OnStepEnd3"}, {"time": 2.0, "function": "OnStepEnd4"}]}},
      {"class": "AnimatorController", "id": )json" +
           std::to_string(controller) + R"json(, "fields": {"m_Name": "Model", "m_AnimationClips": [)json" + Ref(clip) +
           R"json(]},
       "controller": {"layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
         {"name": "Idle"}, {"name": "Sequence", "clip": 0}, {"name": "hide"}]}]}})json";
}

// With id 200 the item is 200, its transform 201 and its behaviour 202; the model is 210, its
// transform 211, its Animator 212 and the relay 213, so ids up to id + 13 must be kept free. The
// parent link is written on both sides: 201 lists 211 as a child and 211 names 201 as its father.
// Unlike in SceneObject(), fields must not be empty, as the comma before it is written in any
// case.
std::string ItemWithModel(int id, const char* name, int script, const std::string& fields, int controller,
                          int relayScript)
{
    const bool relay = relayScript != 0;
    const std::string self = std::to_string(id);
    const std::string model = std::to_string(id + 10);
    return ",\n{\"class\": \"GameObject\", \"id\": " + self + ", \"fields\": {\"m_Name\": \"" + name +
           "\", \"m_IsActive\": true, \"m_Component\": [{\"component\": " + Ref(id + 1) +
           "}, {\"component\": " + Ref(id + 2) + "}]}},\n{\"class\": \"Transform\", \"id\": " + std::to_string(id + 1) +
           ", \"fields\": {\"m_GameObject\": " + Ref(id) + ", \"m_Children\": [" + Ref(id + 11) +
           "]}},\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(id + 2) +
           ", \"fields\": {\"m_GameObject\": " + Ref(id) +
           ", \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " + std::to_string(script) +
           "}, " + fields + "}},\n{\"class\": \"GameObject\", \"id\": " + model + ", \"fields\": {\"m_Name\": \"" +
           name + " model\", \"m_IsActive\": true, \"m_Component\": [{\"component\": " + Ref(id + 11) +
           "}, {\"component\": " + Ref(id + 12) + "}" + (relay ? ", {\"component\": " + Ref(id + 13) + "}" : "") +
           "]}},\n{\"class\": \"Transform\", \"id\": " + std::to_string(id + 11) +
           ", \"fields\": {\"m_GameObject\": " + Ref(id + 10) + ", \"m_Father\": " + Ref(id + 1) +
           "}},\n{\"class\": \"Animator\", \"id\": " + std::to_string(id + 12) +
           ", \"fields\": {\"m_GameObject\": " + Ref(id + 10) +
           ", \"m_Enabled\": 1, \"m_Controller\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
           std::to_string(controller) + "}}}" +
           (relay ? ",\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(id + 13) +
                        ", \"fields\": {\"m_GameObject\": " + Ref(id + 10) +
                        ", \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
                        std::to_string(relayScript) + "}, \"target\": " + Ref(id + 2) + "}}"
                  : "");
}

// The child list holds 21, 31 and 41, one above the children's own ids 20, 30 and 40, while the
// panel's fields refer to 24, 34 and 40, so the children have to be built with those ids.
UIElement ScanGuideElement(int panelScript, int watcher, int placer)
{
    return {10,
            "Scan guide",
            2,
            {21, 31, 41},
            0,
            0,
            100,
            100,
            {{panelScript, R"("scanHint": {"ref": 24}, "placeHint": {"ref": 34}, "placeButton": {"ref": 40},
                            "fadeTime": 0.3, "watcher": )" +
                               Ref(watcher) + ", \"placer\": " + Ref(placer)}}};
}

void WriteToneWav(const std::string& path)
{
    const std::vector<unsigned char> wav =
        FMOD::test::EncodeWav(std::vector<float>(4800, 0.1f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the function returns and the file is used.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

void RunFlowScene(const std::string& project, const std::string& events, int frames, const char* closingLine,
                  const std::function<void(const std::string&, std::vector<std::string>&)>& check,
                  const std::function<void(const ScopedTemporaryDirectory&)>& prepare)
{
    ScopedTemporaryDirectory folder;
    // Runs before the bundle is written, so the files the project names are already in the folder
    // by then.
    if (prepare)
        prepare(folder);
    const std::string bundle = WriteProjectBundleOrExit(folder, project);
    std::vector<std::string> problems;
    const std::string log = RunBundleWithEvents(folder, bundle, events, frames, problems);
    check(log, problems);
    if (log.find("Exception") != std::string::npos)
        problems.push_back("an exception was logged");
    // Added last and only after a real problem: the log is an entry in the same list, which has to
    // stay empty for a run that went well.
    if (!problems.empty())
        problems.push_back("log:\n" + log);
    ReportProblemsAndExit(problems, closingLine);
}
