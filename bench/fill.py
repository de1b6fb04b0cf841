#!/usr/bin/env python3
"""Fills benchmark folders from the Unix side: Wine creates a new file only after a
case-insensitive search of the whole folder, which makes filling 10,000 names through Win32
quadratic and slower than the benchmark itself.

fill.py N DIR...: each DIR gets N shortcuts ("document 00000.lnk"...) among neighbours the
listing must pass over: other extensions, a name that matches "*.lnk" only through its 8.3
short name, and hidden shortcuts (Wine reads the DOS attributes from user.DOSATTRIB)."""
import os
import shutil
import sys

BODY = b"L\0\0\0bench shortcut\0"
OTHERS = ["note %05d.txt", "site %05d.url", "long %05d.lnkx", "copy %05d.lnk.txt", "hidden %05d.lnk"]


def fill(folder, n):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for i in range(n):
        with open(os.path.join(folder, "document %05d.lnk" % i), "wb") as f:
            f.write(BODY)
    for i in range(n // 4 + 10):
        kind = i % 5
        path = os.path.join(folder, OTHERS[kind] % i)
        with open(path, "wb") as f:
            f.write(BODY)
        if kind == 4:
            os.setxattr(path, "user.DOSATTRIB", b"0x2")


if __name__ == "__main__":
    count = int(sys.argv[1])
    for d in sys.argv[2:]:
        fill(d, count)
