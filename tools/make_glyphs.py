#!/usr/bin/env python3
"""Render the characters the help page uses into resources/art/glyphs.txt.

Run this only when the page's wording changes: it needs ImageMagick and the
fonts below, whereas gen_images.py builds the images from the text file alone.
Each glyph is stored as a grid of coverage levels ('.' = none, '1'..'8').
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, '..', 'resources', 'art'))
CONVERT = '/usr/bin/convert'  # the real ImageMagick; /usr/local/bin may shadow it
LEVELS = 8
SUPER = 8  # rendering oversampling, see render()

# name: font file, pixel size, x-shear in degrees, cell height, baseline row, side pad
FONTS = {
    'body': ('/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf', 11, 0, 12, 10, 2),
    'title': ('/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf', 30, 12, 36, 29, 12),
}


def used_chars(layout_path):
    """Characters per font, in order of first use."""
    chars = {'body': [], 'title': []}
    with open(layout_path, encoding='utf-8') as f:
        for line in f:
            m = re.match(r'(title|text|center)\b[^|]*\| ?(.*)$', line.rstrip('\n'))
            if not m:
                continue
            font = 'title' if m.group(1) == 'title' else 'body'
            for ch in m.group(2):
                if ch not in chars[font]:
                    chars[font].append(ch)
    return chars


def im_text(text):
    # annotate reads a leading '@' as a file name and '%' as an escape
    return re.sub(r'([@\\])', r'\\\1', text).replace('%', '%%')


def origin(path, size, text):
    """Pen advance of text in pixels, as ImageMagick's annotate reports it."""
    probe = subprocess.run(
        [CONVERT, '-debug', 'annotate', '-size', '8x8', 'xc:black', '-font', path,
         '-pointsize', str(size), '-annotate', '+0+0', im_text(text), 'null:'],
        capture_output=True, text=True, check=True)
    return float(re.search(r'origin: ([-\d.]+),', probe.stderr).group(1))


def render(font, ch):
    """(advance, left, rows) of one character.

    Drawn SUPER times larger and box-filtered down: plain coverage at this size
    reads better than ImageMagick's light hinting, which smears small dots
    ('.' turned into ',') and thins the Latin letters.
    """
    path, size, shear, height, baseline, pad = FONTS[font]
    big = size * SUPER
    if ch.isspace():
        # annotate reports nothing for blank text, so measure it between two letters
        adv = origin(path, big, 'x' + ch + 'x') - origin(path, big, 'xx')
    else:
        adv = origin(path, big, ch)
    advance = int(adv / SUPER + 0.5)
    width = advance + 2 * pad
    bw = width * SUPER
    raw = subprocess.run(
        [CONVERT, '-size', f'{bw}x{height * SUPER}', 'xc:black', '-font', path,
         '-pointsize', str(big), '-fill', 'white',
         '-annotate', f'0x{shear}+{pad * SUPER}+{baseline * SUPER}', im_text(ch),
         '-depth', '8', 'gray:-'],
        capture_output=True, check=True).stdout
    full = 255 * SUPER * SUPER
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            total = sum(sum(raw[(y * SUPER + j) * bw + x * SUPER:][:SUPER])
                        for j in range(SUPER))
            row.append((total * LEVELS + full // 2) // full)
        rows.append(row)
    cols = [x for x in range(width) if any(r[x] for r in rows)]
    if not cols:
        return advance, 0, []
    x0, x1 = cols[0], cols[-1] + 1
    grid = [''.join('.' if v == 0 else str(v) for v in r[x0:x1]) for r in rows]
    return advance, x0 - pad, grid


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--layout', default=os.path.join(ART, 'helppage.txt'))
    ap.add_argument('--out', default=os.path.join(ART, 'glyphs.txt'))
    args = ap.parse_args()

    chars = used_chars(args.layout)
    out = ['# Bitmap fonts for the help page, made by tools/make_glyphs.py; do not edit by hand.',
           '# font NAME height H baseline B, then per character:',
           '#   glyph U+XXXX advance A left L width W, then H rows of W levels',
           "#   ('.' none .. '8' full ink); L is the grid's offset from the pen.",
           '']
    for font in ('body', 'title'):
        path, size, shear, height, baseline, _ = FONTS[font]
        out.append(f'font {font} height {height} baseline {baseline}'
                   f'  # {os.path.basename(path)} {size}px shear {shear}')
        for ch in sorted(chars[font]):
            advance, left, grid = render(font, ch)
            shown = repr(ch) if ch.isspace() else ch
            out.append(f'glyph U+{ord(ch):04X} advance {advance} left {left} '
                       f'width {len(grid[0]) if grid else 0}  # {shown}')
            out.extend(grid)
        out.append('')
    with open(args.out, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out))
    print(f'{args.out}: {sum(len(v) for v in chars.values())} glyphs')


if __name__ == '__main__':
    sys.exit(main())
