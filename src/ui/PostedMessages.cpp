#include "ui/PostedMessages.h"

namespace ui {

namespace {

// A thread hook belongs to its thread, and so does the count of the filters that use it.
struct ThreadHook {
    HHOOK hook = nullptr;
    int users = 0;
};
thread_local ThreadHook shared;

}  // namespace

PostedMessageFilter::PostedMessageFilter() {
    if (shared.users++ == 0)
        shared.hook = SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, GetCurrentThreadId());
}

PostedMessageFilter::~PostedMessageFilter() {
    if (--shared.users > 0 || !shared.hook) return;
    UnhookWindowsHookEx(shared.hook);
    shared.hook = nullptr;
}

bool PostedMessageFilter::Active() { return shared.hook != nullptr; }

bool PostedMessageFilter::Ignored(UINT msg) {
    return msg == WM_NCDESTROY || msg == WM_DESTROY || msg == WM_QUERYENDSESSION ||
           msg == WM_ENDSESSION;
}

// Only what GetMessage and PeekMessage take from the queue passes here: posted messages.
LRESULT CALLBACK PostedMessageFilter::Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        auto* msg = reinterpret_cast<MSG*>(lp);
        // Changed in place: the message loop receives this same record afterwards.
        if (msg && Ignored(msg->message)) msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace ui
