#pragma once
// The engine's record of one on-screen keyboard opened by a script (the managed
// TouchScreenKeyboard owns it). Every record drives the shell's one keyboard view: opening a
// record re-creates the view and asks the shell to show it before the next frame; destroying it
// closes the view. The operations without a record act on the view directly. Main thread, except
// QueueDestruction: a record left to the managed finaliser is handed back and destroyed on the
// main thread, since its destruction closes the shell's view.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class KeyboardRecord
{
  public:
    KeyboardRecord() = default;
    KeyboardRecord(const KeyboardRecord&) = delete;
    KeyboardRecord& operator=(const KeyboardRecord&) = delete;
    ~KeyboardRecord();

    static KeyboardRecord* Create();
    static void Destroy(KeyboardRecord* record);
    // Any thread: the record is destroyed by the next DestroyQueuedRecords.
    static void QueueDestruction(KeyboardRecord* record);
    // Main thread: destroys the records handed back, in the order they came; returns how many.
    static int32_t DestroyQueuedRecords();

    void Init(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
              const char* placeholder, int32_t characterLimit);

    EngineString GetText() const;
    void SetText(const char* text);
    bool IsActive() const;
    // Shows the keyboard, or closes it.
    void SetActive(bool active);
    // 0 visible, 1 done, 2 canceled, 3 lost focus.
    int32_t GetStatus() const;
    void SetCharacterLimit(int32_t limit);
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }

    static void SetInputHidden(bool hidden);
    static bool CanGetSelection();
    static bool CanSetSelection();
    static void GetSelection(int32_t* start, int32_t* length);
    static void SetSelection(int32_t start, int32_t length);
    // The scene loader closes the keyboard before it unloads the previous scenes.
    static void Hide();

  private:
    int32_t m_KeyboardType = 0;
    EngineString m_Placeholder;
    bool m_Autocorrection = false;
    bool m_Multiline = false;
    bool m_Secure = false;
    bool m_Alert = false;
    int32_t m_CharacterLimit = 0;
    KeyboardRecord* m_NextQueued = nullptr;
};
