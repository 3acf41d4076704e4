#pragma once
// The benchmarks' shell: a bundle written by the data writer from a description into a fresh
// temporary folder, booted by the application controller on the OpenGL ES device over Mesa on the
// scripted clock until its frames run, one display-link frame a run-loop turn.
#include <memory>
#include <string>

class RunLoop;
class VorunAppController;

// The bundle of the description in a fresh temporary folder, or empty when the writer fails.
std::string WriteBenchmarkBundle(const std::string& description);
void RemoveBenchmarkBundle(const std::string& bundle);

class BundleShell
{
  public:
    BundleShell();
    ~BundleShell();
    // The screen is widthPoints x heightPoints at the scale. False, with the reason on stderr, when
    // the shell did not start its frames.
    bool Boot(const std::string& bundle, const char* programName, float widthPoints, float heightPoints, float scale);
    // Puts the device's state cache back after raw GL ES calls and ends the application.
    void Terminate();

    RunLoop& Loop();
    VorunAppController& Controller();

  private:
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
};
