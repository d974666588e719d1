"""Line icons on a 24 x 24 grid, as signed distance functions."""

import math

from . import font
from .sdf import arc, circle, polygon, polyline, rrect, rrect_outline, ring, rotate, segment, union

SW = 1.8  # stroke width


def _chevron(direction, cx=12, cy=12, size=5.0, w=SW * 1.2):
    pts = [(cx - size / 2, cy - size), (cx + size / 2, cy), (cx - size / 2, cy + size)]
    f = polyline(pts, w)
    return rotate(f, {'right': 0, 'down': 90, 'left': 180, 'up': 270}[direction], cx, cy)


def _triangle(direction, cx=12, cy=12, size=6.0):
    pts = [(cx - size * 0.6, cy - size), (cx + size * 0.8, cy), (cx - size * 0.6, cy + size)]
    f = lambda u, v, p=polygon(pts): p(u, v) - 0.6
    return rotate(f, {'right': 0, 'down': 90, 'left': 180, 'up': 270}[direction], cx, cy)


def _pointer():
    """A notched arrowhead pointing right: the PTZ directions."""
    head = polygon([(6.5, 6.5), (18.5, 12), (6.5, 17.5), (10, 12)])
    return lambda u, v: head(u, v) - 0.5


def _grid(columns, rows, merged=None, box=(4, 4, 20, 20)):
    """A screen-layout glyph: outline split into cells; merged = (c, r) size
    of one big cell at the top left."""
    x0, y0, x1, y1 = box
    parts = [rrect_outline(x0, y0, x1, y1, 1.6, SW)]
    cw, ch = (x1 - x0) / columns, (y1 - y0) / rows
    mc, mr = merged or (0, 0)
    for c in range(1, columns):
        x = x0 + c * cw
        parts.append(segment(x, y0 + (mr * ch if c < mc else 0), x, y1, SW * 0.8))
    for r in range(1, rows):
        y = y0 + r * ch
        parts.append(segment(x0 + (mc * cw if r < mr else 0), y, x1, y, SW * 0.8))
    return union(*parts)


def _plus(cx, cy, size, w=SW):
    return union(segment(cx - size, cy, cx + size, cy, w), segment(cx, cy - size, cx, cy + size, w))


def _minus(cx, cy, size, w=SW):
    return segment(cx - size, cy, cx + size, cy, w)


def _speaker(waves=2, x=0.0):
    body = polygon([(3 + x, 9), (7 + x, 9), (12 + x, 5), (12 + x, 19), (7 + x, 15), (3 + x, 15)])
    parts = [lambda u, v: body(u, v) - 0.2]
    for i in range(waves):
        parts.append(arc(12 + x, 12, 4.0 + 3.4 * i, SW, -45, 45))
    return union(*parts)


def _mic(cx=12.0, scale=1.0):
    s = scale
    return union(rrect_outline(cx - 3 * s, 3, cx + 3 * s, 14, 3 * s, SW),
                 arc(cx, 11, 6.2 * s, SW, 0, 180),
                 segment(cx, 17.2, cx, 21, SW), segment(cx - 3.5, 21, cx + 3.5, 21, SW))


def _bell(cx=12.0, cy=12.0, s=1.0):
    dome = union(arc(cx, cy - 2 * s, 5.5 * s, SW, 180, 360),
                 segment(cx - 5.5 * s, cy - 2 * s, cx - 6 * s, cy + 4 * s, SW),
                 segment(cx + 5.5 * s, cy - 2 * s, cx + 6 * s, cy + 4 * s, SW),
                 segment(cx - 8 * s, cy + 5 * s, cx + 8 * s, cy + 5 * s, SW))
    return union(dome, circle(cx, cy + 7.8 * s, 1.6 * s), segment(cx, cy - 8.5 * s, cx, cy - 7.5 * s, SW))


def _camera_body():
    return union(rrect_outline(3, 7, 21, 19, 2.2, SW), ring(12, 13, 3.6, SW),
                 polyline([(8, 7), (9.5, 4.5), (14.5, 4.5), (16, 7)], SW))


