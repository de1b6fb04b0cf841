#include "win32/Waits.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace win32 {

namespace {

struct Waiting {
    unsigned id;
    HANDLE object;
    std::function<void()> signalled;
};

// In the order of registration: of objects signalled together, the first registered is called
// back first.
std::vector<Waiting>& Registry() {
    static std::vector<Waiting> waiting;
    return waiting;
}

unsigned NextId() {
    static unsigned last = 0;
    if (++last == 0) ++last;  // 0 is no registration
    return last;
}

// What the loop waits for at this turn, in the registry's order; MsgWaitForMultipleObjectsEx
// takes one place less than the system's limit (the messages' own).
DWORD Objects(HANDLE (&objects)[MAXIMUM_WAIT_OBJECTS - 1],
              unsigned (&ids)[MAXIMUM_WAIT_OBJECTS - 1]) {
    DWORD n = 0;
    for (const Waiting& w : Registry()) {
        if (n == MAXIMUM_WAIT_OBJECTS - 1) break;
        objects[n] = w.object;
        ids[n++] = w.id;
    }
    return n;
}

bool Registered(unsigned id) {
    const auto& waiting = Registry();
    return std::any_of(waiting.begin(), waiting.end(),
                       [id](const Waiting& w) { return w.id == id; });
}

// The callback runs from a copy: it may end its own registration, or others'.
void Call(unsigned id) {
    auto& waiting = Registry();
    auto it =
        std::find_if(waiting.begin(), waiting.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == waiting.end() || !it->signalled) return;
    std::function<void()> signalled = it->signalled;
    signalled();
}

}  // namespace

WaitFor::WaitFor(HANDLE object, std::function<void()> signalled) {
    if (!object) return;
    id_ = NextId();
    Registry().push_back({id_, object, std::move(signalled)});
}

WaitFor::~WaitFor() {
    if (!id_) return;
    auto& waiting = Registry();
    std::erase_if(waiting, [this](const Waiting& w) { return w.id == id_; });
}

WaitFor& WaitFor::operator=(WaitFor&& other) noexcept {
    if (this != &other) {
        WaitFor gone(std::move(*this));
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// The wait comes first, as GetMessageW's does: under Wine a look into an empty queue is a
// request to the server and a yield, a wake-up more at every idle tick. Once an object was called
// back the queue is looked into first, so that objects signalled again and again never hold up
// the messages.
BOOL NextMessage(MSG& msg) {
    HANDLE objects[MAXIMUM_WAIT_OBJECTS - 1];
    unsigned ids[MAXIMUM_WAIT_OBJECTS - 1];
    bool messagesFirst = false;
    for (;;) {
        if (messagesFirst && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return msg.message == WM_QUIT ? 0 : 1;
        DWORD const n = Objects(objects, ids);
        DWORD const woke =
            MsgWaitForMultipleObjectsEx(n, objects, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke < WAIT_OBJECT_0 + n) {
            Call(ids[woke - WAIT_OBJECT_0]);
            messagesFirst = true;
            continue;
        }
        if (woke != WAIT_OBJECT_0 + n) {
            // An object that can no longer be waited for: the messages alone, as ever; the tick's
            // CallSignalled goes on trying the objects.
            return GetMessageW(&msg, nullptr, 0, 0);
        }
        // Input, unless it was a sent message, which the look handles.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return msg.message == WM_QUIT ? 0 : 1;
        messagesFirst = false;
    }
}

// One look at all of them while none is signalled (the tick's usual case), then each signalled
// one once at most: one that stays signalled cannot hold up the tick. The first look took the
// signal of the first it found (an event resets itself as a wait ends).
void CallSignalled() {
    HANDLE objects[MAXIMUM_WAIT_OBJECTS - 1];
    unsigned ids[MAXIMUM_WAIT_OBJECTS - 1];
    DWORD const n = Objects(objects, ids);
    if (n == 0) return;
    DWORD const first = WaitForMultipleObjects(n, objects, FALSE, 0) - WAIT_OBJECT_0;
    if (first >= n) return;  // none signalled, or none can be waited for
    Call(ids[first]);
    for (DWORD i = first + 1; i < n; ++i) {
        // A callback may have let go of the objects after it.
        if (Registered(ids[i]) && WaitForSingleObject(objects[i], 0) == WAIT_OBJECT_0) Call(ids[i]);
    }
}

}  // namespace win32
