#pragma once
// Test-only: the written scenes of the app's flow tests. Game objects outside the canvas in the
// description's "objects" form, and the app's scripts' MonoScript entries.
#include "Classes/UISceneTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// [{"ref": id}, ...].
std::string Refs(const std::vector<int>& ids);
// A game object (with a leading comma) with a transform (id + 1), the components given (ids
// id + 2 on, each the JSON members of its class without id and owner; behaviours' "m_Enabled" is
// 1) and then the behaviours of the scripts with their fields.
std::string SceneObject(int id, const char* name, const std::vector<std::string>& components,
                        const std::vector<std::pair<int, std::string>>& behaviours, bool active = true);
// The MonoScript entries (each with a leading comma) of the app's classes in "Assembly-CSharp.dll",
// from the first id on in the order given.
std::string AppScripts(int firstId, const std::vector<const char*>& classes);

// A content scene (with a leading comma) "Assets/Scenes/<name>.vorun" of one game object.
std::string ContentScene(const char* name);
// The guided steps' model assets: the clip "Sequence" (2.5 s, a position curve) whose events call
// OnStepEnd1 ... OnStepEnd4 at 0.5, 1, 1.5 and 2 s, and the controller "Model" (states "Idle",
// "Sequence" playing it and "hide"), each with a leading comma.
std::string StepSequenceAssets(int clip, int controller);
// An item's game object (id) with the item's behaviour (id + 2) of the script and its fields, and
// its model (id + 10) as a child carrying an Animator (id + 12) of the controller in
// "sharedassets0.assets"; with a relay script, the event relay to the item (id + 13). Inactive
// children are found by the item at wake-up only when active, so both start active.
std::string ItemWithModel(int id, const char* name, int script, const std::string& fields, int controller,
                          int relayScript);

// The scan guide panel's element (id 10, its behaviour 13 of the script) over the children 20, 30
// and 40: the scan hint's and the place hint's preset animators (24 and 34), the place button (40);
// with its plane watcher's and placer's behaviours.
UIElement ScanGuideElement(int panelScript, int watcher, int placer);

// The first record of a run's frames at or after the time (the last when none is); the time of the
// first after `after` for which `holds` is true (-1 when none is). Records have a `time`.
template <class Seen> const Seen& FrameAt(const std::vector<Seen>& frames, float time)
{
    for (const Seen& seen : frames)
        if (seen.time >= time)
            return seen;
    return frames.back();
}
template <class Seen>
float FirstFrameTime(const std::vector<Seen>& frames, float after, const std::function<bool(const Seen&)>& holds)
{
    for (const Seen& seen : frames)
        if (seen.time > after && holds(seen))
            return seen.time;
    return -1;
}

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
