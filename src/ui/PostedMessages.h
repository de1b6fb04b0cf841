// Messages another program may post to our windows but only the system may send: a posted
// WM_NCDESTROY would detach a window's object from its window, a posted WM_ENDSESSION would end
// the session's cleaning. A thread hook turns them into WM_NULL in every message loop of the
// thread (the main loop, a modal window's, a menu's, a box's); sent ones never pass it.
#pragma once

#include <windows.h>

namespace ui {

class PostedMessageFilter {
  public:
    PostedMessageFilter();  // for the calling thread
    ~PostedMessageFilter();
    PostedMessageFilter(const PostedMessageFilter&) = delete;
    PostedMessageFilter& operator=(const PostedMessageFilter&) = delete;

    // Whether a message taken from the queue is ignored.
    static bool Ignored(UINT msg);

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HHOOK hook_;
};

}  // namespace ui
