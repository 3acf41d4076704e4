#pragma once
// The scripted event file: one event a line, "<seconds> <event> [arguments]", in time order, so
// a whole session of touches and life-cycle events replays exactly. Events:
//   tap X Y            a touch at X, Y, fractions of the window's width and height (0 to 1)
//   touch-down ID X Y  a finger (ID, a whole number 0 to 1000000) touches at X, Y
//   touch-move ID X Y  touch-up ID X Y     touch-cancel ID
//   accelerometer X Y Z              a sample of the accelerometer, in g (-64 to 64)
//   controller-attach ID PROFILE [MOTION]   PROFILE extended or standard; MOTION motion,
//                      gravity-motion (gravity only) or unanswered-motion
//   controller-detach ID             controller-pause ID
//   controller-stick ID STICK X Y    STICK left, right or dpad; X, Y -1 to 1
//   controller-button ID BUTTON V    BUTTON a, b, x, y, l1, r1, l2 or r2; V 0 to 1
//   controller-gravity ID X Y Z      controller-acceleration ID X Y Z (in g, -64 to 64)
//   resign-active      become-active      enter-background     enter-foreground
//   memory-warning     terminate          url TEXT (the rest of the line)
//   local-notification TEXT   a local notification of that alert body (the rest of the line) arrives
//   alert-tap TITLE    taps the action of that title (the rest of the line) of the shown alert
//   screen-connect ID WIDTH HEIGHT [SCALE]   an external screen (ID 0 to 1000000) of WIDTH x HEIGHT
//                      pixels (1 to 16384) connects; SCALE 1 to 4, 1 when left out
//   screen-disconnect ID             that external screen disconnects
//   device-orientation O             the device turns to orientation O: 1 portrait, 2 upside
//                      down, 3 landscape left, 4 landscape right
//   keyboard-type TEXT types the text (the rest of the line after one blank, UTF-8, leading blanks
//                      kept) into the focused text input
//   keyboard-return    the keyboard's return key     keyboard-toolbar done|cancel   its toolbar button
//   keyboard-frame X Y W H   the keyboard shows at that frame, in window points (0 to 100000)
//   keyboard-hide      the keyboard goes down
//   gamekit-sign-in    the shown GameKit sign-in screen signs the local player in
//   gamekit-sign-in-cancel   the player cancels it     gamekit-dismiss   closes the shown Game Center screen
//   reachability N     the network's reachability from then on: 0 none, 1 through the cellular
//                      network, 2 through a local network (the host's until the first such line)
// Blank lines and lines starting with '#' are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ShellEventKind : uint8_t
{
    Tap,
    ResignActive,
    BecomeActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
    Terminate,
    OpenURL,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Accelerometer,
    ControllerAttach,
    ControllerDetach,
    ControllerPause,
    ControllerStick,
    ControllerButton,
    ControllerGravity,
    ControllerAcceleration,
    AlertTap,
    ScreenConnect,
    ScreenDisconnect,
    DeviceOrientation,
    KeyboardType,
    KeyboardReturn,
    KeyboardToolbar,
    KeyboardFrame,
    KeyboardHide,
    GameKitSignIn,
    GameKitSignInCancel,
    GameKitDismiss,
    Reachability,
    LocalNotification,
};

struct ShellEvent
{
    double time = 0.0;
    ShellEventKind kind = ShellEventKind::Tap;
    // The finger's or the controller's identity; the orientation; the reachability.
    int64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The keyboard frame's size (its origin is X, Y).
    float width = 0.0f;
    float height = 0.0f;
    // The URL, the alert action's title, the typed text or the notification's alert body.
    std::string url;
    // The controller's profile, stick or button; its motion for an attachment; the toolbar button.
    std::string element;
    std::string motion;
};

inline constexpr int64_t kMaxShellEventId = 1000000;
inline constexpr double kMaxShellEventAcceleration = 64.0;
inline constexpr double kMaxShellEventScreenPixels = 16384.0;
inline constexpr double kMaxShellEventPoints = 100000.0;

// Longest line and most events a script may hold.
inline constexpr size_t kMaxShellEventLineLength = 4096;
inline constexpr size_t kMaxShellEvents = 1000000;
// The latest time an event may have, in seconds (about 31 years).
inline constexpr double kMaxShellEventTime = 1e9;

// False with "line N: <reason>" for the first bad line, and no events.
bool ParseShellEvents(std::string_view text, std::vector<ShellEvent>& events, std::string& error);
