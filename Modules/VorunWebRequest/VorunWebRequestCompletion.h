#pragma once
// What a request tells when it finishes: the operation a script waits on. The request holds one
// reference from Attach until it finishes; then a main-thread job runs the completion and
// gives that reference back.
class VorunWebRequestCompletion
{
  public:
    // Main thread.
    virtual void RunCompletion() = 0;
    // Any thread.
    virtual void AddCompletionReference() = 0;
    virtual void ReleaseCompletionReference() = 0;

  protected:
    ~VorunWebRequestCompletion() = default;
};
