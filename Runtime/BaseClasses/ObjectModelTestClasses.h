#pragma once
// Classes registered in the test executable's registry, and the global set-up that starts the
// object model the way engine start-up does.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <vector>

struct TestObjectCounters
{
    int resets = 0;
    int cleanups = 0;
    int destructions = 0;
};
TestObjectCounters& GetTestObjectCounters();

// Destroys what a test made, components of the game objects among them included (repairs may
// have added some): components first, so a transform unlinks from a parent that still exists.
void DestroyMadeObjects(std::vector<InstanceID>& made);

class TestTransform : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestTransform)
  public:
    explicit TestTransform(MemLabelId label) : EditorExtension(label) {}
};

class TestRectTransform : public TestTransform
{
    DECLARE_OBJECT_CLASS(TestRectTransform)
  public:
    explicit TestRectTransform(MemLabelId label) : TestTransform(label) {}
};

// Counts its lifecycle calls.
class TestCamera : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestCamera)
  public:
    explicit TestCamera(MemLabelId label) : EditorExtension(label) {}
    ~TestCamera() override { ++GetTestObjectCounters().destructions; }
    void Reset() override { ++GetTestObjectCounters().resets; }
    void CleanupOnMainThread() override
    {
        ++GetTestObjectCounters().cleanups;
        idSeenByCleanup = GetInstanceID();
    }

    InstanceID idSeenByCleanup = -1;
};

class TestTexture : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestTexture)
  public:
    explicit TestTexture(MemLabelId label) : NamedObject(label) {}
};

class TestMesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestMesh)
  public:
    explicit TestMesh(MemLabelId label) : NamedObject(label) {}
};

// References another material strongly and a mesh weakly; for reference collection.
class TestMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestMaterial)
  public:
    explicit TestMaterial(MemLabelId label) : NamedObject(label) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID m_Other = kInstanceIDNone;
    InstanceID m_Mesh = kInstanceIDNone;
};

struct ReceivedMessage
{
    Object* receiver;
    int32_t messageIndex;
    intptr_t data;
    bool byGeneralHandler;
};
std::vector<ReceivedMessage>& GetReceivedMessages();

// Handles "OnLayersChanged" and "OnJointBreak" through callbacks registered by its initialise
// callback.
class TestReceiver : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestReceiver)
  public:
    explicit TestReceiver(MemLabelId label) : EditorExtension(label) {}
    static void InitializeClass();
};
// The tag manager's class as the manager context held it while TestReceiver's initialise
// callback ran.
const RuntimeType* GetTagManagerTypeAtClassInitialization();

// Registers nothing of its own.
class TestDerivedReceiver : public TestReceiver
{
    DECLARE_OBJECT_CLASS(TestDerivedReceiver)
  public:
    explicit TestDerivedReceiver(MemLabelId label) : TestReceiver(label) {}
};

// Receives script messages through a general handler; reacts only while `willReact` is set.
class TestScriptReceiver : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestScriptReceiver)
  public:
    explicit TestScriptReceiver(MemLabelId label) : EditorExtension(label) {}
    static void InitializeClass();

    bool willReact = true;
};

// Handles nothing.
class TestSilentObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestSilentObject)
  public:
    explicit TestSilentObject(MemLabelId label) : EditorExtension(label) {}
};
