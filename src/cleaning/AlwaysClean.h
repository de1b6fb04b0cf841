// The 5-second tick: keeps the icon in step with the recent folder; purges when "Always" is on.
#pragma once

#include "cleaning/TrayClick.h"

UINT const kTickIntervalMs = 5000;

void tmrEvery_Timer(const TrayContext& frm);
