# Shared settings of the scripts: where things live and how Wine is run. Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
# Two private prefixes made alike by scripts/setup: the tests' one, and scripts/run's, which holds
# a user's tries (and the sample shortcuts) and is never one that a test empties.
TEST_PREFIX="$BUILD/wineprefix"
RUN_PREFIX="$BUILD/runprefix"
export WINEPREFIX="${WINEPREFIX:-$TEST_PREFIX}"
export WINEARCH=win32
# Code page 932 as on the systems the program is made for; the locale must exist for it.
export LC_ALL=ja_JP.UTF-8
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installers popping up in the private prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Starts a private Xvfb and exports DISPLAY; XVFB_PID is set for stop_xvfb. ZORVANE_DISPLAY
# (":162") names the display to take instead: used as it is when a server is on it, else a private
# Xvfb is started on that number.
start_xvfb() {
    local n
    if [ -n "${ZORVANE_DISPLAY:-}" ]; then
        n="${ZORVANE_DISPLAY#:}"
        n="${n%%.*}"
        export DISPLAY=":$n"
        XVFB_PID=
        # A server that died leaves its socket and its lock behind: a lock naming no live process.
        local holder
        # (The redirection is inside the braces: one of a command's own fails before its 2> holds.)
        holder="$( { tr -d ' ' < "/tmp/.X$n-lock"; } 2>/dev/null || true)"
        if [ -n "$holder" ] && ! kill -0 "$holder" 2>/dev/null; then
            rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
        fi
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && return 0
            sleep 0.1
        done
        echo "no X server on $DISPLAY" >&2
        return 1
    fi
    for n in $(seq 91 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            for _ in $(seq 1 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            export DISPLAY=":$n"
            return 0
        fi
    done
    echo "no free X display number" >&2
    return 1
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# Ends every Wine process of our private prefix, and only those.
stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}
