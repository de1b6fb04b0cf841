// The main window's handlers for mouse activity on the tray icon, and the 5-second tick.
#pragma once

#include <windows.h>

#include <functional>

#include "cleaning/RecentList.h"
#include "forms/Flag.h"
#include "forms/Image.h"
#include "tray/cTrayIcon.h"

// What the handlers are handed from the main window.
struct TrayContext {
    cTrayIcon& crsTrayIcon;
    RecentList& fileMain;
    forms::Image& imgTrayIcon;
    forms::Image* imgTrayIconANI;  // frames 0..19; 19 is the clean icon
    forms::Flag& ReadyFlag;
    std::function<void()> PopupMenu;
};

int const kAnimationFrames = 19;  // frames 0..18 play; 19 stays
DWORD const kFramePauseMs = 100;

extern const wchar_t* const kCleanedMessage;
extern const wchar_t* const kNotAllDeletedMessage;
extern const wchar_t* const kCleanedTitle;

// picTrayIcon's mouse-move: the notification area's callback, with the mouse message in X.
void picTrayIcon_MouseMove(TrayContext& frm, HWND box, float X, float Y);
// picTrayEvent's mouse-down: 1 cleans, 2 opens the menu when ready.
void picTrayEvent_MouseDown(TrayContext& frm, int button);
// Sets the slot's picture and refreshes it.
void ShowIcon(TrayContext& frm, forms::Image& image);
// The icon rule: the full icon while shortcuts remain, the clean icon (frame 19) otherwise.
forms::Image& IconFor(TrayContext& frm, int count);
