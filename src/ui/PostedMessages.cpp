#include "ui/PostedMessages.h"

namespace ui {

PostedMessageFilter::PostedMessageFilter()
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, GetCurrentThreadId())) {}

PostedMessageFilter::~PostedMessageFilter() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

bool PostedMessageFilter::Ignored(UINT msg) {
    return msg == WM_NCDESTROY || msg == WM_DESTROY || msg == WM_QUERYENDSESSION ||
           msg == WM_ENDSESSION;
}

// Only what GetMessage and PeekMessage take from the queue passes here: posted messages.
LRESULT CALLBACK PostedMessageFilter::Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        auto* msg = reinterpret_cast<MSG*>(lp);
        if (msg && Ignored(msg->message)) msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace ui
