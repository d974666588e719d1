"""A small RGB canvas that draws anti-aliased shapes from signed distances."""

import math


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Mask:
    """Coverage (0..1) of a shape over a w x h area; region (x0, y0, x1, y1)
    holds every covered pixel."""

    def __init__(self, w, h, data=None, region=None):
        self.w, self.h = w, h
        self.data = data if data is not None else [0.0] * (w * h)
        self.region = region or (0, 0, w, h)

    @staticmethod
    def from_sdf(w, h, sdf, scale=1.0, ox=0.0, oy=0.0, bbox=None):
        """sdf(u, v) in units; pixel p maps to u = (p + 0.5 - ox) / scale.
        bbox (u0, v0, u1, v1) limits the evaluated area; by default the
        shape's own bounds when it has them."""
        data = [0.0] * (w * h)
        x0, y0, x1, y1 = 0, 0, w, h
        bbox = bbox or getattr(sdf, 'bbox', None)
        if bbox:
            x0 = max(0, int(math.floor(ox + bbox[0] * scale - 2)))
            y0 = max(0, int(math.floor(oy + bbox[1] * scale - 2)))
            x1 = min(w, int(math.ceil(ox + bbox[2] * scale + 2)))
            y1 = min(h, int(math.ceil(oy + bbox[3] * scale + 2)))
        inv = 1.0 / scale
        for y in range(y0, y1):
            v = (y + 0.5 - oy) * inv
            row = y * w
            for x in range(x0, x1):
                d = sdf((x + 0.5 - ox) * inv, v) * scale
                if d < 0.5:
                    data[row + x] = 1.0 if d <= -0.5 else 0.5 - d
        return Mask(w, h, data, (x0, y0, x1, y1))


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.r = [float(colour[0])] * (w * h)
        self.g = [float(colour[1])] * (w * h)
        self.b = [float(colour[2])] * (w * h)

    def fill_rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, x0), min(self.w, x1)
        if x1 <= x0:
            return
        n = x1 - x0
        for y in range(max(0, y0), min(self.h, y1)):
            i = y * self.w + x0
            self.r[i:i + n] = [float(colour[0])] * n
            self.g[i:i + n] = [float(colour[1])] * n
            self.b[i:i + n] = [float(colour[2])] * n

    def vgradient(self, top, bottom, y0=0, y1=None):
        """Rows from y0 to y1 blend from top to bottom."""
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.fill_rect(0, y, self.w, y + 1, mix(top, bottom, t))

    def composite(self, mask, colour, alpha=1.0, dx=0, dy=0):
        """Blends the colour where the mask (placed at dx, dy) covers."""
        r, g, b = colour
        rx0, ry0, rx1, ry1 = mask.region
        for my in range(ry0, ry1):
            y = my + dy
            if y < 0 or y >= self.h:
                continue
            for mx in range(rx0, rx1):
                a = mask.data[my * mask.w + mx]
                if a <= 0.0:
                    continue
                x = mx + dx
                if x < 0 or x >= self.w:
                    continue
                a *= alpha
                i = y * self.w + x
                self.r[i] += (r - self.r[i]) * a
                self.g[i] += (g - self.g[i]) * a
                self.b[i] += (b - self.b[i]) * a

    def draw(self, sdf, colour, alpha=1.0, scale=1.0, ox=0.0, oy=0.0, bbox=None):
        self.composite(Mask.from_sdf(self.w, self.h, sdf, scale, ox, oy, bbox), colour, alpha)

    def rgb_rows(self):
        """Rows of (r, g, b) byte triples, top first."""
        def byte(v):
            v = int(v + 0.5)
            return 0 if v < 0 else 255 if v > 255 else v
        rows = []
        for y in range(self.h):
            i = y * self.w
            rows.append(list(zip(map(byte, self.r[i:i + self.w]), map(byte, self.g[i:i + self.w]),
                                 map(byte, self.b[i:i + self.w]))))
        return rows
