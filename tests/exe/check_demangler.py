#!/usr/bin/env python3
"""The built exe carries no C++ demangler.

WinMain.cpp replaces libstdc++'s verbose terminate handler, whose message names an uncaught
exception's type and so brings in the whole demangler (some 75 KB). Should anything bring it back
(the replacement dropped, a library call that demangles), its texts appear in the exe: this fails
and names them.
"""
import sys

# Texts of the demangler and of the verbose handler itself, as they stand in the exe's data.
MARKERS = [
    b"terminate called after throwing",
    b"construction vtable for ",
    b"non-virtual thunk to ",
    b"(anonymous namespace)",
    b"{lambda(",
]


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: check_demangler.py EXE", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    found = [m.decode() for m in MARKERS if m in data]
    if found:
        print(f"{sys.argv[1]}: the demangler is linked in ({len(data)} bytes); it holds: "
              + ", ".join(repr(m) for m in found))
        print("0 passed, 1 failed")
        return 1
    print(f"{sys.argv[1]}: no demangler ({len(data)} bytes)")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