def _video_camera():
    return union(rrect_outline(2.5, 7, 15.5, 17, 2.0, SW),
                 polyline([(15.5, 10.5), (21, 7.5), (21, 16.5), (15.5, 13.5)], SW))


def _loop_arrows(cx=12, cy=12, r=7.5):
    return union(arc(cx, cy, r, SW, 200, 340), arc(cx, cy, r, SW, 20, 160),
                 polyline([(cx + r - 3.2, cy - 3.0), (cx + r + 0.2, cy + 0.2), (cx + r + 2.8, cy - 3.4)], SW),
                 polyline([(cx - r + 3.2, cy + 3.0), (cx - r - 0.2, cy - 0.2), (cx - r - 2.8, cy + 3.4)], SW))


def _gear(cx=12, cy=12, r=5.0):
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        teeth.append(segment(cx + (r + 0.4) * math.cos(a), cy + (r + 0.4) * math.sin(a),
                             cx + (r + 2.6) * math.cos(a), cy + (r + 2.6) * math.sin(a), SW * 1.3))
    return union(ring(cx, cy, r, SW), ring(cx, cy, 1.8, SW * 0.9), *teeth)


def _star(cx=12, cy=12, r=8.0, filled=False):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    if filled:
        return polygon(pts)
    return polyline(pts, SW, closed=True)


def _power(cx=12, cy=12.5, r=6.5):
    return union(arc(cx, cy, r, SW, -55, 235), segment(cx, cy - r - 1.5, cx, cy - 1.0, SW))


def _magnifier(cx=10.5, cy=10.5, r=6.0):
    return union(ring(cx, cy, r, SW), segment(cx + r * 0.72, cy + r * 0.72, 20.5, 20.5, SW * 1.3))


def _aperture(cx=12, cy=12, r=7.5):
    parts = [ring(cx, cy, r, SW)]
    for i in range(6):
        a = math.radians(i * 60)
        b = math.radians(i * 60 + 75)
        parts.append(segment(cx + r * math.cos(a), cy + r * math.sin(a), cx + r * 0.35 * math.cos(b),
                             cy + r * 0.35 * math.sin(b), SW * 0.8))
    return union(*parts)


def _focus(cx=12, cy=12, r=7.0):
    return union(ring(cx, cy, r, SW), circle(cx, cy, 1.8),
                 segment(cx, cy - r - 3, cx, cy - r + 1.5, SW), segment(cx, cy + r - 1.5, cx, cy + r + 3, SW),
                 segment(cx - r - 3, cy, cx - r + 1.5, cy, SW), segment(cx + r - 1.5, cy, cx + r + 3, cy, SW))


def _server(x0=5, y0=4, x1=19, y1=20):
    mid = (y0 + y1) / 2
    return union(rrect_outline(x0, y0, x1, mid - 0.8, 1.4, SW), rrect_outline(x0, mid + 0.8, x1, y1, 1.4, SW),
                 circle(x0 + 3, (y0 + mid) / 2, 1.1), circle(x0 + 3, (mid + y1) / 2, 1.1))


def _text(text, cy=12.0, height=9.0, weight=1.15, tracking=1.6):
    width = font.text_width(text, tracking) * height / 6.0
    return font.text_sdf(text, 12 - width / 2, cy - height / 2, height, weight, tracking)


def _digit(d, height=11.0):
    return _text(str(d), height=height, weight=1.2)


def _toggle(on):
    track = rrect_outline(3, 8, 21, 16, 4, SW)
    knob = circle(16.5 if on else 7.5, 12, 2.6)
    return union(track, knob)


def _doc_lines():
    return union(polyline([(14, 3), (6, 3), (5, 4), (5, 20), (6, 21), (18, 21), (19, 20), (19, 8), (14, 3)], SW),
                 polyline([(14, 3), (14, 8), (19, 8)], SW * 0.8),
                 segment(8.5, 12, 15.5, 12, SW), segment(8.5, 15.5, 15.5, 15.5, SW), segment(8.5, 8.5, 11, 8.5, SW))


