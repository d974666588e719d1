"""Signed distance functions (negative inside) and their combinations."""

import math


def _bounded(f, x0, y0, x1, y1):
    """Marks the area outside which the shape has nothing."""
    f.bbox = (x0, y0, x1, y1)
    return f


def _points_box(points, grow):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow)


def circle(cx, cy, r):
    return _bounded(lambda u, v: math.hypot(u - cx, v - cy) - r, cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r, w):
    e = r + w / 2
    return _bounded(lambda u, v: abs(math.hypot(u - cx, v - cy) - r) - w / 2, cx - e, cy - e, cx + e, cy + e)


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(u, v):
        qx, qy = abs(u - cx) - hx, abs(v - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return _bounded(f, x0, y0, x1, y1)


def rrect_outline(x0, y0, x1, y1, r, w):
    inner = rrect(x0, y0, x1, y1, r)
    return _bounded(lambda u, v: abs(inner(u, v)) - w / 2, x0 - w / 2, y0 - w / 2, x1 + w / 2, y1 + w / 2)


def _segment_distance_sq(u, v, ax, ay, dx, dy):
    """Squared distance from (u, v) to the segment from (ax, ay) along (dx, dy)."""
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else ((u - ax) * dx + (v - ay) * dy) / l2
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    ex, ey = u - ax - t * dx, v - ay - t * dy
    return ex * ex + ey * ey


def segment(ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay

    def f(u, v):
        return math.sqrt(_segment_distance_sq(u, v, ax, ay, dx, dy)) - w / 2
    return _bounded(f, *_points_box([(ax, ay), (bx, by)], w / 2))


def polyline(points, w, closed=False):
    pts = list(points) + ([points[0]] if closed else [])
    segs = [(pts[i][0], pts[i][1], pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1])
            for i in range(len(pts) - 1)]
    half = w / 2

    def f(u, v):
        best = min(_segment_distance_sq(u, v, *seg) for seg in segs)
        return math.sqrt(best) - half
    return _bounded(f, *_points_box(pts, half))


def polygon(points):
    n = len(points)

    def f(u, v):
        best = 1e18
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            best = min(best, _segment_distance_sq(u, v, ax, ay, dx, dy))
            if (ay > v) != (by > v) and u < ax + (v - ay) * dx / dy:
                inside = not inside
        d = math.sqrt(best)
        return -d if inside else d
    return _bounded(f, *_points_box(points, 0))


def arc(cx, cy, r, w, a0, a1):
    """A stroke along the circle from angle a0 to a1 (degrees, clockwise on
    screen, 0 pointing right), with round ends."""
    a0r, a1r = math.radians(a0), math.radians(a1)
    span = (a1r - a0r) % (2 * math.pi)
    ends = [(cx + r * math.cos(a0r), cy + r * math.sin(a0r)), (cx + r * math.cos(a1r), cy + r * math.sin(a1r))]

    def f(u, v):
        ang = (math.atan2(v - cy, u - cx) - a0r) % (2 * math.pi)
        if ang <= span:
            return abs(math.hypot(u - cx, v - cy) - r) - w / 2
        return min(math.hypot(u - ex, v - ey) for ex, ey in ends) - w / 2
    e = r + w / 2
    return _bounded(f, cx - e, cy - e, cx + e, cy + e)


def union(*fs):
    fs = [f for f in fs if f is not None]
    boxes = [getattr(f, 'bbox', None) for f in fs]

    def f(u, v):
        best = fs[0](u, v)
        for g in fs[1:]:
            d = g(u, v)
            if d < best:
                best = d
        return best
    if all(boxes):
        f.bbox = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
                  max(b[3] for b in boxes))
    return f


def rotate(f, degrees, cx=12.0, cy=12.0):
    c, s = math.cos(math.radians(-degrees)), math.sin(math.radians(-degrees))
    g = lambda u, v: f(cx + (u - cx) * c - (v - cy) * s, cy + (u - cx) * s + (v - cy) * c)
    if hasattr(f, 'bbox'):
        x0, y0, x1, y1 = f.bbox
        cb, sb = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        corners = [(cx + (x - cx) * cb - (y - cy) * sb, cy + (x - cx) * sb + (y - cy) * cb)
                   for x in (x0, x1) for y in (y0, y1)]
        g.bbox = _points_box(corners, 0)
    return g
