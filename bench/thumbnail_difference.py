#!/usr/bin/env python3
"""How far one thumbnailer's pictures lie from another's, not a test.

Draws every design of a comparison set at 64, 128, 256, 512 and 1024 pixels with both
thumbnailers (as a thumbnail service asks: a clear background) and prints, for each design and
size, the largest difference of any channel and the share of channel values more than 2 apart.

usage: thumbnail_difference.py BEFORE_THUMBNAILER AFTER_THUMBNAILER MAKE_DESIGN_TREE [SIZES...]

The thumbnailer draws DST files only; two builds' bench/memory_picture (the same command line)
draw the other formats of the set too.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_png(path):
    """The picture's size, bytes a pixel and rows of bytes, for 8-bit pictures without
    interlacing (what the thumbnailer writes)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ' is no PNG')
    at, idat, width, height, channels = 8, b'', 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace:
                raise ValueError(path + ': only 8-bit pictures without interlacing')
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def premultiplied(line):
    """A row of straight RGBA pixels with each colour taken back to its alpha, as drawn."""
    out = bytearray(line)
    for i in range(0, len(out), 4):
        a = out[i + 3]
        for c in range(3):
            out[i + c] = (out[i + c] * a + 127) // 255
    return out


def compare(a, b):
    """The largest difference of a channel and the share of channels more than 2 apart, of the
    pictures as drawn (premultiplied) and as the PNG files hold them (straight: a faint pixel's
    colour taken apart from a small alpha, where one level of alpha moves it by many)."""
    wa, ha, ra = read_png(a)
    wb, hb, rb = read_png(b)
    if (wa, ha) != (wb, hb):
        return None
    largest, off, count = [0, 0], [0, 0], 0
    for la, lb in zip(ra, rb):
        count += len(la)
        if la == lb:
            continue
        for k, (pa, pb) in enumerate(((premultiplied(la), premultiplied(lb)), (la, lb))):
            for x, y in zip(pa, pb):
                d = abs(x - y)
                largest[k] = max(largest[k], d)
                off[k] += d > 2
    return largest[0], 100.0 * off[0] / count, largest[1], 100.0 * off[1] / count


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    before, after, maker = sys.argv[1:4]
    sizes = [int(s) for s in sys.argv[4:]] or [64, 128, 256, 512, 1024]
    with tempfile.TemporaryDirectory() as scratch:
        data = os.path.join(ROOT, 'engine', 'tests', 'data')
        designs = [(n, os.path.join(data, n)) for n in ('Star.DST', 'Star.EXP', 'STAR.TBF',
                                                           'Star.DSB')]
        tree = os.path.join(scratch, 'tree')
        subprocess.run([maker, tree, '1', '1', '20000', '20000'], check=True,
                       stdout=subprocess.DEVNULL)
        made = [f for f in os.listdir(tree) if f.lower().endswith('.dst')]
        designs.append(('ordinary', os.path.join(tree, made[0])))
        for name, stitches, mm in (('dense', 200000, 40), ('very dense', 1000000, 40),
                                   ('moderate disc', 12000, 60)):
            path = os.path.join(scratch, name.replace(' ', '_') + '.dst')
            subprocess.run([maker, '--disc', path, str(stitches), str(mm)], check=True,
                           stdout=subprocess.DEVNULL)
            designs.append((name, path))
        print('%-14s %6s %8s %12s %8s %12s' % ('design', 'size', 'largest', '% off by >2',
                                                'PNG', 'PNG % >2'))
        for name, path in designs:
            for size in sizes:
                pictures, drawn = [], []
                for i, program in enumerate((before, after)):
                    out = os.path.join(scratch, '%d.png' % i)
                    done = subprocess.run([program, '-s', str(size), path, out],
                                          stderr=subprocess.DEVNULL)
                    pictures.append(out)
                    drawn.append(done.returncode == 0)
                if drawn != [True, True]:
                    print('%-14s %6d  drawn by before: %s, by after: %s' %
                          (name, size, drawn[0], drawn[1]))
                    continue
                result = compare(*pictures)
                if result is None:
                    print('%-14s %6d  pictures of different sizes' % (name, size))
                else:
                    print('%-14s %6d %8d %12.4f %8d %12.4f' % ((name, size) + result))
                sys.stdout.flush()


if __name__ == '__main__':
    main()
