#pragma once
// A modal alert on this host: a title, a message and its actions. Presenting it makes it the
// shown alert; tapping an action (the event file's "alert-tap TITLE", or a test) dismisses it and
// runs the action's handler. One alert is shown at a time. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct UIAlertAction
{
    std::string title;
    // 0 default, 1 cancel, 2 destructive.
    int32_t style = 0;
    std::function<void()> handler;
};

class UIAlertController
{
  public:
    // Style 0 action sheet, 1 alert.
    UIAlertController(std::string title, std::string message, int32_t preferredStyle);
    ~UIAlertController();
    UIAlertController(const UIAlertController&) = delete;
    UIAlertController& operator=(const UIAlertController&) = delete;

    void AddAction(UIAlertAction action) { m_Actions.push_back(std::move(action)); }
    const std::string& GetTitle() const { return m_Title; }
    const std::string& GetMessage() const { return m_Message; }
    int32_t GetPreferredStyle() const { return m_Style; }
    const std::vector<UIAlertAction>& GetActions() const { return m_Actions; }

    // False, showing nothing, while another alert is shown.
    bool Present();
    // The first action of that title: dismissed, then its handler. False when there is none.
    bool TapAction(const std::string& title);
    // The alert on screen; null when none is.
    static UIAlertController* Presented();

  private:
    std::string m_Title;
    std::string m_Message;
    int32_t m_Style;
    std::vector<UIAlertAction> m_Actions;
};
