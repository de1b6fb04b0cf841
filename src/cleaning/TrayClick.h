// The main window's handlers for mouse activity on the tray icon.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cleaning/FurtherLists.h"
#include "cleaning/RecentList.h"
#include "forms/Flag.h"
#include "forms/Image.h"
#include "tray/cTrayIcon.h"

// The tray icon's frames: the cleaning animation plays all but the last, which is the clean icon.
int const kTrayFrames = 20;
int const kCleanFrame = kTrayFrames - 1;
int const kAnimationFrames = kCleanFrame;  // frames played: 0 .. kCleanFrame - 1
using TrayFrames = std::array<forms::Image, kTrayFrames>;
DWORD const kFramePauseMs = 100;

// What the handlers are handed from the main window, built for each call: the references name
// the window's members and live no longer than the call.
struct TrayContext {
    cTrayIcon& crsTrayIcon;
    RecentList& fileMain;
    forms::Image& imgTrayIcon;
    TrayFrames& imgTrayIconANI;
    forms::Flag& ReadyFlag;
    std::function<void()> PopupMenu;
    FurtherLists* lists = nullptr;  // the lists beside the recent folder; none in some tests
};

extern const wchar_t* const kCleanedMessage;
extern const wchar_t* const kNotAllDeletedMessage;
extern const wchar_t* const kCleanedTitle;

// The warning that names what is left: up to five names on the lines under it, then how many
// more.
std::wstring NotAllDeletedText(const std::vector<std::wstring>& left);

// picTrayIcon's mouse-move: the notification area's callback, with the mouse message in X.
void picTrayIcon_MouseMove(const TrayContext& frm, HWND box, float X, float Y);
// picTrayEvent's mouse-down: 1 cleans, 2 opens the menu when ready.
void picTrayEvent_MouseDown(const TrayContext& frm, int button);
// Sets the slot's picture and refreshes it.
void ShowIcon(const TrayContext& frm, forms::Image& image);
// The icon rule: the full icon while shortcuts remain, the clean icon otherwise.
forms::Image& IconFor(const TrayContext& frm, int count);
