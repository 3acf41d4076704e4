/*
 * Keeps one file-wide pointer to the shown alert: presenting claims it only while it is empty, and
 * a tap or the alert's destruction releases it.
 */
#include "Platform/UIKit/UIAlertController.h"

namespace
{
UIAlertController* g_Presented = nullptr;
}

UIAlertController::UIAlertController(std::string title, std::string message, int32_t preferredStyle)
    : m_Title(std::move(title)), m_Message(std::move(message)), m_Style(preferredStyle)
{
}

UIAlertController::~UIAlertController()
{
    if (g_Presented == this)
        g_Presented = nullptr;
}

bool UIAlertController::Present()
{
    if (g_Presented != nullptr)
        return false;
    g_Presented = this;
    return true;
}

bool UIAlertController::TapAction(const std::string& title)
{
    for (const UIAlertAction& action : m_Actions)
        if (action.title == title)
        {
            // Released before the handler runs, so the handler can present another alert at once.
            // An alert that was not presented still runs its handler.
            if (g_Presented == this)
                g_Presented = nullptr;
            if (action.handler)
                action.handler();
            return true;
        }
    return false;
}

UIAlertController* UIAlertController::Presented() { return g_Presented; }
