#!/usr/bin/env python3
"""Write a Windows shortcut (.lnk) to a local file, as the shell puts into the recent folder.

    make_shortcut.py 'C:\\users\\me\\Documents\\memo.txt' OUT.lnk

The file is the public Shell Link binary format: the 76-byte header (link CLSID, flags, the
target's attributes and times, show normal), a LinkInfo that names the target by its local base
path (in code page 932 and, with the 0x24-byte LinkInfo header, in UTF-16 too) on a fixed drive,
the working directory as a Unicode string, and the terminal block. No ID list: the shell resolves
the link by its path. Standard library only.
"""
import argparse
import ntpath
import struct
import time

LINK_CLSID = bytes.fromhex('0114020000000000c000000000000046')  # {00021401-0000-0000-C000-000000000046}
HAS_LINK_INFO = 0x02
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80
FILE_ATTRIBUTE_ARCHIVE = 0x20
SW_SHOWNORMAL = 1
VOLUME_ID_AND_LOCAL_BASE_PATH = 1
DRIVE_FIXED = 3
LINK_INFO_HEADER = 0x24  # with the Unicode offsets


def filetime(seconds):
    """Seconds since 1970 as a FILETIME: 100-ns steps since 1601."""
    return int((seconds + 11644473600) * 10_000_000)


def link_info(target):
    volume = struct.pack('<IIII', 17, DRIVE_FIXED, 0x5A0E1D08, 16) + b'\0'
    base = target.encode('cp932') + b'\0'
    suffix = b'\0'
    base_w = target.encode('utf-16-le') + b'\0\0'
    suffix_w = b'\0\0'
    volume_at = LINK_INFO_HEADER
    base_at = volume_at + len(volume)
    suffix_at = base_at + len(base)
    base_w_at = suffix_at + len(suffix)
    suffix_w_at = base_w_at + len(base_w)
    size = suffix_w_at + len(suffix_w)
    header = struct.pack('<IIIIIIIII', size, LINK_INFO_HEADER, VOLUME_ID_AND_LOCAL_BASE_PATH,
                         volume_at, base_at, 0, suffix_at, base_w_at, suffix_w_at)
    return header + volume + base + suffix + base_w + suffix_w


def counted_string(text):
    return struct.pack('<H', len(text)) + text.encode('utf-16-le')


def shortcut(target, when):
    if not ntpath.isabs(target) or not target[0].isalpha():
        raise SystemExit(f'make_shortcut: not a local absolute path: {target}')
    stamp = filetime(when)
    header = struct.pack('<I16sIIQQQIiIHHII', 0x4C, LINK_CLSID,
                         HAS_LINK_INFO | HAS_WORKING_DIR | IS_UNICODE, FILE_ATTRIBUTE_ARCHIVE,
                         stamp, stamp, stamp, 0, 0, SW_SHOWNORMAL, 0, 0, 0, 0)
    return header + link_info(target) + counted_string(ntpath.dirname(target)) + b'\0\0\0\0'


def main():
    parser = argparse.ArgumentParser(description='Write a Windows shortcut to a local file.')
    parser.add_argument('target', help='the Windows path of the document, e.g. C:\\users\\me\\a.txt')
    parser.add_argument('link', help='where to write the .lnk file')
    args = parser.parse_args()
    with open(args.link, 'wb') as f:
        f.write(shortcut(args.target, time.time()))


if __name__ == '__main__':
    main()
