#!/usr/bin/env python3
"""Build Zorvane's icons, cursor and help-page bitmap from resources/art/.

    gen_images.py                 write the images into resources/
    gen_images.py --check         rebuild in a temp folder, fail if resources/ differs
    gen_images.py --preview DIR   write enlarged PNGs into DIR instead (needs ImageMagick)

Standard library only and deterministic, so --check can run anywhere.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, '..', 'resources'))
ART = os.path.join(RES, 'art')
CONVERT = '/usr/bin/convert'
# no timestamps, so an unchanged preview stays byte-identical
PNG_OPTS = ['-define', 'png:exclude-chunks=date,time']
TRANSPARENT = '.'


class ArtError(Exception):
    pass


def read_lines(path):
    """(line number, text) of a text source, comments and blank lines dropped."""
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                yield n, line


def rgb(hexstr):
    if not re.fullmatch(r'[0-9A-Fa-f]{6}', hexstr):
        raise ArtError(f'bad colour {hexstr!r}')
    return tuple(int(hexstr[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- sources

def load_palette(path):
    """[(char, (r, g, b))] in palette-index order."""
    entries = {}
    for n, line in read_lines(path):
        index, char, colour = line.split()[:3]
        entries[int(index)] = (char, rgb(colour))
    if sorted(entries) != list(range(16)):
        raise ArtError(f'{path}: need exactly the indexes 0..15')
    return [entries[i] for i in range(16)]


def load_art(path, legend):
    """Resources of an art file: {name: {'kind', 'images', 'hotspot'}}, in file order.

    A resource is 'icon NAME' or 'cursor NAME hotspot X Y', followed by
    'image N' blocks of N rows of N pixels, or by 'same OTHER' to reuse
    another resource's pictures exactly.
    """
    res = {}
    cur = None
    lines = list(read_lines(path))
    i = 0
    while i < len(lines):
        n, line = lines[i]
        words = line.split()
        where = f'{os.path.basename(path)}:{n}'
        if words[0] in ('icon', 'cursor'):
            cur = {'kind': words[0], 'images': [], 'hotspot': None}
            if words[0] == 'cursor':
                if len(words) != 5 or words[2] != 'hotspot':
                    raise ArtError(f'{where}: cursor NAME hotspot X Y')
                cur['hotspot'] = (int(words[3]), int(words[4]))
            if words[1] in res:
                raise ArtError(f'{where}: {words[1]} defined twice')
            res[words[1]] = cur
            i += 1
        elif words[0] == 'same' and cur is not None:
            if words[1] not in res:
                raise ArtError(f'{where}: {words[1]} is not defined above')
            cur['images'] = res[words[1]]['images']
            i += 1
        elif words[0] == 'image' and cur is not None:
            size = int(words[1])
            rows = [text for _, text in lines[i + 1:i + 1 + size]]
            if len(rows) != size or any(len(r) != size for r in rows):
                raise ArtError(f'{where}: image {size} needs {size} rows of {size} pixels')
            bad = {c for r in rows for c in r} - set(legend) - {TRANSPARENT}
            if bad:
                raise ArtError(f'{where}: unknown pixel chars {"".join(sorted(bad))}')
            cur['images'].append(rows)
            i += 1 + size
        else:
            raise ArtError(f'{where}: unexpected {line!r}')
    for name, r in res.items():
        if not r['images']:
            raise ArtError(f'{path}: {name} has no image')
    return res


def load_glyphs(path):
    """{font: {'height', 'baseline', 'glyphs': {char: (advance, left, rows)}}}."""
    fonts = {}
    font = None
    lines = list(read_lines(path))
    i = 0
    while i < len(lines):
        n, line = lines[i]
        line = line.split('  #')[0]
        m = re.fullmatch(r'font (\w+) height (\d+) baseline (\d+)', line)
        g = re.fullmatch(r'glyph U\+([0-9A-F]{4,6}) advance (\d+) left (-?\d+) width (\d+)', line)
        if m:
            font = fonts[m.group(1)] = {'height': int(m.group(2)),
                                        'baseline': int(m.group(3)), 'glyphs': {}}
            i += 1
        elif g and font is not None:
            width = int(g.group(4))
            rows = [] if width == 0 else [t for _, t in lines[i + 1:i + 1 + font['height']]]
            if width and (len(rows) != font['height'] or any(len(r) != width for r in rows)):
                raise ArtError(f'glyphs.txt:{n}: glyph rows do not match its width/height')
            levels = [[0 if c == '.' else int(c) for c in r] for r in rows]
            font['glyphs'][chr(int(g.group(1), 16))] = (int(g.group(2)), int(g.group(3)), levels)
            i += 1 + len(rows)
        else:
            raise ArtError(f'glyphs.txt:{n}: unexpected {line!r}')
    return fonts


# ---------------------------------------------------------------- icon files

def pack_rows(rows, bpp):
    """Bottom-up DIB rows, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        acc = bytearray()
        per_byte = 8 // bpp
        for x in range(0, len(row), per_byte):
            b = 0
            for j in range(per_byte):
                v = row[x + j] if x + j < len(row) else 0
                b |= v << (8 - bpp * (j + 1))
            acc.append(b)
        acc.extend(b'\0' * (-len(acc) % 4))
        out += acc
    return bytes(out)


