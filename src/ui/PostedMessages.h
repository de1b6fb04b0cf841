// Messages another program may post to our windows but only the system may send: a posted
// WM_NCDESTROY would detach a window's object from its window, a posted WM_ENDSESSION would end
// the session's cleaning. The program's main loop drops them itself (GetMessage returns only
// posted messages); every other loop of the thread (a menu's, a box's, a modal window's, those
// of the system's controls inside the About and Help windows) runs while a filter stands, whose
// thread hook turns them into WM_NULL. Sent ones never pass it. The hook is there only while a
// filter stands: an idle program pays nothing for it at each message.
#pragma once

#include <windows.h>

namespace ui {

class PostedMessageFilter {
  public:
    // For the calling thread; filters alive at once share one hook.
    PostedMessageFilter();
    ~PostedMessageFilter();
    PostedMessageFilter(const PostedMessageFilter&) = delete;
    PostedMessageFilter& operator=(const PostedMessageFilter&) = delete;

    // Whether the calling thread's hook is in place.
    static bool Active();
    // Whether a message taken from the queue is ignored.
    static bool Ignored(UINT msg);

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
};

}  // namespace ui
