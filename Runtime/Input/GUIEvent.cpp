/*
 * Gives the event record value semantics around one owned string: copying and assigning both go
 * through CopyFrom, which has SetCommandName allocate a fresh text for the destructor to free.
 */
#include "Runtime/Input/GUIEvent.h"

#include <cstring>

GUIEvent::GUIEvent(int32_t display) : displayIndex(display) {}

GUIEvent::GUIEvent(const GUIEvent& other) { CopyFrom(other); }

GUIEvent& GUIEvent::operator=(const GUIEvent& other)
{
    // Self-assignment would otherwise free the text before CopyFrom reads it.
    if (this == &other)
        return *this;
    delete[] commandName;
    commandName = nullptr;
    CopyFrom(other);
    return *this;
}

GUIEvent::~GUIEvent() { delete[] commandName; }

void GUIEvent::SetCommandName(const char* name)
{
    delete[] commandName;
    commandName = nullptr;
    if (name == nullptr)
        return;
    const size_t length = std::strlen(name);
    commandName = new char[length + 1];
    std::memcpy(commandName, name, length + 1);
}

void GUIEvent::CopyFrom(const GUIEvent& other)
{
    type = other.type;
    reserved0 = other.reserved0;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    reserved1 = other.reserved1;
    // Must be null before SetCommandName, which deletes whatever the pointer holds; the assignment
    // operator has already freed the old text.
    commandName = nullptr;
    SetCommandName(other.commandName);
}
