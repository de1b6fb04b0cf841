// Resource identifiers of Zorvane.exe. Shared by the .rc files and the C++ code.
#pragma once

// Program icon (32x32 and 16x16, 16 colours). The lowest icon ID is the exe's icon.
#define IDI_ZORVANE 1

// Tray icons, 16x16, 4 bpp with mask: the full icon and the 20 animation frames;
// frame 19 is the clean icon.
#define IDI_TRAYFULL 100
#define IDI_TRAYANI0 200 /* IDI_TRAYANI0 + k is frame k, k = 0..19 */
#define IDI_TRAYANI_COUNT 20

// Pointing-hand cursor over the link boxes; its number is fixed.
#define IDC_HAND_LINK 101

// Manifest
#ifndef CREATEPROCESS_MANIFEST_RESOURCE_ID
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#endif
#ifndef RT_MANIFEST
#define RT_MANIFEST 24
#endif
