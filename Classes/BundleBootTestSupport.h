#pragma once
// Test-only: what the boot tests of written bundles share. Each boot runs in a child process (a
// death test) that reports on standard error and ends with its own status; these helpers end
// that process with status 2 when the bundle cannot be written.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Math/Vector4.h"

#include <cstring>
#include <string>
#include <vector>

// Writes the description file as a bundle with the data writer.
void WriteBundleOrExit(const std::string& description, const std::string& bundle);
// Writes the project text into the folder and the bundle "bundle" beside it; returns the bundle.
std::string WriteProjectBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& project);
// The log goes to standard error, the bundle becomes the main bundle and the runtime starts
// with direct device calls.
void StartRuntimeForBundle(const std::string& bundle);
// Starts the runtime for the bundle, then launches, starts the graphics on the GL ES device and
// loads the first scene, as the shell does. The bundle's path must outlive the run.
void BootBundleOnGLES(const std::string& bundle);
// The recording device reports no GL version: OpenGL ES 3.0 at level 2 is filled in.
void FillOpenGLES3Caps();
// The main device's built-in vector of that name; zero, with a problem added, when there is none.
Vector4f GetBuiltinVectorOrProblem(const char* name, std::vector<std::string>& problems);
// Prints each problem and the closing line, then ends the process: 0 without problems, else 3.
[[noreturn]] void ReportProblemsAndExit(const std::vector<std::string>& problems, const char* closingLine);

// The loaded object of the class with that name, or null.
template <typename T> T* FindLoadedObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(T::GetClassType(), objects, false);
    for (Object* object : objects)
    {
        if (std::strcmp(static_cast<T*>(object)->GetName(), name) == 0)
            return static_cast<T*>(object);
    }
    return nullptr;
}
