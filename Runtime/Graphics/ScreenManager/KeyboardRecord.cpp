#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"

#include "Classes/Services/Keyboard.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Primitives/Mutex.h"

namespace
{
// The handed-back records, linked through m_NextQueued, the oldest first.
Mutex g_QueueLock;
KeyboardRecord* g_QueueHead = nullptr;
KeyboardRecord* g_QueueTail = nullptr;
} // namespace

KeyboardRecord::~KeyboardRecord() { VorunKeyboardHide(); }

KeyboardRecord* KeyboardRecord::Create() { return VORUN_NEW(KeyboardRecord, kMemDefault)(); }

void KeyboardRecord::Destroy(KeyboardRecord* record)
{
    if (record != nullptr)
        DeleteWithLabel(record, kMemDefault);
}

void KeyboardRecord::QueueDestruction(KeyboardRecord* record)
{
    if (record == nullptr)
        return;
    Mutex::AutoLock lock(g_QueueLock);
    record->m_NextQueued = nullptr;
    if (g_QueueTail != nullptr)
        g_QueueTail->m_NextQueued = record;
    else
        g_QueueHead = record;
    g_QueueTail = record;
}

int32_t KeyboardRecord::DestroyQueuedRecords()
{
    KeyboardRecord* record = nullptr;
    {
        Mutex::AutoLock lock(g_QueueLock);
        record = g_QueueHead;
        g_QueueHead = nullptr;
        g_QueueTail = nullptr;
    }
    int32_t destroyed = 0;
    while (record != nullptr)
    {
        KeyboardRecord* next = record->m_NextQueued;
        Destroy(record);
        record = next;
        ++destroyed;
    }
    return destroyed;
}

void KeyboardRecord::Init(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                          bool alert, const char* placeholder, int32_t characterLimit)
{
    m_KeyboardType = keyboardType;
    m_Placeholder = placeholder != nullptr ? placeholder : "";
    m_Autocorrection = autocorrection;
    m_Multiline = multiline;
    m_Secure = secure;
    m_Alert = alert;
    m_CharacterLimit = characterLimit;
    VorunKeyboardCreate(keyboardType, autocorrection, multiline, secure, alert, text, m_Placeholder.c_str(),
                        characterLimit);
    SetKeyboardShowPending();
}

EngineString KeyboardRecord::GetText() const { return EngineString(VorunKeyboardGetText()); }
void KeyboardRecord::SetText(const char* text) { VorunKeyboardSetText(text); }
bool KeyboardRecord::IsActive() const { return VorunKeyboardIsActive(); }

void KeyboardRecord::SetActive(bool active)
{
    if (active)
        VorunKeyboardShow();
    else
        VorunKeyboardHide();
}

int32_t KeyboardRecord::GetStatus() const { return VorunKeyboardGetStatus(); }

void KeyboardRecord::SetCharacterLimit(int32_t limit)
{
    m_CharacterLimit = limit;
    VorunKeyboardSetCharacterLimit(limit);
}

void KeyboardRecord::SetInputHidden(bool hidden) { VorunKeyboardSetInputHidden(hidden); }
bool KeyboardRecord::CanGetSelection() { return VorunKeyboardCanGetSelection(); }
bool KeyboardRecord::CanSetSelection() { return VorunKeyboardCanSetSelection(); }
void KeyboardRecord::GetSelection(int32_t* start, int32_t* length) { VorunKeyboardGetSelection(start, length); }
void KeyboardRecord::SetSelection(int32_t start, int32_t length) { VorunKeyboardSetSelection(start, length); }
void KeyboardRecord::Hide() { VorunKeyboardHide(); }