def icon_image(rows, legend, bpp, palette):
    """One icon/cursor image: BITMAPINFOHEADER, palette, XOR bits, AND mask."""
    size = len(rows)
    index = {c: i for i, c in enumerate(legend)}
    colours = [[0 if c == TRANSPARENT else index[c] for c in r] for r in rows]
    mask = [[1 if c == TRANSPARENT else 0 for c in r] for r in rows]
    xor = pack_rows(colours, bpp)
    and_ = pack_rows(mask, 1)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bpp, 0,
                         len(xor) + len(and_), 0, 0, 0, 0)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return header + pal + xor + and_


def icon_file(resource, pal):
    legend = [c for c, _ in pal]
    colours = [rgb_ for _, rgb_ in pal]
    if resource['kind'] == 'icon':
        kind, bpp, palette = 1, 4, colours
    else:
        used = {c for r in resource['images'][0] for c in r}
        if not used <= {'k', 'W', TRANSPARENT}:
            raise ArtError('a monochrome cursor may use only k, W and .')
        # 1 bpp: index 0 black, 1 white
        kind, bpp, palette = 2, 1, [colours[legend.index('k')], colours[legend.index('W')]]
        legend = ['k', 'W']
    images = [icon_image(rows, legend, bpp, palette) for rows in resource['images']]
    out = bytearray(struct.pack('<HHH', 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for rows, data in zip(resource['images'], images):
        size = len(rows)
        if kind == 1:
            plane_x, bits_y = 1, bpp
        else:
            plane_x, bits_y = resource['hotspot']
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 1 << bpp, 0,
                           plane_x, bits_y, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


# ---------------------------------------------------------------- help page

def blend(under, over, level, levels=8):
    return tuple((u * (levels - level) + o * level + levels // 2) // levels
                 for u, o in zip(under, over))


class Page:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(255, 255, 255)] * width for _ in range(height)]

    def put(self, x, y, colour, level=8, where=''):
        if not (0 <= x < self.w and 0 <= y < self.h):
            raise ArtError(f'{where}: drawing off the page at ({x}, {y})')
        self.px[y][x] = blend(self.px[y][x], colour, level)

    def text_width(self, font, text, where):
        try:
            return sum(font['glyphs'][ch][0] for ch in text)
        except KeyError as e:
            raise ArtError(f'{where}: no glyph for {e.args[0]!r}; run tools/make_glyphs.py')

    def text(self, font, x, y, s, colour, where):
        self.text_width(font, s, where)
        for ch in s:
            advance, left, rows = font['glyphs'][ch]
            for gy, row in enumerate(rows):
                for gx, level in enumerate(row):
                    if level:
                        self.put(x + left + gx, y + gy, colour, level, where)
            x += advance


def build_page(layout_path, fonts, tray, pal):
    legend = {c: colour for c, colour in pal}
    page = None
    ink = title_ink = (0, 0, 0)
    shadow = ((128, 128, 128), 1, 1)
    clear = []
    name = os.path.basename(layout_path)
    for n, line in read_lines(layout_path):
        where = f'{name}:{n}'
        head, _, text = line.partition('|')
        text = text[1:] if text.startswith(' ') else text
        w = head.split()
        if w[0] == 'page':
            page = Page(int(w[1]), int(w[2]))
            continue
        if page is None:
            raise ArtError(f'{where}: "page W H" must come first')
        if w[0] == 'ink':
            ink = rgb(w[1])
        elif w[0] == 'title-ink':
            title_ink = rgb(w[1])
        elif w[0] == 'title-shadow':
            shadow = (rgb(w[1]), int(w[2]), int(w[3]))
        elif w[0] == 'clear':
            clear.append((where, *map(int, w[1:5])))
        elif w[0] == 'title':
            x, y = int(w[1]), int(w[2])
            colour, dx, dy = shadow
            page.text(fonts['title'], x + dx, y + dy, text, colour, where)
            page.text(fonts['title'], x, y, text, title_ink, where)
        elif w[0] in ('text', 'center'):
            font = fonts['body']
            if w[0] == 'text':
                x, y = int(w[1]), int(w[2])
            else:
                x, y = (page.w - page.text_width(font, text, where)) // 2, int(w[1])
            if x + page.text_width(font, text, where) > page.w:
                raise ArtError(f'{where}: line runs off the right edge')
            page.text(font, x, y, text, ink, where)
        elif w[0] == 'icon':
            x, y = int(w[1]), int(w[2])
            if w[3] not in tray:
                raise ArtError(f'{where}: no tray icon {w[3]}')
            for iy, row in enumerate(tray[w[3]]['images'][0]):
                for ix, c in enumerate(row):
                    if c != TRANSPARENT:
                        page.put(x + ix, y + iy, legend[c], where=where)
        elif w[0] == 'rule':
            x0, x1, y = map(int, w[1:4])
            for x in range(x0, x1 + 1):
                page.put(x, y, rgb(w[4]), where=where)
        else:
            raise ArtError(f'{where}: unexpected {line!r}')
    for where, cx, cy, cw, ch in clear:
        for y in range(cy, cy + ch):
            for x in range(cx, cx + cw):
                if page.px[y][x] != (255, 255, 255):
                    raise ArtError(f'{where}: ({x}, {y}) must stay white')
    return page


def bmp_file(page, pal):
    """8 bpp BI_RGB bottom-up DIB. The icon colours take the first 16 slots so the
    drawn tray icons keep their exact colours; the rest follow in order of use."""
    palette = [colour for _, colour in pal]
    index = {c: i for i, c in enumerate(palette)}
    for row in page.px:
        for c in row:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
    if len(palette) > 256:
        raise ArtError(f'help page needs {len(palette)} colours, more than 256')
    stride = (page.w + 3) & ~3
    bits = bytearray()
    for row in reversed(page.px):
        bits += bytes(index[c] for c in row) + b'\0' * (stride - page.w)
    pal_bytes = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    pal_bytes += b'\0' * (4 * (256 - len(palette)))
    info = struct.pack('<IiiHHIIiiII', 40, page.w, page.h, 1, 8, 0, len(bits), 0, 0, 256, 0)
    offset = 14 + len(info) + len(pal_bytes)
    head = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
    return head + info + pal_bytes + bytes(bits), len(set(index[c] for r in page.px for c in r))


# ---------------------------------------------------------------- driver

def build_all():
    """{file name under resources/: bytes}, plus the parsed sources for previews."""
    pal = load_palette(os.path.join(ART, 'palette.txt'))
    legend = [c for c, _ in pal]
    sources = {}
    for art in ('Zorvane.txt', 'tray.txt', 'HandLink.txt'):
        sources.update(load_art(os.path.join(ART, art), legend))
    outputs = {name: icon_file(r, pal) for name, r in sources.items()}
    tray = {k: v for k, v in sources.items() if k.startswith('Tray')}
    fonts = load_glyphs(os.path.join(ART, 'glyphs.txt'))
    page = build_page(os.path.join(ART, 'helppage.txt'), fonts, tray, pal)
    outputs['HelpPage.bmp'], colours = bmp_file(page, pal)
    return outputs, {'pal': pal, 'sources': sources, 'page': page, 'colours': colours}


def write_ppm(path, pixels, scale):
    h, w = len(pixels), len(pixels[0])
    with open(path, 'wb') as f:
        f.write(b'P6 %d %d 255\n' % (w * scale, h * scale))
        for row in pixels:
            line = b''.join(bytes(c) * scale for c in row)
            f.write(line * scale)


def grid_pixels(rows, pal, background):
    legend = dict(pal)
    return [[background if c == TRANSPARENT else legend[c] for c in r] for r in rows]


def preview(outdir, info):
    os.makedirs(outdir, exist_ok=True)
    pal, src = info['pal'], info['sources']
    taskbar = (192, 192, 192)
    font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
    with tempfile.TemporaryDirectory() as tmp:
        def ppm(name, rows, scale, bg=taskbar):
            p = os.path.join(tmp, name + '.ppm')
            write_ppm(p, grid_pixels(rows, pal, bg), scale)
            return p

        frames = ['TrayFull.ico'] + [f'TrayAni{k:02d}.ico' for k in range(20)]
        cmd = ['/usr/bin/montage', '-font', font, '-pointsize', '20', '-background', '#808080',
               '-fill', 'white', '-tile', f'{len(frames)}x1', '-geometry', '+6+6']
        for name in frames:
            label = 'Full' if name == 'TrayFull.ico' else str(int(name[7:9]))
            cmd += ['-label', label, ppm(name, src[name]['images'][0], 8)]
        subprocess.run(cmd + PNG_OPTS + [os.path.join(outdir, 'tray-frames.png')], check=True)

        big, small = src['Zorvane.ico']['images']
        subprocess.run(['/usr/bin/montage', '-font', font, '-pointsize', '20',
                        '-background', '#808080', '-fill', 'white', '-geometry', '+8+8',
                        '-label', '32x32', ppm('big', big, 8),
                        '-label', '16x16', ppm('small', small, 8),
                        '-label', '32x32 on white', ppm('bigw', big, 8, (255, 255, 255)),
                        *PNG_OPTS, os.path.join(outdir, 'icons.png')], check=True)

        hx, hy = src['HandLink.cur']['hotspot']
        cur = ppm('cursor', src['HandLink.cur']['images'][0], 8, (96, 160, 208))
        # mark the hot spot pixel
        subprocess.run([CONVERT, cur, '-fill', 'none', '-stroke', 'red', '-draw',
                        f'rectangle {hx * 8},{hy * 8} {hx * 8 + 7},{hy * 8 + 7}',
                        *PNG_OPTS, os.path.join(outdir, 'cursor.png')], check=True)

        page = os.path.join(tmp, 'page.ppm')
        write_ppm(page, info['page'].px, 2)
        subprocess.run([CONVERT, page, *PNG_OPTS, os.path.join(outdir, 'help-page.png')], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--check', action='store_true',
                    help='fail if the images in resources/ are not what the sources give')
    ap.add_argument('--preview', metavar='DIR', help='write enlarged PNG previews into DIR')
    args = ap.parse_args()
    try:
        outputs, info = build_all()
    except ArtError as e:
        print(f'gen_images: {e}', file=sys.stderr)
        return 2

    if args.check:
        stale = []
        with tempfile.TemporaryDirectory() as tmp:
            for name, data in outputs.items():
                with open(os.path.join(tmp, name), 'wb') as f:
                    f.write(data)
                try:
                    with open(os.path.join(RES, name), 'rb') as f:
                        same = f.read() == data
                except FileNotFoundError:
                    same = False
                if not same:
                    stale.append(name)
        for name in stale:
            print(f'gen_images: resources/{name} is out of date; run tools/gen_images.py',
                  file=sys.stderr)
        if not stale:
            print(f'gen_images: {len(outputs)} images up to date')
        return 1 if stale else 0

    if args.preview:
        preview(args.preview, info)
        print(f'gen_images: previews in {args.preview}')
        return 0

    for name, data in outputs.items():
        with open(os.path.join(RES, name), 'wb') as f:
            f.write(data)
    print(f'gen_images: wrote {len(outputs)} images to {RES} '
          f'(help page uses {info["colours"]} colours)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
