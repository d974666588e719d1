"""Writers of the file formats the skin uses: BMP, GIF, ICO and WAV."""

import math
import struct
import wave


def _palette_of(rows, limit=256):
    colours = {}
    for row in rows:
        for px in row:
            if px not in colours:
                colours[px] = len(colours)
                if len(colours) > limit:
                    return None
    return colours


def _rle8(indexes):
    """BI_RLE8 of one row: runs of equal bytes, absolute blocks for the rest."""
    out = bytearray()
    i, n = 0, len(indexes)
    while i < n:
        run = 1
        while i + run < n and run < 255 and indexes[i + run] == indexes[i]:
            run += 1
        if run >= 3 or n - i < 3:
            out += bytes((run, indexes[i]))
            i += run
            continue
        j = i
        while j < n and j - i < 255:
            if j + 2 < n and indexes[j] == indexes[j + 1] == indexes[j + 2]:
                break
            j += 1
        count = j - i
        if count < 3:
            for k in range(i, j):
                out += bytes((1, indexes[k]))
        else:
            out += bytes((0, count)) + bytes(indexes[i:j])
            if count % 2:
                out += b'\0'
        i = j
    return out + b'\0\0'


def bmp(rows):
    """A Windows bitmap: 8-bit (RLE8 when smaller) when the picture has at
    most 256 colours, else 24-bit."""
    h, w = len(rows), len(rows[0])
    palette = _palette_of(rows)
    if palette is None:
        stride = (w * 3 + 3) & ~3
        pixels = bytearray()
        for row in reversed(rows):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            pixels += line + b'\0' * (stride - len(line))
        bits, compression, colours, table = 24, 0, 0, b''
    else:
        table = bytearray(256 * 4)
        for (r, g, b), index in palette.items():
            table[index * 4:index * 4 + 3] = bytes((b, g, r))
        table = bytes(table[:len(palette) * 4])
        stride = (w + 3) & ~3
        plain = bytearray()
        rle = bytearray()
        for row in reversed(rows):
            idx = bytes(palette[px] for px in row)
            plain += idx + b'\0' * (stride - w)
            rle += _rle8(idx)
        rle[-2:] = b'\0\1'
        if len(rle) < len(plain):
            pixels, compression = rle, 1
        else:
            pixels, compression = plain, 0
        bits, colours = 8, len(palette)
    offset = 14 + 40 + len(table)
    header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, compression, len(pixels), 2835, 2835, colours, colours)
    return header + info + table + bytes(pixels)


def ico(rows_rgba):
    """A 32-bit icon of one image (rows of (r, g, b, a))."""
    h, w = len(rows_rgba), len(rows_rgba[0])
    xor = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows_rgba):
        bitsrow = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                bitsrow[x // 8] |= 0x80 >> (x % 8)
        mask += bitsrow
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def _lzw(indexes, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    out, acc, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    emit(clear)
    prefix = b''
    for index in indexes:
        candidate = prefix + bytes([index])
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            next_code = end + 1
            size = min_size + 1
        prefix = bytes([index])
    if prefix:
        emit(table[prefix])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def _nearest_palette(frames):
    """Up to 256 colours for all frames: every colour when they fit, else the
    most frequent ones on a 5-bit grid, others mapped to their nearest."""
    counts = {}
    for rows in frames:
        for row in rows:
            for px in row:
                counts[px] = counts.get(px, 0) + 1
    if len(counts) <= 256:
        palette = list(counts)
        return palette, {c: i for i, c in enumerate(palette)}
    grid = {}
    for (r, g, b), n in counts.items():
        key = (r >> 3, g >> 3, b >> 3)
        acc = grid.setdefault(key, [0, 0, 0, 0])
        acc[0] += r * n
        acc[1] += g * n
        acc[2] += b * n
        acc[3] += n
    best = sorted(grid.values(), key=lambda a: -a[3])[:256]
    palette = [(round(a[0] / a[3]), round(a[1] / a[3]), round(a[2] / a[3])) for a in best]
    lookup = {}
    for c in counts:
        lookup[c] = min(range(len(palette)),
                        key=lambda i: (palette[i][0] - c[0]) ** 2 + (palette[i][1] - c[1]) ** 2
                        + (palette[i][2] - c[2]) ** 2)
    return palette, lookup


def gif(frames, delays):
    """An endlessly looping animated GIF; delays in hundredths of a second."""
    h, w = len(frames[0]), len(frames[0][0])
    palette, lookup = _nearest_palette(frames)
    bits = max(1, math.ceil(math.log2(max(2, len(palette)))))
    table = bytearray()
    for c in palette + [(0, 0, 0)] * ((1 << bits) - len(palette)):
        table += bytes(c)
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', w, h, 0x80 | (bits - 1), 0, 0) + table
    out += b'\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00'
    min_size = max(2, bits)
    for rows, delay in zip(frames, delays):
        out += b'\x21\xf9\x04\x00' + struct.pack('<H', delay) + b'\x00\x00'
        out += b'\x2c' + struct.pack('<HHHHB', 0, 0, w, h, 0)
        data = _lzw([lookup[px] for row in rows for px in row], min_size)
        out.append(min_size)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            out.append(len(chunk))
            out += chunk
        out.append(0)
    out += b';'
    return bytes(out)


def wav(path, samples, rate=22050):
    """16-bit mono from samples in -1..1."""
    with wave.open(path, 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