ICONS = {
    # header modules
    'log': _doc_lines,
    'search': lambda: union(_magnifier(10, 10, 6.2), arc(10, 10, 3.4, SW * 0.8, 190, 260)),
    'patrol': lambda: union(rrect_outline(3, 5, 21, 17, 1.8, SW), segment(8, 20.5, 16, 20.5, SW),
                            arc(12, 11, 3.4, SW * 0.9, 160, 430), _triangle('right', 12, 11, 1.6)),
    'map': lambda: union(polyline([(3, 6), (9, 3.5), (15, 6), (21, 3.5), (21, 18), (15, 20.5), (9, 18), (3, 20.5),
                                   (3, 6)], SW),
                         segment(9, 3.5, 9, 18, SW * 0.8), segment(15, 6, 15, 20.5, SW * 0.8)),
    'tvwall': lambda: union(_grid(2, 2, box=(3, 4, 21, 17)), segment(8, 20.5, 16, 20.5, SW), segment(12, 17, 12, 20.5, SW)),
    'live': lambda: union(_video_camera(), circle(8.5, 12, 1.5)),
    'status': lambda: union(rrect_outline(3, 4, 21, 18, 1.8, SW),
                            polyline([(5.5, 12), (9, 12), (10.5, 8), (13, 15.5), (14.5, 11), (18.5, 11)], SW * 0.9)),
    # window keys
    'close': lambda: union(segment(6.5, 6.5, 17.5, 17.5, SW * 1.1), segment(17.5, 6.5, 6.5, 17.5, SW * 1.1)),
    'menu': lambda: union(segment(5, 7, 19, 7, SW * 1.1), segment(5, 12, 19, 12, SW * 1.1), segment(5, 17, 19, 17, SW * 1.1)),
    'user': lambda: union(ring(12, 8.5, 3.8, SW), arc(12, 22, 8, SW, 200, 340)),
    'minimize': lambda: segment(6, 16, 18, 16, SW * 1.1),
    'maximize': lambda: rrect_outline(6, 6, 18, 18, 1.2, SW * 1.1),
    # layouts and paging
    'mode1': lambda: _grid(1, 1),
    'mode4': lambda: _grid(2, 2),
    'mode6': lambda: _grid(3, 3, merged=(2, 2)),
    'mode8': lambda: _grid(4, 4, merged=(3, 3)),
    'mode9': lambda: _grid(3, 3),
    'mode16': lambda: _grid(4, 4),
    'morewnd': lambda: union(_grid(2, 2, box=(3, 3, 16, 16)), _plus(18, 18, 3.5)),
    'full': lambda: union(polyline([(4, 9), (4, 4), (9, 4)], SW), polyline([(15, 4), (20, 4), (20, 9)], SW),
                          polyline([(20, 15), (20, 20), (15, 20)], SW), polyline([(9, 20), (4, 20), (4, 15)], SW)),
    'page_left': lambda: _chevron('left', 11, 12, 6.0),
    'page_right': lambda: _chevron('right', 13, 12, 6.0),
    # channel tools
    'dislink': lambda: union(rrect_outline(2.5, 9, 10.5, 15, 3, SW), rrect_outline(13.5, 9, 21.5, 15, 3, SW),
                             segment(11.5, 4, 12.5, 7, SW * 0.8), segment(12.5, 17, 11.5, 20, SW * 0.8)),
    'capture': _camera_body,
    'unit': lambda: union(rrect_outline(5, 3, 10, 15, 2.5, SW), ring(7.5, 17.8, 3.2, SW),
                          polyline([(13.5, 8), (20, 8)], SW), polyline([(17.5, 5.5), (20, 8), (17.5, 10.5)], SW),
                          polyline([(20, 15), (13.5, 15)], SW), polyline([(16, 12.5), (13.5, 15), (16, 17.5)], SW)),
    'record_local': lambda: union(ring(12, 12, 8, SW), circle(12, 12, 4.2)),
    'record_remote': lambda: union(ring(10.5, 13.5, 7, SW), circle(10.5, 13.5, 3.6),
                                   arc(10.5, 13.5, 10.2, SW * 0.8, 280, 350)),
    'speaker': lambda: _speaker(2, 1.0),
    'mic': lambda: _mic(),
    'mp3talk': lambda: union(_mic(9, 0.85), segment(19, 4, 19, 13, SW), ring(17.3, 13.5, 1.8, SW * 0.9),
                             segment(19, 4, 22, 5.5, SW)),
    'bell_clear': lambda: union(_bell(11, 11, 0.9), segment(15.5, 17.5, 17.5, 20, SW), segment(17.5, 20, 22, 14, SW)),
    # PTZ
    'arrow_right': lambda: _pointer(),
    'arrow_left': lambda: rotate(_pointer(), 180),
    'arrow_up': lambda: rotate(_pointer(), 270),
    'arrow_down': lambda: rotate(_pointer(), 90),
    'arrow_leftup': lambda: rotate(_pointer(), 225),
    'arrow_rightup': lambda: rotate(_pointer(), 315),
    'arrow_leftdown': lambda: rotate(_pointer(), 135),
    'arrow_rightdown': lambda: rotate(_pointer(), 45),
    'auto': lambda: union(arc(12, 12, 7, SW, 300, 600), polyline([(15.5, 3.2), (18.2, 6.2), (14.6, 7.6)], SW),
                          circle(12, 12, 2.2)),
    'zoom_add': lambda: union(_magnifier(10, 10, 6.2), _plus(10, 10, 3.0, SW * 0.9)),
    'zoom_sub': lambda: union(_magnifier(10, 10, 6.2), _minus(10, 10, 3.0, SW * 0.9)),
    'focus_add': lambda: union(_focus(10, 12, 5.2), _plus(19.5, 5, 2.8)),
    'focus_sub': lambda: union(_focus(10, 12, 5.2), _minus(19.5, 5, 2.8)),
    'iris_add': lambda: union(_aperture(10, 12, 6.2), _plus(19.5, 5, 2.8)),
    'iris_sub': lambda: union(_aperture(10, 12, 6.2), _minus(19.5, 5, 2.8)),
    'zoom': lambda: _magnifier(10.5, 10.5, 6.2),
    'focus': lambda: _focus(),
    'iris': lambda: _aperture(),
    'preset_call': lambda: union(_star(10.5, 12, 7.5), _triangle('right', 19.5, 12, 2.6)),
    'preset_set': lambda: union(_star(10.5, 12.5, 7.5), _plus(19.5, 4.5, 2.8)),
    'power': lambda: _power(),
    'power_off': lambda: union(_power(), segment(4, 20, 20, 4, SW)),
    'addr_set': lambda: union(rrect_outline(4, 11, 20, 20, 1.8, SW), segment(12, 3, 12, 14, SW),
                              polyline([(8.5, 10.5), (12, 14), (15.5, 10.5)], SW)),
    'addr_get': lambda: union(rrect_outline(4, 11, 20, 20, 1.8, SW), segment(12, 15, 12, 4, SW),
                              polyline([(8.5, 7.5), (12, 4), (15.5, 7.5)], SW)),
    'route': lambda: union(polyline([(4, 18), (9, 8), (15, 15), (20, 6)], SW), circle(4, 18, 2.2),
                           circle(9, 8, 2.2), circle(15, 15, 2.2), circle(20, 6, 2.2)),
    'cruise': lambda: union(_loop_arrows(12, 12, 7.0), circle(12, 12, 2.0)),
    # matrix
    'backspace': lambda: union(polyline([(8, 5), (20, 5), (20, 19), (8, 19), (2.5, 12), (8, 5)], SW),
                               segment(10.5, 9, 15.5, 15, SW), segment(15.5, 9, 10.5, 15, SW)),
    'enter': lambda: union(polyline([(19, 5), (19, 14), (6, 14)], SW), polyline([(10, 10), (6, 14), (10, 18)], SW)),
    'play': lambda: _triangle('right', 12.5, 12, 6.5),
    'group': lambda: union(rrect_outline(3, 3, 11, 11, 1.2, SW), rrect_outline(13, 3, 21, 11, 1.2, SW),
                           rrect_outline(3, 13, 11, 21, 1.2, SW), rrect_outline(13, 13, 21, 21, 1.2, SW)),
    'pause': lambda: union(segment(9, 6, 9, 18, SW * 1.6), segment(15, 6, 15, 18, SW * 1.6)),
    'salvo': lambda: union(rrect_outline(3, 9, 15, 21, 1.4, SW), polyline([(7, 6), (18, 6), (18, 17)], SW),
                           polyline([(11, 3), (21, 3), (21, 13)], SW * 0.8)),
    'rewind': lambda: union(_triangle('left', 8.5, 12, 5.0), _triangle('left', 16.5, 12, 5.0)),
    'forward': lambda: union(_triangle('right', 7.5, 12, 5.0), _triangle('right', 15.5, 12, 5.0)),
    'bell': lambda: _bell(12, 11.5, 0.95),
    'bell_off': lambda: union(_bell(12, 11.5, 0.95), segment(3.5, 3.5, 20.5, 20.5, SW)),
    'switch_on': lambda: _toggle(True),
    'switch_off': lambda: _toggle(False),
    'history': lambda: union(arc(12.5, 12, 8, SW, 200, 500), polyline([(2.6, 8.2), (4.6, 12.6), (8.6, 10.2)], SW),
                             polyline([(12.5, 7.5), (12.5, 12), (15.5, 14)], SW)),
    'previous': lambda: union(_chevron('left', 13.5, 12, 6.0), segment(7, 6, 7, 18, SW * 1.2)),
    'clock': lambda: union(ring(12, 12, 8, SW), polyline([(12, 7), (12, 12), (15.5, 14)], SW)),
    'menu_on': lambda: union(segment(4, 7, 14, 7, SW), segment(4, 12, 14, 12, SW), segment(4, 17, 14, 17, SW),
                             polyline([(15.5, 12), (18, 15), (22, 8)], SW)),
    'menu_off': lambda: union(segment(4, 7, 14, 7, SW), segment(4, 12, 14, 12, SW), segment(4, 17, 14, 17, SW),
                              segment(16, 9, 21, 15, SW), segment(21, 9, 16, 15, SW)),
    'menu_exit': lambda: union(polyline([(13, 4), (5, 4), (5, 20), (13, 20)], SW), segment(9, 12, 20, 12, SW),
                               polyline([(16.5, 8.5), (20, 12), (16.5, 15.5)], SW)),
    'chevron_up': lambda: _chevron('up', 12, 13, 6.0),
    'chevron_down': lambda: _chevron('down', 12, 11, 6.0),
    'chevron_left': lambda: _chevron('left', 13, 12, 6.0),
    'chevron_right': lambda: _chevron('right', 11, 12, 6.0),
    'page_up': lambda: union(_chevron('up', 12, 10, 5.5), _chevron('up', 12, 16, 5.5)),
    'page_down': lambda: union(_chevron('down', 12, 8, 5.5), _chevron('down', 12, 14, 5.5)),
    'page_left2': lambda: union(_chevron('left', 10, 12, 5.5), _chevron('left', 16, 12, 5.5)),
    'page_right2': lambda: union(_chevron('right', 8, 12, 5.5), _chevron('right', 14, 12, 5.5)),
    # e-map and TV wall
    'pencil': lambda: union(polyline([(5, 19), (5.8, 15), (16, 4.8), (19.2, 8), (9, 18.2), (5, 19)], SW),
                            segment(13.8, 7, 17, 10.2, SW * 0.8)),
    'sensor': lambda: union(circle(12, 12, 2.6), arc(12, 12, 6, SW, 200, 340), arc(12, 12, 6, SW, 20, 160),
                            arc(12, 12, 9.5, SW * 0.9, 215, 325), arc(12, 12, 9.5, SW * 0.9, 35, 145)),
    'bolt': lambda: polyline([(14, 2.5), (6.5, 13.5), (12, 13.5), (10, 21.5), (17.5, 10.5), (12, 10.5), (14, 2.5)],
                             SW, closed=True),
    'star': lambda: _star(12, 12.5, 8.5),
    'stop': lambda: rrect(6.5, 6.5, 17.5, 17.5, 1.6),
    'loop_stop': lambda: union(_loop_arrows(12, 12, 7.5), rrect(9.3, 9.3, 14.7, 14.7, 0.8)),
    'gear': lambda: _gear(),
    'move': lambda: union(_triangle('up', 12, 5.2, 2.6), _triangle('down', 12, 18.8, 2.6),
                          _triangle('left', 5.2, 12, 2.6), _triangle('right', 18.8, 12, 2.6), circle(12, 12, 2.2)),
    'window': lambda: union(rrect_outline(3, 5, 17, 17, 1.4, SW), polyline([(12, 3), (21, 3), (21, 12)], SW),
                            segment(21, 3, 14, 10, SW)),
    # side tabs
    'tree': lambda: union(rrect_outline(3, 3, 9, 8, 1, SW), rrect_outline(11, 10, 17, 15, 1, SW),
                          rrect_outline(11, 17, 17, 22, 1, SW), polyline([(6, 8), (6, 19.5), (11, 19.5)], SW * 0.8),
                          segment(6, 12.5, 11, 12.5, SW * 0.8)),
    'thumbnails': lambda: union(rrect_outline(3, 4, 11, 11, 1.2, SW), rrect_outline(13, 4, 21, 11, 1.2, SW),
                                rrect_outline(3, 13, 11, 20, 1.2, SW), rrect_outline(13, 13, 21, 20, 1.2, SW)),
    'gauge': lambda: union(arc(12, 15, 8, SW, 180, 360), segment(12, 15, 16.5, 9.5, SW), circle(12, 15, 1.8)),
    'folder': lambda: polyline([(3, 19), (3, 5), (9, 5), (11, 7.5), (21, 7.5), (21, 19), (3, 19)], SW, closed=True),
    'check': lambda: polyline([(5, 12.5), (10, 17.5), (19.5, 7)], SW * 1.3),
    'cross': lambda: union(segment(6.5, 6.5, 17.5, 17.5, SW * 1.2), segment(17.5, 6.5, 6.5, 17.5, SW * 1.2)),
    'exit': lambda: union(polyline([(13, 4), (5, 4), (5, 20), (13, 20)], SW), segment(9, 12, 20, 12, SW),
                          polyline([(16.5, 8.5), (20, 12), (16.5, 15.5)], SW)),
    'lock': lambda: union(rrect_outline(5, 11, 19, 21, 2, SW), arc(12, 10.5, 4.5, SW, 180, 360),
                          segment(7.5, 10.5, 7.5, 11, SW), segment(16.5, 10.5, 16.5, 11, SW), circle(12, 16, 1.5)),
    'camera_sel': lambda: union(rrect(4, 6, 20, 18, 3)),
}

for _d in range(10):
    ICONS['digit%d' % _d] = (lambda d=_d: _digit(d))
    ICONS['menudigit%d' % _d] = (lambda d=_d: union(_text(str(d), cy=11, height=9.0), segment(7, 19.5, 17, 19.5, SW)))
for _r in range(1, 5):
    ICONS['relay%d' % _r] = (lambda r=_r: union(_text(str(r), cy=12, height=9.0, weight=1.2), circle(19.5, 4.5, 1.8)))


def icon(name):
    return ICONS[name]()
