#pragma once
// Test-only: the written scenes of the app's flow tests. Game objects outside the canvas in the
// description's "objects" form, and the app's scripts' MonoScript entries.
#include <functional>
#include <string>
#include <utility>
#include <vector>

// {"ref": id}.
std::string Ref(int id);
// A game object (with a leading comma) with a transform (id + 1), the components given (ids
// id + 2 on, each the JSON members of its class without id and owner; behaviours' "m_Enabled" is
// 1) and then the behaviours of the scripts with their fields.
std::string SceneObject(int id, const char* name, const std::vector<std::string>& components,
                        const std::vector<std::pair<int, std::string>>& behaviours, bool active = true);
// The MonoScript entries (each with a leading comma) of the app's classes in "Assembly-CSharp.dll",
// from the first id on in the order given.
std::string AppScripts(int firstId, const std::vector<const char*>& classes);

class ScopedTemporaryDirectory;
// Writes 0.1 s of a constant mono signal at 48000 Hz as a 16-bit WAV file.
void WriteToneWav(const std::string& path);
// The flow tests' run: `prepare` sees the folder first (for the files the description names),
// then the project's bundle runs with the scripted events for the frames; `check` sees the log
// and adds its problems, a logged exception is one too, and the process ends through
// ReportProblemsAndExit with the closing line, the log after any problem.
[[noreturn]] void RunFlowScene(const std::string& project, const std::string& events, int frames,
                               const char* closingLine,
                               const std::function<void(const std::string&, std::vector<std::string>&)>& check,
                               const std::function<void(const ScopedTemporaryDirectory&)>& prepare = {});
