#!/usr/bin/env python3
"""Build Zorvane's icons and cursor from resources/art/:
pixel grids for the 16-colour images, shapes.txt for the larger 32-bit ones.

    gen_images.py                 write the images into resources/
    gen_images.py --check         rebuild in a temp folder, fail if resources/ differs
    gen_images.py --preview DIR   write enlarged PNGs into DIR instead (needs ImageMagick)

Standard library only and deterministic, so --check can run anywhere (the PNGs
within the icons also need the same zlib deflate, see resources/art/README.md).
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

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


def icon_file(resource, pal, drawn=()):
    """The .ico or .cur: the grids' images first, then the drawn (size, RGBA rows) ones."""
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
    # (size, colours, bits per pixel, data)
    images = [(len(rows), 1 << bpp, bpp, icon_image(rows, legend, bpp, palette))
              for rows in resource['images']]
    # PNG inside the icon (read since Windows Vista) keeps 32-bit images at a tenth
    # of their DIB size, which the exe's size budget needs.
    images += [(size, 0, 32, png_file(pixels)) for size, pixels in drawn]
    out = bytearray(struct.pack('<HHH', 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for size, ncolours, bits, data in images:
        if kind == 1:
            plane_x, bits_y = 1, bits
        else:
            plane_x, bits_y = resource['hotspot']
        out += struct.pack('<BBBBHHII', size % 256, size % 256, ncolours % 256, 0,
                           plane_x, bits_y, len(data), offset)
        offset += len(data)
    for image in images:
        out += image[3]
    return bytes(out)


# ---------------------------------------------------------------- drawn images
#
# The images above 16 px (and the program icon's 20..256) are drawn from shapes.txt:
# shapes in a square of UNIT units, rendered at each size. Edges and offsets snap to
# whole pixels, centres to whole or half pixels, widths to whole pixels of at least 1,
# so the same picture stays crisp at 20, 24 and 32 px. Coverage comes from the signed
# distance to each shape (half a pixel either side of the edge), which needs only
# arithmetic and sqrt: the result is the same on every machine.

UNIT = 32
COORD = re.compile(r'(-?[\d.]+),(-?[\d.]+)')


class Grid:
    """Snapping from design units to the pixels of one size, plus a whole-pixel shift."""

    def __init__(self, size, dx=0, dy=0):
        self.size, self.k, self.dx, self.dy = size, size / UNIT, dx, dy

    def edge(self, v):
        return math.floor(v * self.k + 0.5)

    def point(self, x, y):
        return self.edge(x) + self.dx, self.edge(y) + self.dy

    def centre(self, x, y):
        return (math.floor(x * self.k * 2 + 0.5) / 2 + self.dx,
                math.floor(y * self.k * 2 + 0.5) / 2 + self.dy)

    def width(self, v):
        return max(1, math.floor(v * self.k + 0.5))

    def shifted(self, dx, dy):
        return Grid(self.size, self.dx + self.edge(dx), self.dy + self.edge(dy))


def sd_polygon(pts):
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def f(x, y):
        best, inside = float('inf'), False
        for (ax, ay), (bx, by) in edges:
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = min(1.0, max(0.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            qx, qy = wx - ex * t, wy - ey * t
            best = min(best, qx * qx + qy * qy)
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        d = math.sqrt(best)
        return -d if inside else d
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return f, (min(xs), min(ys), max(xs), max(ys))


def hypot(x, y):
    # not math.hypot or **: only + * and sqrt are rounded alike by every C library
    return math.sqrt(x * x + y * y)


def sd_circle(cx, cy, r):
    return (lambda x, y: hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def sd_bar(ax, ay, bx, by, w):
    """A straight stroke of width w with square ends at a and b."""
    length = hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    mx, my = (ax + bx) / 2, (ay + by) / 2

    def f(x, y):
        px, py = x - mx, y - my
        along = abs(px * ux + py * uy) - length / 2
        across = abs(py * ux - px * uy) - w / 2
        out = hypot(max(along, 0.0), max(across, 0.0))
        return out + min(max(along, across), 0.0)
    pad = w / 2
    return f, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad)


def geometry(kind, args, grid, where):
    """(signed distance in pixels, bounding box) of one shape at grid's size."""
    pts = [tuple(map(float, m.groups())) for a in args for m in [COORD.fullmatch(a)] if m]
    nums = [float(a) for a in args if not COORD.fullmatch(a)]
    try:
        if kind == 'poly' and len(pts) >= 3 and not nums:
            return sd_polygon([grid.point(x, y) for x, y in pts])
        if kind == 'hline' and len(pts) == 1 and len(nums) == 2:
            # a band of whole-pixel height: the thickness does not wobble with the rounding of y
            (x0, y0), (x1, _) = grid.point(*pts[0]), grid.point(nums[0], 0)
            y1 = y0 + grid.width(nums[1])
            return sd_polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])
        if kind in ('circle', 'ring') and len(pts) == 1 and len(nums) == (1 if kind == 'circle' else 2):
            cx, cy = grid.centre(*pts[0])
            # radii so that the circle's left and right extremes fall on pixel edges
            radii = [grid.edge(pts[0][0] + r) + grid.dx - cx for r in nums]
            outer, box = sd_circle(cx, cy, radii[0])
            if kind == 'circle':
                return outer, box
            inner = radii[1]
            return (lambda x, y: max(outer(x, y), inner - hypot(x - cx, y - cy))), box
        if kind == 'bar' and len(pts) == 2 and len(nums) == 1:
            return sd_bar(*grid.centre(*pts[0]), *grid.centre(*pts[1]), grid.width(nums[0]))
    except (ZeroDivisionError, ValueError):
        pass
    raise ArtError(f'{where}: bad {kind} {" ".join(args)}')


SHAPES = ('poly', 'hline', 'circle', 'ring', 'bar')


def parse_shape(words, legend, where):
    """A drawing line: [@SIZES] KIND FILL [OUTLINE+WIDTH] GEOMETRY... [clip KIND GEOMETRY...]..."""
    sizes = None
    if words[0].startswith('@'):
        sizes = {int(v) for v in words[0][1:].split(',')}
        words = words[1:]
    if len(words) < 3 or words[0] not in SHAPES or words[1] not in set(legend) | {'-'}:
        raise ArtError(f'{where}: expected KIND COLOUR [OUTLINE] GEOMETRY')
    shape = {'where': where, 'sizes': sizes, 'kind': words[0], 'fill': words[1],
             'outline': None, 'clips': []}
    rest = words[2:]
    m = re.fullmatch(r'(\D)([\d.]+)', rest[0])
    if m and m.group(1) in legend:
        shape['outline'] = (m.group(1), float(m.group(2)))
        rest = rest[1:]
    sections, cur = [], []
    for w in rest:
        if w == 'clip':
            sections.append(cur)
            cur = [w]
        else:
            cur.append(w)
    sections.append(cur)
    shape['args'] = sections[0]
    for sec in sections[1:]:
        if len(sec) < 2 or sec[1] not in SHAPES:
            raise ArtError(f'{where}: clip needs a shape')
        shape['clips'].append((sec[1], sec[2:]))
    return shape


def load_shapes(path, legend):
    """{icon name: {'sizes': [...], 'items': [...]}} from a shapes file.

    'part NAME' starts a reusable group, 'icon NAME' an icon, both made of drawing
    lines and 'use PART [DX,DY]' (the shift is whole pixels at every size);
    'sizes N...' sets the sizes of the icons that follow; 'same OTHER' repeats
    an icon exactly; 'touch SIZE X,Y N' is followed by N rows of pixels that
    overwrite that size's image from (X, Y) on ('-' keeps the drawn pixel).
    """
    parts, icons, sizes = {}, {}, []
    cur = None
    name = os.path.basename(path)
    lines = list(read_lines(path))
    i = 0
    while i < len(lines):
        n, line = lines[i]
        where = f'{name}:{n}'
        words = line.split('#')[0].split()
        i += 1
        if words[0] == 'sizes':
            sizes = [int(v) for v in words[1:]]
        elif words[0] == 'part':
            cur = parts[words[1]] = {'items': []}
        elif words[0] == 'icon':
            if words[1] in icons:
                raise ArtError(f'{where}: {words[1]} drawn twice')
            cur = icons[words[1]] = {'sizes': sizes, 'items': [], 'touch': {}}
        elif cur is None:
            raise ArtError(f'{where}: a part or icon must come first')
        elif cur.get('same'):
            raise ArtError(f'{where}: an icon made with same takes nothing more')
        elif words[0] == 'same':
            if words[1] not in icons:
                raise ArtError(f'{where}: {words[1]} is not drawn above')
            cur['items'] = icons[words[1]]['items']
            cur['touch'] = icons[words[1]]['touch']
            cur['same'] = True
        elif words[0] == 'use' or words[0].startswith('@') and words[1:2] == ['use']:
            only = {int(v) for v in words.pop(0)[1:].split(',')} if words[0] != 'use' else None
            if len(words) < 2 or words[1] not in parts:
                raise ArtError(f'{where}: no part {words[1:2]} above')
            shift = COORD.fullmatch(words[2]) if len(words) > 2 else None
            if len(words) > 3 or len(words) == 3 and not shift:
                raise ArtError(f'{where}: use PART [X,Y]')
            shift = tuple(map(float, shift.groups())) if shift else (0.0, 0.0)
            cur['items'].append(('use', parts[words[1]], shift, only))
        elif words[0] == 'touch':
            if len(words) != 4 or not COORD.fullmatch(words[2]):
                raise ArtError(f'{where}: touch SIZE X,Y ROWS')
            size, (x, y), count = int(words[1]), map(int, words[2].split(',')), int(words[3])
            rows = [t for _, t in lines[i:i + count]]
            if len(rows) != count or len({len(r) for r in rows}) != 1:
                raise ArtError(f'{where}: touch needs {count} rows of one width')
            if x < 0 or y < 0 or x + len(rows[0]) > size or y + count > size:
                raise ArtError(f'{where}: touch runs off the {size} px image')
            bad = {c for r in rows for c in r} - set(legend) - {TRANSPARENT, '-'}
            if bad:
                raise ArtError(f'{where}: unknown pixel chars {"".join(sorted(bad))}')
            cur['touch'].setdefault(size, []).append((x, y, rows))
            i += count
        else:
            cur['items'].append(('shape', parse_shape(words, legend, where)))
    for icon_name, icon in icons.items():
        if not icon['sizes']:
            raise ArtError(f'{name}: {icon_name} has no sizes')
        for size in icon['touch']:
            if size not in icon['sizes']:
                raise ArtError(f'{name}: {icon_name} touches size {size} it is not drawn at')
    return icons


class Canvas:
    """Premultiplied RGBA floats, painted front over back."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def paint(self, colour, sd, box, grow=0.0, band=None):
        """Paint where sd + grow < 0; with band, only the band that wide inside that edge."""
        x0 = max(0, math.floor(box[0]) - 1)
        y0 = max(0, math.floor(box[1]) - 1)
        x1 = min(self.size, math.ceil(box[2]) + 1)
        y1 = min(self.size, math.ceil(box[3]) + 1)
        r, g, b = colour
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                d = sd(x + 0.5, y + 0.5) + grow
                # coverage in eighths: fewer distinct edge pixels, which the PNGs
                # pack markedly smaller
                a = math.floor(min(1.0, max(0.0, 0.5 - d)) * 8 + 0.5) / 8
                if band is not None:
                    a -= math.floor(min(1.0, max(0.0, 0.5 - d - band)) * 8 + 0.5) / 8
                if a > 0:
                    pr, pg, pb, pa = row[x]
                    k = 1 - a
                    row[x] = (r * a + pr * k, g * a + pg * k, b * a + pb * k, a + pa * k)

    def rgba(self):
        """Rows of (r, g, b, a) bytes; fully clear pixels are 0, 0, 0, 0."""
        out = []
        for row in self.px:
            line = []
            for pr, pg, pb, pa in row:
                a = math.floor(pa * 255 + 0.5)
                if a == 0:
                    line.append((0, 0, 0, 0))
                else:
                    line.append(tuple(min(255, math.floor(c / pa + 0.5)) for c in (pr, pg, pb)) + (a,))
            out.append(line)
        return out


def draw(canvas, items, grid, colours):
    for item in items:
        if item[0] == 'use':
            if item[3] is None or grid.size in item[3]:
                draw(canvas, item[1]['items'], grid.shifted(*item[2]), colours)
            continue
        shape = item[1]
        if shape['sizes'] is not None and grid.size not in shape['sizes']:
            continue
        sd, box = geometry(shape['kind'], shape['args'], grid, shape['where'])
        for kind, args in shape['clips']:
            other, obox = geometry(kind, args, grid, shape['where'])
            sd = (lambda a, b: lambda x, y: max(a(x, y), b(x, y)))(sd, other)
            box = (max(box[0], obox[0]), max(box[1], obox[1]),
                   min(box[2], obox[2]), min(box[3], obox[3]))
        if shape['outline']:
            colour, width = shape['outline']
            if shape['fill'] == '-':
                canvas.paint(colours[colour], sd, box, band=grid.width(width))
            else:
                canvas.paint(colours[colour], sd, box)
                canvas.paint(colours[shape['fill']], sd, box, grid.width(width))
        elif shape['fill'] == '-':
            raise ArtError(f"{shape['where']}: '-' (no fill) needs an outline")
        else:
            canvas.paint(colours[shape['fill']], sd, box)


def render(icon, size, pal):
    colours = dict(pal)
    canvas = Canvas(size)
    draw(canvas, icon['items'], Grid(size), colours)
    pixels = canvas.rgba()
    for x0, y0, rows in icon['touch'].get(size, []):
        for y, row in enumerate(rows, y0):
            for x, c in enumerate(row, x0):
                if c == TRANSPARENT:
                    pixels[y][x] = (0, 0, 0, 0)
                elif c != '-':
                    pixels[y][x] = colours[c] + (255,)
    return pixels


def png_file(pixels):
    """RGBA PNG, 8 bits a channel. Each image takes the row filter that packs it smallest."""
    size = len(pixels)
    raw = [bytes(v for p in row for v in p) for row in pixels]

    def filtered(kind):
        out, prev = bytearray(), bytes(4 * size)
        for row in raw:
            out.append(kind)
            if kind == 0:
                out += row
            elif kind == 1:
                out += bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 255 for i in range(len(row)))
            else:
                out += bytes((row[i] - prev[i]) & 255 for i in range(len(row)))
            prev = row
        return zlib.compress(bytes(out), 9)
    data = min((filtered(k) for k in (0, 1, 2)), key=len)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body))
    head = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', data) + chunk(b'IEND', b'')


# ---------------------------------------------------------------- driver

def build_all():
    """{file name under resources/: bytes}, plus the parsed sources for previews."""
    pal = load_palette(os.path.join(ART, 'palette.txt'))
    legend = [c for c, _ in pal]
    sources = {}
    for art in ('Zorvane.txt', 'tray.txt', 'HandLink.txt'):
        sources.update(load_art(os.path.join(ART, art), legend))
    drawn = {}
    for name, icon in load_shapes(os.path.join(ART, 'shapes.txt'), legend).items():
        if name not in sources:
            raise ArtError(f'shapes.txt: {name} has no pixel-grid images')
        clash = set(icon['sizes']) & {len(rows) for rows in sources[name]['images']}
        if clash:
            raise ArtError(f'shapes.txt: {name} is drawn at {sorted(clash)}, which its grid has')
        drawn[name] = [(size, render(icon, size, pal)) for size in icon['sizes']]
    outputs = {name: icon_file(r, pal, drawn.get(name, ())) for name, r in sources.items()}
    return outputs, {'pal': pal, 'sources': sources, 'drawn': drawn}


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


def over(pixels, background):
    """RGBA rows flattened onto a background colour."""
    return [[tuple((c * p[3] + u * (255 - p[3]) + 127) // 255 for c, u in zip(p[:3], background))
             for p in row] for row in pixels]


def preview(outdir, info):
    os.makedirs(outdir, exist_ok=True)
    pal, src, drawn = info['pal'], info['sources'], info['drawn']
    taskbar = (192, 192, 192)
    font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
    montage = ['/usr/bin/montage', '-font', font, '-pointsize', '20', '-background', '#808080',
               '-fill', 'white']

    def images(name):
        """{size: pixels over the taskbar grey} of one icon, grids and drawn."""
        out = {len(rows): grid_pixels(rows, pal, taskbar) for rows in src[name]['images']}
        out.update((size, over(px, taskbar)) for size, px in drawn.get(name, ()))
        return out

    with tempfile.TemporaryDirectory() as tmp:
        def ppm(name, pixels, scale):
            p = os.path.join(tmp, name + '.ppm')
            write_ppm(p, pixels, scale)
            return p

        # one sheet per size, each pixel 8 x 8, so every sheet shows its pixels alike
        frames = ['TrayFull.ico'] + [f'TrayAni{k:02d}.ico' for k in range(20)]
        for size in sorted(images('TrayFull.ico')):
            cmd = montage + ['-tile', f'{len(frames)}x1', '-geometry', '+6+6']
            for name in frames:
                label = 'Full' if name == 'TrayFull.ico' else str(int(name[7:9]))
                cmd += ['-label', label, ppm(f'{name}{size}', images(name)[size], 8)]
            out = 'tray-frames.png' if size == 16 else f'tray-frames-{size}.png'
            subprocess.run(cmd + PNG_OPTS + [os.path.join(outdir, out)], check=True)

        program = images('Zorvane.ico')
        cmd = montage + ['-geometry', '+8+8', '-tile', f'{len(program) - 1}x1']
        for size in sorted(program):
            if size < 256:
                cmd += ['-label', f'{size}x{size}', ppm(f'z{size}', program[size], 8)]
        subprocess.run(cmd + PNG_OPTS + [os.path.join(outdir, 'icons.png')], check=True)
        white = over(dict(drawn['Zorvane.ico'])[256], (255, 255, 255))
        subprocess.run(montage + ['-geometry', '+8+8', '-label', '256x256',
                                  ppm('z256', program[256], 1), '-label', '256x256 on white',
                                  ppm('z256w', white, 1), *PNG_OPTS,
                                  os.path.join(outdir, 'icon-256.png')], check=True)

        hx, hy = src['HandLink.cur']['hotspot']
        cur = ppm('cursor', grid_pixels(src['HandLink.cur']['images'][0], pal, (96, 160, 208)), 8)
        # mark the hot spot pixel
        subprocess.run([CONVERT, cur, '-fill', 'none', '-stroke', 'red', '-draw',
                        f'rectangle {hx * 8},{hy * 8} {hx * 8 + 7},{hy * 8 + 7}',
                        *PNG_OPTS, os.path.join(outdir, 'cursor.png')], check=True)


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
    print(f'gen_images: wrote {len(outputs)} images to {RES}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
