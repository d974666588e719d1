"""Every picture of the default skin, drawn from the layout and the icons."""

import math

from . import encode, font, icons, layout
from .raster import Canvas, Mask, mix
from .sdf import circle, polyline, rrect, rrect_outline, ring, segment, union
from .theme import (ACCENT, ACCENT_DEEP, ACCENT_GLOW, ALERT, BG0, BG1, BG2, BG3, CELL_STRIP, DIM, ICON, LINE,
                    MAGENTA, MUTED, OK, RED_KEY, TAB_MASK, TEXT, WARN, WHITE)

SCALE = 2  # scaled pictures are drawn at twice their design size

_mask_cache = {}


def icon_mask(name, w, h, size, cx=None, cy=None):
    """The coverage of an icon of size x size pixels centred at (cx, cy)."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    key = (name, w, h, round(size, 3), round(cx, 3), round(cy, 3))
    if key not in _mask_cache:
        scale = size / 24.0
        _mask_cache[key] = Mask.from_sdf(w, h, icons.icon(name), scale, cx - size / 2, cy - size / 2,
                                         (-3, -3, 27, 27))
    return _mask_cache[key]


def shape_mask(w, h, f):
    return Mask.from_sdf(w, h, f)


# ---------------------------------------------------------------- keys

KEY_LOOKS = {
    'normal': {'body': BG2, 'border': LINE, 'icon': ICON},
    'hover': {'body': BG3, 'border': mix(LINE, ACCENT, 0.45), 'icon': TEXT},
    'push': {'body': ACCENT_DEEP, 'border': ACCENT, 'icon': ACCENT_GLOW},
    'dis': {'body': mix(BG1, BG2, 0.45), 'border': mix(BG1, LINE, 0.5), 'icon': DIM},
    'on': {'body': mix(ACCENT_DEEP, BG2, 0.2), 'border': ACCENT, 'icon': ACCENT_GLOW},
    'alert': {'body': (84, 30, 34), 'border': ALERT, 'icon': (255, 190, 190)},
}


def key(w, h, icon_name, look, bg, icon_ratio=0.62, radius=None, icon_colour=None):
    """A rounded key of w x h pixels on the background colour bg."""
    style = KEY_LOOKS[look]
    c = Canvas(w, h, bg)
    r = radius if radius is not None else min(w, h) * 0.2
    border = max(1.0, min(w, h) / 30.0)
    c.composite(shape_mask(w, h, rrect(0.5, 0.5, w - 0.5, h - 0.5, r)), style['border'])
    c.composite(shape_mask(w, h, rrect(0.5 + border, 0.5 + border, w - 0.5 - border, h - 0.5 - border,
                                       max(0.0, r - border))), style['body'])
    if look in ('normal', 'hover'):
        # a faint highlight along the top edge
        c.composite(shape_mask(w, h, segment(r, 0.5 + border * 1.5, w - r, 0.5 + border * 1.5, border * 0.8)),
                    mix(style['body'], WHITE, 0.08))
    if icon_name:
        size = min(w, h) * icon_ratio
        c.composite(icon_mask(icon_name, w, h, size), icon_colour or style['icon'])
    return c


def design_size(rect):
    return rect[2] * SCALE, rect[3] * SCALE


# ---------------------------------------------------------------- pictures

def bitmap(canvas):
    return encode.bmp(canvas.rgb_rows())


class Skin:
    """Collects the files: name -> bytes."""

    def __init__(self):
        self.files = {}

    def add(self, name, data):
        lower = {n.lower(): n for n in self.files}
        if name.lower() in lower and lower[name.lower()] != name:
            raise ValueError('%s clashes with %s' % (name, lower[name.lower()]))
        self.files[name] = data

    def add_bitmap(self, name, canvas):
        self.add(name, bitmap(canvas))

    def add_key_set(self, names, w, h, icon_name, bg, looks=('normal', 'push', 'dis'), **kwargs):
        """One picture per look, names in the same order."""
        for name, look in zip(names, looks):
            self.add(name, _key_bitmap(w, h, icon_name, look, bg, tuple(sorted(kwargs.items()))))


_key_cache = {}


def _key_bitmap(w, h, icon_name, look, bg, options):
    args = (w, h, icon_name, look, bg, options)
    if args not in _key_cache:
        _key_cache[args] = bitmap(key(w, h, icon_name, look, bg, **dict(options)))
    return _key_cache[args]


def four_state(base, ext='.BMP', language=''):
    """base.BMP, base_push.BMP, base_dis.BMP with an optional language part."""
    return [base + language + ext, base + language + '_push' + ext, base + language + '_dis' + ext]


# ---------------------------------------------------------------- main window

TOOLBAR = [
    # (skin key, bitmap base, icon, language variants)
    ('alarminfo', 'alarm', 'log', ('_en', '_tra')),
    ('queryinfo', 'query', 'search', ('_en', '_tra')),
    ('loopview', 'loopview', 'patrol', ('_en', '_tra')),
    ('emap', 'emap', 'map', ('_en', '_tra')),
    ('status', 'status', 'status', ('_en',)),
    ('mode_1', 'mode1', 'mode1', ()),
    ('mode_4', 'mode4', 'mode4', ()),
    ('mode_6', 'mode6', 'mode6', ()),
    ('mode_8', 'mode8', 'mode8', ()),
    ('mode_9', 'mode9', 'mode9', ()),
    ('mode_16', 'mode16', 'mode16', ()),
    ('morewnd', 'morewnd', 'morewnd', ()),
    ('mode_full', 'modefull', 'full', ()),
    ('dislink', 'dislink', 'dislink', ()),
    ('capbmp', 'capbmp', 'capture', ()),
    ('localrecv', 'localrecv', 'record_local', ()),
    ('remoterecv', 'remoterecv', 'record_remote', ()),
    ('audioplay', 'audio', 'speaker', ()),
    ('talkplay', 'talk', 'mic', ()),
    ('mp3talk', 'mp3talk', 'mp3talk', ()),
    ('cleanalarm', 'cleanalarm', 'bell_clear', ()),
    ('pageleft', 'page_left', 'page_left', ()),
    ('pageright', 'page_right', 'page_right', ()),
    ('close', 'close', 'close', ()),
    ('menu', 'menu', 'menu', ()),
    ('login', 'login', 'user', ()),
    ('minimize', 'minimize', 'minimize', ()),
    ('maxmize', 'maxmize', 'maximize', ()),
]


def toolbar(skin):
    for skin_key, base, icon_name, languages in TOOLBAR:
        w, h = design_size(layout.BUTTONINFO[skin_key])
        tile = skin_key in layout.HEADER_TILES
        ratio = 0.5 if tile else (0.7 if skin_key in ('close', 'menu', 'login', 'minimize', 'maxmize') else 0.64)
        for language in ('',) + languages:
            skin.add_key_set(four_state(base, '.BMP', language), w, h, icon_name, BG1, icon_ratio=ratio)
    w, h = design_size(layout.BUTTONINFO['alarmthreshold'])
    skin.add_key_set(['alarmthreshold.BMP', 'alarmthreshold_push.BMP'], w, h, 'unit', BG1, icon_ratio=0.64)
    # The TV-wall keys: plain files end in .bmp, the language ones in .BMP.
    for base, icon_name in (('TvWall', 'tvwall'), ('OnView', 'live')):
        w, h = design_size(layout.BUTTONINFO['tvwall'])
        skin.add_key_set(four_state(base, '.bmp'), w, h, icon_name, BG1, icon_ratio=0.5)
        for language in ('_en', '_tra'):
            skin.add_key_set(four_state(base, '.BMP', language), w, h, icon_name, BG1, icon_ratio=0.5)
    # Keys whose language part comes last ("previous_push_en.BMP"), and the
    # history key with its language variants.
    w, h = design_size(layout.BUTTONINFO['pageleft'])
    for language in ('', '_en'):
        skin.add_key_set(['previous%s.BMP' % language, 'previous_push%s.BMP' % language,
                          'previous_dis%s.BMP' % language], w, h, 'previous', BG1, icon_ratio=0.64)
    for language in ('', '_en', '_tra'):
        skin.add_key_set(four_state('history', '.BMP', language), w, h, 'history', BG1, icon_ratio=0.64)
    # The assistant screens' e-map key puts "_assist" last.
    w, h = design_size(layout.BUTTONINFO['emap_assist'])
    for language in ('', '_en'):
        names = ['emap%s_assist.BMP' % language, 'emap%s_push_assist.BMP' % language,
                 'emap%s_dis_assist.BMP' % language]
        skin.add_key_set(names, w, h, 'map', BG1, icon_ratio=0.64)


def background(skin):
    """The main window's background, stretched to the screen: drawn for
    1920 x 1080 in design proportions."""
    W, H = 1920, 1080
    sx, sy = W / 1024.0, H / 768.0
    c = Canvas(W, H, BG0)
    header = int(round(90 * sy))
    c.fill_rect(0, 0, W, header, BG1)
    c.fill_rect(0, header, W, header + max(1, int(sy)), LINE)
    c.fill_rect(0, 0, W, max(2, int(2 * sy)), mix(BG1, ACCENT, 0.55))
    side = int(round(238 * sx))
    c.fill_rect(side, header, side + max(1, int(sx)), H, LINE)
    band_top, band_bottom = int(round(655 * sy)), int(round(695 * sy))
    c.fill_rect(side + 2, band_top, W, band_bottom, BG1)
    c.fill_rect(side + 2, band_top, W, band_top + 1, LINE)
    c.fill_rect(side + 2, band_bottom, W, band_bottom + 1, LINE)
    # a soft glow behind the logo
    c.draw(lambda u, v: math.hypot((u - 42 * sx) / (150 * sx), (v - 42 * sy) / (70 * sy)) - 0.5,
           mix(BG1, ACCENT, 0.18), alpha=0.5, bbox=(0, 0, 260 * sx, header))
    skin.add_bitmap('background.bmp', c)

    aw, ah = 1920, 68
    strip = Canvas(aw, ah, BG1)
    strip.fill_rect(0, 0, aw, 1, LINE)
    strip.fill_rect(0, 1, aw, 3, mix(BG1, ACCENT, 0.35))
    skin.add_bitmap('backgroundassist.bmp', strip)


def logo_mark(c, cx, cy, r, colour=ACCENT, warm=WARN):
    """The emblem: a ring with a tail (a Q) holding a warm dot."""
    c.draw(union(ring(cx, cy, r * 0.78, r * 0.2), segment(cx + r * 0.45, cy + r * 0.45, cx + r * 0.95, cy + r * 0.95,
                                                             r * 0.2)), colour)
    c.draw(circle(cx, cy, r * 0.26), warm)
    c.draw(ring(cx, cy, r * 0.26 + r * 0.09, r * 0.05), mix(warm, BG1, 0.5))


def wordmark(c, text, x, y, height, colour, weight=1.0, tracking=2.4):
    c.draw(font.text_sdf(text, x, y, height, weight, tracking), colour,
           bbox=font.text_bbox(text, x, y, height, weight, tracking))


def header_pictures(skin):
    w, h = design_size(layout.VIDEO_WND['logopos'])
    logo = Canvas(w, h, BG1)
    logo.composite(shape_mask(w, h, rrect(2, 2, w - 2, h - 2, w * 0.24)), BG2)
    logo.composite(shape_mask(w, h, rrect_outline(2, 2, w - 2, h - 2, w * 0.24, 2)), LINE)
    logo_mark(logo, w / 2 - 2, h / 2 - 2, w * 0.34)
    skin.add_bitmap('logo.bmp', logo)

    w, h = design_size(layout.VIDEO_WND['titlepos'])
    title = Canvas(w, h, BG1)
    wordmark(title, 'QUORVANE', 4, h * 0.12, h * 0.42, TEXT, weight=1.05, tracking=2.2)
    wordmark(title, 'THERMAL SCREENING', 5, h * 0.7, h * 0.17, MUTED, weight=1.0, tracking=2.4)
    skin.add_bitmap('title.bmp', title)


def side_tabs(skin):
    tw, th = layout.VIDEO_WND['tabpos'][2] // 2 - 4, layout.VIDEO_WND['tabpos'][3]
    w, h = tw * SCALE, th * SCALE
    for base, icon_name, selected in (('tabdevlist', 'tree', 'press'), ('tabthumbnail', 'thumbnails', 'sel'),
                                      ('tabptzctrl', 'move', 'sel')):
        for language in ([''] if base == 'tabptzctrl' else ['', '_en']):
            normal = Canvas(w, h, BG1)
            normal.composite(shape_mask(w, h, rrect(2, 2, w - 2, h - 2, 10)), BG2)
            normal.composite(icon_mask(icon_name, w, h, h * 0.56), MUTED)
            skin.add_bitmap('%s%s_normal.bmp' % (base, language), normal)
            sel = Canvas(w, h, BG1)
            sel.composite(shape_mask(w, h, rrect(2, 2, w - 2, h - 2, 10)), BG3)
            sel.composite(shape_mask(w, h, rrect(w * 0.3, h - 7, w * 0.7, h - 3, 2)), ACCENT)
            sel.composite(icon_mask(icon_name, w, h, h * 0.56, cy=h / 2 - 2), TEXT)
            skin.add_bitmap('%s%s_%s.bmp' % (base, language, selected), sel)
    # The image list of the side tab: 16 x 16 pictures on the mask colour.
    strip = Canvas(48, 16, TAB_MASK)
    for i, icon_name in enumerate(('tree', 'thumbnails', 'move')):
        strip.composite(icon_mask(icon_name, 48, 16, 15, cx=8 + 16 * i, cy=8), TEXT)
    skin.add_bitmap('tab.bmp', strip)


def panel_backgrounds(skin):
    tw, th = layout.VIDEO_WND['treepos'][2:]
    w, h = tw * SCALE, th * SCALE

    def tree(accent):
        c = Canvas(w, h, BG0)
        c.vgradient(mix(BG0, BG1, 0.55), BG0)
        c.fill_rect(0, 0, w, 2, mix(BG0, accent, 0.5))
        return c
    skin.add_bitmap('treeback.bmp', tree(ACCENT))
    skin.add_bitmap('treeback_emap.bmp', tree(OK))
    thumbs = Canvas(w, h, BG0)
    thumbs.fill_rect(0, 0, w, 2, mix(BG0, ACCENT, 0.5))
    skin.add_bitmap('thumbnailback.bmp', thumbs)
    tile = Canvas(32, 32, BG0)
    tile.draw(circle(16, 16, 0.9), LINE)
    skin.add_bitmap('thumbnaillistback.bmp', tile)

    bw, bh = (tw - 8) * SCALE, layout.VIDEO_WND['thumbnailbutton'][3] * SCALE
    for language in ('', '_en'):
        for suffix, look in (('', 'normal'), ('_push', 'push')):
            c = key(bw, bh, None, look, BG0, radius=bh * 0.25)
            c.composite(icon_mask('folder', bw, bh, bh * 0.6, cx=bh * 0.75), KEY_LOOKS[look]['icon'])
            c.composite(shape_mask(bw, bh, segment(bh * 1.5, bh / 2, bw - bh * 0.6, bh / 2, 2)),
                        mix(KEY_LOOKS[look]['body'], KEY_LOOKS[look]['icon'], 0.25))
            skin.add_bitmap('thbnopenexp%s%s.bmp' % (language, suffix), c)


def cell_icons(skin):
    """The small pictures of the preview cells' label strip, at their own size."""
    s = 12
    bg = CELL_STRIP
    off, on = mix(CELL_STRIP, WHITE, 0.55), WHITE

    def one(icon_name, colour, dot=None):
        c = Canvas(s, s, bg)
        c.composite(icon_mask(icon_name, s, s, s), colour)
        if dot:
            c.draw(circle(s - 2.5, s - 2.5, 2.3), dot)
        return c
    skin.add_bitmap('alarm_off.bmp', one('bell', off))
    skin.add_bitmap('alarm_on.bmp', one('bell', (255, 120, 110)))
    skin.add_bitmap('audioen_off.bmp', one('speaker', off))
    skin.add_bitmap('audioen_on.bmp', one('speaker', (140, 240, 255)))
    skin.add_bitmap('audioen_disable.bmp', one('speaker', mix(CELL_STRIP, WHITE, 0.22)))
    skin.add_bitmap('mic.BMP', one('mic', off))
    skin.add_bitmap('mic_on.BMP', one('mic', (140, 240, 255)))
    skin.add_bitmap('mic_db_on.BMP', one('mic', (140, 240, 255), dot=OK))
    skin.add_bitmap('serverrecord_off.bmp', one('record_remote', off))
    skin.add_bitmap('serverrecord_on.bmp', one('record_remote', (255, 120, 110)))
    skin.add_bitmap('record_off.BMP', one('record_local', off))
    skin.add_bitmap('record_on.BMP', one('record_local', (255, 96, 96)))
    for name, colour in (('camerasel.bmp', off), ('camerasel_on.bmp', ACCENT_GLOW)):
        c = Canvas(s, s, bg)
        c.draw(ring(s / 2, s / 2, 3.6, 1.4), colour)
        if 'on' in name:
            c.draw(circle(s / 2, s / 2, 1.8), colour)
        skin.add_bitmap(name, c)


# ---------------------------------------------------------------- login

def login_pictures(skin):
    W, H = layout.LOGIN_SIZE
    L = layout.LOGIN
    for mode, accent, icon_name in (('login', ACCENT, 'user'), ('logout', WARN, 'exit'), ('lock', ACCENT, 'lock')):
        c = Canvas(W, H, BG1)
        c.vgradient(BG2, BG1, 0, int(H / 1.4))
        c.fill_rect(0, 0, W, 3, accent)
        c.draw(rrect_outline(0.5, 0.5, W - 0.5, H - 0.5, 0, 1), LINE)
        logo_mark(c, 40, 46, 20, accent)
        wordmark(c, 'QUORVANE', 72, 34, 16, TEXT, weight=1.05, tracking=2.2)
        wordmark(c, 'THERMAL SCREENING', 73, 58, 7, MUTED, weight=1.0, tracking=2.4)
        c.draw(segment(24, 96, W - 24, 96, 1), LINE)
        im = icon_mask(icon_name, W, H, 22, cx=W - 44, cy=46)
        c.composite(im, mix(accent, WHITE, 0.2))
        if mode != 'lock':
            prefix = 'IN_' if mode == 'login' else 'OUT_'
            for field in ('edit_user', 'edit_password'):
                x, y, w, h = L[prefix + field]
                c.draw(rrect(x - 4, y - 3, x + w + 4, y + h + 3, 5), BG0)
                c.draw(rrect_outline(x - 4, y - 3, x + w + 4, y + h + 3, 5, 1), LINE)
        else:
            c.draw(rrect(W / 2 - 120, 130, W / 2 + 120, 200, 8), BG0)
            c.composite(icon_mask('lock', W, H, 40, cx=W / 2, cy=165), mix(accent, WHITE, 0.15))
        skin.add_bitmap('%s_background.bmp' % mode, c)
        if mode == 'lock':
            continue
        bw, bh = L['IN_btn_login'][2] * SCALE, L['IN_btn_login'][3] * SCALE
        for name, icon_name2, primary in (('ok', 'check', True), ('cancel', 'cross', False)):
            for state in ('in', 'out'):
                b = Canvas(bw, bh, MAGENTA)
                fill = accent if primary else BG3
                if state == 'in':
                    fill = mix(fill, WHITE, 0.18)
                b.composite(shape_mask(bw, bh, rrect(1, 1, bw - 1, bh - 1, bh / 2 - 1)), fill)
                if not primary:
                    b.composite(shape_mask(bw, bh, rrect_outline(2, 2, bw - 2, bh - 2, bh / 2 - 2, 2)),
                                mix(LINE, WHITE, 0.2 if state == 'in' else 0))
                b.composite(icon_mask(icon_name2, bw, bh, bh * 0.6), BG0 if primary else TEXT)
                skin.add_bitmap('%s_%s_%s.bmp' % (mode, name, state), b)
    for name, colour in (('LedOn.ico', OK), ('LedOff.ico', (92, 106, 124))):
        rows = []
        m_body = Mask.from_sdf(16, 16, circle(8, 8, 6.2))
        m_ring = Mask.from_sdf(16, 16, ring(8, 8, 6.2, 1.2))
        for y in range(16):
            row = []
            for x in range(16):
                a = m_body.data[y * 16 + x]
                rim = m_ring.data[y * 16 + x]
                hl = max(0.0, 1.0 - math.hypot(x + 0.5 - 6.2, y + 0.5 - 6.0) / 3.5) * 0.5
                col = mix(mix(colour, WHITE, hl), mix(colour, BG0, 0.4), rim)
                row.append((int(col[0]), int(col[1]), int(col[2]), int(round(a * 255))))
            rows.append(row)
        skin.add(name, encode.ico(rows))


# ---------------------------------------------------------------- PTZ panel

PTZ_KEYS = [
    ('ptz_left', 'ptzleft', 'arrow_left'), ('ptz_right', 'ptzright', 'arrow_right'), ('ptz_up', 'ptzup', 'arrow_up'),
    ('ptz_down', 'ptzdown', 'arrow_down'), ('ptz_leftup', 'ptzleftup', 'arrow_leftup'),
    ('ptz_leftdown', 'ptzleftdown', 'arrow_leftdown'), ('ptz_rightup', 'ptzrightup', 'arrow_rightup'),
    ('ptz_rightdown', 'ptzrightdown', 'arrow_rightdown'), ('ptz_auto', 'ptzauto', 'auto'),
    ('ptz_iris_add', 'ptzirisadd', 'iris_add'), ('ptz_iris_sub', 'ptzirissub', 'iris_sub'),
    ('ptz_focus_add', 'ptzfocusadd', 'focus_add'), ('ptz_focus_sub', 'ptzfocussub', 'focus_sub'),
    ('ptz_zoom_add', 'ptzzoomadd', 'zoom_add'), ('ptz_zoom_sub', 'ptzzoomsub', 'zoom_sub'),
    ('ptz_call', 'ptzcall', 'preset_call'), ('ptz_preset', 'ptzpreset', 'preset_set'),
    ('ptz_devopen', 'ptzdevopen', 'power'), ('ptz_devclose', 'ptzdevclose', 'power_off'),
    ('ptz_setaddr', 'setaddr', 'addr_set'), ('ptz_getaddr', 'getaddr', 'addr_get'),
]


def card(c, x0, y0, x1, y1, sx, sy, fill=BG2):
    c.draw(rrect(x0 * sx, y0 * sy, x1 * sx, y1 * sy, 8 * sx), fill)
    c.draw(rrect_outline(x0 * sx, y0 * sy, x1 * sx, y1 * sy, 8 * sx, 1.4), LINE)


def ptz_face(compact):
    tw, th = layout.VIDEO_WND['treepos'][2:]
    sx = sy = SCALE
    c = Canvas(tw * sx, th * sy, BG1)
    P = layout.PTZ
    d = '_d' if compact else ''
    cards = [(12, 8, 216, 160 if compact else 288), (12, 160 if compact else 292, 216, 262 if compact else 466),
             (12, 564, 216, 628)]
    if not compact:
        cards.append((12, 466, 216, 562))
    for x0, y0, x1, y1 in cards:
        card(c, x0, y0 + 3, x1, y1 - 3, sx, sy)
    # the card title: the move sign and "PTZ"
    c.composite(icon_mask('move', c.w, c.h, 16 * sx, cx=28 * sx, cy=22 * sy), ACCENT)
    wordmark(c, 'PTZ', 40 * sx, 17 * sy, 10 * sy, MUTED, weight=1.1, tracking=2.0)
    # the lens rows: the lens icon between its minus and plus keys
    for sub, add, icon_name in (('ptz_zoom_sub', 'ptz_zoom_add', 'zoom'), ('ptz_focus_sub', 'ptz_focus_add', 'focus'),
                                ('ptz_iris_sub', 'ptz_iris_add', 'iris')):
        x0, y0, w0, h0 = P[sub + d]
        x1 = P[add + d][0]
        cy = (y0 + h0 / 2) * sy
        mid = (x0 + w0 + x1) / 2 * sx
        c.draw(segment((x0 + w0 + 6) * sx, cy, mid - 16 * sx, cy, 1.6), LINE)
        c.draw(segment(mid + 16 * sx, cy, (x1 - 6) * sx, cy, 1.6), LINE)
        if compact:
            c.draw(segment((x0 + w0 + 2) * sx, cy, (x1 - 2) * sx, cy, 1.6), LINE)
        else:
            c.composite(icon_mask(icon_name, c.w, c.h, 18 * sx, cx=mid, cy=cy), MUTED)
    # the speed row: a gauge before the bar
    x, y, w, h = P['ptz_speed' + d]
    cy = (y + h / 2) * sy
    c.composite(icon_mask('gauge', c.w, c.h, 14 * sx, cx=(x - 9) * sx, cy=cy), MUTED)
    # the cruise, output, input and relay rows get hairlines between them
    if not compact:
        for y in (422, 500, 541):
            c.draw(segment(24 * sx, y * sy, 204 * sx, y * sy, 1.2), mix(LINE, BG2, 0.4))
        for i in range(8):
            # sockets under the lamps and the local relay keys
            lx, ly = P['relayin%d' % (i + 1)][0], P['relayin%d' % (i + 1)][1]
            c.draw(rrect((lx - 1) * sx, (ly - 1) * sy, (lx + 19) * sx, (ly + 33) * sy, 3 * sx), mix(BG2, BG0, 0.35))
    return c


def ptz(skin):
    face, compact = bitmap(ptz_face(False)), bitmap(ptz_face(True))
    for suffix in ('', '_en', '_tra'):
        skin.add('ptzctrlface%s.bmp' % suffix, face)
        skin.add('ptzctrlface_d%s.bmp' % suffix, compact)
    for skin_key, base, icon_name in PTZ_KEYS:
        w, h = design_size(layout.PTZ[skin_key])
        ratio = 0.66 if w == h else 0.7
        skin.add_key_set(four_state(base), w, h, icon_name, BG2, icon_ratio=ratio)
    w, h = design_size(layout.PTZ['ptz_cyclestart'])
    skin.add_key_set(['ptz_setting_call_on.BMP', 'ptz_setting_call.BMP', 'ptz_setting_call_dis.BMP'], w, h, 'route',
                     BG2, icon_ratio=0.68)
    skin.add_key_set(['ptz_loop_call_on.BMP', 'ptz_loop_call_push.BMP', 'ptz_loop_call_dis.BMP'], w, h, 'cruise',
                     BG2, icon_ratio=0.68)
    # the speed bar: a groove and its fill
    w, h = design_size(layout.PTZ['ptz_speed'])
    track = Canvas(w, h, BG2)
    track.draw(rrect(1, h * 0.25, w - 1, h * 0.75, h * 0.25), BG0)
    track.draw(rrect_outline(1, h * 0.25, w - 1, h * 0.75, h * 0.25, 1.2), LINE)
    for i in range(1, 10):
        track.draw(segment(w * i / 10, h * 0.82, w * i / 10, h - 1, 1.2), LINE)
    skin.add_bitmap('ptzspeed_line.BMP', track)
    fill = Canvas(w, h, BG2)
    fill.draw(rrect(1, h * 0.25, w - 1, h * 0.75, h * 0.25), ACCENT)
    fill.draw(segment(h * 0.3, h * 0.4, w - h * 0.3, h * 0.4, 1.2), ACCENT_GLOW, alpha=0.6)
    for i in range(1, 10):
        fill.draw(segment(w * i / 10, h * 0.82, w * i / 10, h - 1, 1.2), LINE)
    skin.add_bitmap('ptzspeed_blue.BMP', fill)
    # alarm outputs 1-4: off, on (the _push file) and disabled
    w, h = design_size(layout.PTZ['relay1'])
    for r in range(1, 5):
        skin.add_key_set(['relay%d.bmp' % r, 'relay%d_push.bmp' % r, 'relay%d_dis.BMP' % r], w, h, 'relay%d' % r, BG2,
                         looks=('normal', 'alert', 'dis'), icon_ratio=0.8)
    # alarm-input lamps (scaled) and local relay keys (own size)
    w, h = design_size(layout.PTZ['relayin1'])
    lamp_bg = mix(BG2, BG0, 0.35)
    for name, colour, glow in (('localrelay.BMP', (58, 72, 90), None), ('localrelay_on.BMP', ALERT, (255, 150, 150)),
                               ('localrelay_dis.BMP', (40, 50, 62), None)):
        c = Canvas(w, h, lamp_bg)
        c.draw(circle(w / 2, h / 2, h * 0.36), colour)
        if glow:
            c.draw(circle(w / 2 - h * 0.1, h / 2 - h * 0.1, h * 0.13), glow)
        c.draw(ring(w / 2, h / 2, h * 0.36, 1.2), mix(colour, BG0, 0.3))
        skin.add_bitmap(name, c)
    w, h = layout.PTZ['localrelay1'][2:]
    for name, colour, knob in (('localout.BMP', (52, 66, 84), 0.3), ('localout_on.BMP', OK, 0.7),
                               ('localout_dis.BMP', (38, 48, 60), 0.3)):
        c = Canvas(w, h, lamp_bg)
        c.draw(rrect(1, 2.5, w - 1, h - 2.5, (h - 5) / 2), colour)
        c.draw(circle(1 + (w - 2) * knob, h / 2, (h - 7) / 2), mix(WHITE, colour, 0.25))
        skin.add_bitmap(name, c)


# ---------------------------------------------------------------- matrix panel

MTX_KEYS = [('mtx_prev', 'mtxprev', 'chevron_left'), ('mtx_next', 'mtxnext', 'chevron_right'),
            ('mtx_del', 'mtxdel', 'backspace'), ('mtx_enter', 'mtxenter', 'enter'), ('mtx_run', 'mtxrun', 'play'),
            ('mtx_group', 'mtxgroup', 'group'), ('mtx_hold', 'mtxhold', 'pause'), ('mtx_salvo', 'mtxsalvo', 'salvo'),
            ('mtx_backward', 'mtxbackward', 'rewind'), ('mtx_forward', 'mtxforward', 'forward'),
            ('mtx_armon', 'mtxalarmon', 'bell'), ('mtx_armoff', 'mtxalarmoff', 'bell_off'),
            ('mtx_swon', 'mtxswon', 'switch_on'), ('mtx_swoff', 'mtxswoff', 'switch_off'),
            ('mtx_time', 'mtxtime', 'clock'), ('mtxmenuon', 'mtxmenuon', 'menu_on'),
            ('mtxmenuoff', 'mtxmenuoff', 'menu_off'), ('mtxmenuup', 'mtxmenuup', 'chevron_up'),
            ('mtxmenudown', 'mtxmenudown', 'chevron_down'), ('mtxmenuleft', 'mtxmenuleft', 'chevron_left'),
            ('mtxmenuright', 'mtxmenuright', 'chevron_right'), ('mtxmenuuppage', 'mtxmenuuppage', 'page_up'),
            ('mtxmenudownpage', 'mtxmenudownpage', 'page_down'), ('mtxmenuleftpage', 'mtxmenuleftpage', 'page_left2'),
            ('mtxmenurightpage', 'mtxmenurightpage', 'page_right2'), ('mtxmenu', 'mtxmenu', 'menu_exit')]


def matrix(skin):
    tw, th = layout.VIDEO_WND['treepos'][2:]
    c = Canvas(tw * SCALE, th * SCALE, BG1)
    for x0, y0, x1, y1 in ((12, 18, 216, 130), (12, 128, 216, 332), (12, 332, 216, 444), (12, 446, 216, 626)):
        card(c, x0, y0, x1, y1, SCALE, SCALE)
    c.composite(icon_mask('tvwall', c.w, c.h, 14 * SCALE, cx=24 * SCALE, cy=10 * SCALE), ACCENT)
    wordmark(c, 'MATRIX', 36 * SCALE, 6 * SCALE, 8 * SCALE, MUTED, weight=1.1, tracking=2.0)
    skin.add_bitmap('mtxctrlface.bmp', c)
    for d in range(10):
        w, h = design_size(layout.MTX['mtx_num%d' % d])
        skin.add_key_set(['mtxnum%d.bmp' % d, 'mtxnum%d_push.bmp' % d, 'mtxnum%d_dis.BMP' % d], w, h,
                         'digit%d' % d, BG2, icon_ratio=0.74)
        w, h = design_size(layout.MTX['mtxmenu%d' % d])
        skin.add_key_set(['mtxmenu%d.bmp' % d, 'mtxmenu%d_push.bmp' % d, 'mtxmenu%d_dis.BMP' % d], w, h,
                         'menudigit%d' % d, BG2, icon_ratio=0.74)
    for skin_key, base, icon_name in MTX_KEYS:
        w, h = design_size(layout.MTX[skin_key])
        skin.add_key_set(four_state(base), w, h, icon_name, BG2, icon_ratio=0.68)


# ---------------------------------------------------------------- e-map

def emap(skin):
    vw, vh = layout.VIDEO_WND['emapview'][2:]
    view = Canvas(vw, vh, (11, 17, 24))
    for x in range(0, vw, 24):
        view.fill_rect(x, 0, x + 1, vh, (17, 26, 35) if x % 120 else (22, 33, 44))
    for y in range(0, vh, 24):
        view.fill_rect(0, y, vw, y + 1, (17, 26, 35) if y % 120 else (22, 33, 44))
    view.composite(icon_mask('map', vw, vh, 120, cx=vw / 2, cy=vh / 2), mix((11, 17, 24), ICON, 0.12))
    skin.add_bitmap('emapview.bmp', view)

    w, h = layout.BUTTONINFO['emap_edit'][2:]
    for language in ('', '_en'):
        for suffix, look in (('', 'normal'), ('_push', 'push')):
            c = key(w, h, None, look, BG0, radius=h / 2)
            c.composite(icon_mask('pencil', w, h, h * 0.62, cx=h * 0.62), KEY_LOOKS[look]['icon'])
            wordmark(c, 'EDIT', h * 1.15, h * 0.32, h * 0.36, KEY_LOOKS[look]['icon'], weight=1.1, tracking=1.8)
            skin.add_bitmap('emap_edit%s%s.bmp' % (language, suffix), c)

    # device icons at their own size; the area picture is black where the icon is
    for base, icon_name, colour, (w, h) in (('emap_cam', 'live', ACCENT, (32, 24)), ('emap_sensor', 'sensor', WARN, (24, 24)),
                                            ('emap_output', 'bolt', ALERT, (24, 24)), ('emap_preset', 'star', OK, (24, 24))):
        shape = rrect(0.5, 0.5, w - 0.5, h - 0.5, 6)
        for suffix, fill, icon_colour in (('', BG2, colour), ('_push', colour, BG0)):
            if base == 'emap_preset' and suffix:
                continue  # the preset shows the camera's pushed picture
            c = Canvas(w, h, BG0)
            c.composite(shape_mask(w, h, shape), fill)
            c.composite(shape_mask(w, h, rrect_outline(1, 1, w - 1, h - 1, 5.5, 1.2)), colour)
            c.composite(icon_mask(icon_name, w, h, min(w, h) * 0.78), icon_colour)
            skin.add_bitmap('%s%s.bmp' % (base, suffix), c)
        area = Canvas(w, h, WHITE)
        m = shape_mask(w, h, shape)
        area.composite(Mask(w, h, [1.0 if a >= 0.5 else 0.0 for a in m.data]), (0, 0, 0))
        skin.add_bitmap('%s_area.bmp' % base, area)


# ---------------------------------------------------------------- TV wall

def tvwall(skin):
    for name, icon_name in (('paly', 'play'), ('stop', 'stop'), ('loop', 'cruise'), ('loopstop', 'loop_stop'),
                            ('loopset', 'gear'), ('sound', 'speaker'), ('talk', 'mic')):
        for state, look in (('in', 'hover'), ('out', 'normal')):
            skin.add_bitmap('tvwall_%s_%s.bmp' % (name, state), key(26, 24, icon_name, look, RED_KEY, icon_ratio=0.7,
                                                                     radius=5))
    for name, icon_name, states in (('play', 'play', ('in', 'out')), ('stop', 'stop', ('in', 'out')),
                                    ('ptz', 'move', ('out',)), ('wnd', 'window', ('in', 'out'))):
        for state in states:
            look = 'hover' if state == 'in' else 'normal'
            skin.add_bitmap('tvwall_view_%s_%s.bmp' % (name, state), key(26, 24, icon_name, look, BG1, icon_ratio=0.7,
                                                                          radius=5))
    for name, colour in (('TVwallaudio.bmp', DIM), ('TVwallaudio_enable.bmp', ACCENT)):
        c = Canvas(15, 15, BG0)
        c.composite(icon_mask('speaker', 15, 15, 15), colour)
        skin.add_bitmap(name, c)
    w, h = 347, 157
    pad = Canvas(w, h, BG1)
    pad.draw(rrect(2, 2, w - 2, h - 2, 8), BG2)
    pad.draw(rrect_outline(2, 2, w - 2, h - 2, 8, 1.2), LINE)
    pad.draw(segment(12, 22, w - 12, 22, 1), LINE)
    wordmark(pad, 'DECODER KEYPAD', 14, 8, 7, MUTED, weight=1.1, tracking=2.0)
    skin.add_bitmap('VKEYBK.bmp', pad)


# ---------------------------------------------------------------- animations

def loading_frames(english, count=16):
    w, h = 360, 150
    frames = []
    for f in range(count):
        c = Canvas(w, h, BG1)
        c.vgradient(BG2, BG1)
        c.draw(rrect_outline(0.5, 0.5, w - 0.5, h - 0.5, 0, 1), LINE)
        c.fill_rect(0, 0, w, 2, ACCENT)
        # the emblem with a turning arc around it
        cx, cy, r = 62, 68, 28
        logo_mark(c, cx, cy, r * 0.82)
        start = f * 360.0 / count
        around = (cx - r - 10, cy - r - 10, cx + r + 10, cy + r + 10)
        c.draw(lambda u, v, s=start: _arc_sdf(u, v, cx, cy, r + 6, 2.6, s, s + 100), ACCENT, bbox=around)
        c.draw(lambda u, v, s=start: _arc_sdf(u, v, cx, cy, r + 6, 2.6, s + 180, s + 215), mix(ACCENT, BG1, 0.5),
               bbox=around)
        wordmark(c, 'QUORVANE', 112, 46, 20, TEXT, weight=1.05, tracking=2.2)
        wordmark(c, 'THERMAL SCREENING', 113, 76, 8, MUTED, weight=1.0, tracking=2.4)
        # a progress track with a moving light
        c.draw(rrect(112, 108, 330, 112, 2), BG0)
        pos = 112 + (f / count) * 218
        c.draw(lambda u, v, p=pos: max(abs(u - p) - 26, abs(v - 110) - 2), ACCENT, alpha=0.9,
               bbox=(112, 104, 330, 116))
        if english:
            wordmark(c, 'LOADING', 112, 124, 7, MUTED, weight=1.1, tracking=2.4)
            for i in range(3):
                on = (f // 4) % 4 > i
                c.draw(circle(166 + i * 7, 130, 1.6), ACCENT if on else LINE)
        else:
            for i in range(3):
                on = (f // 4) % 4 > i
                c.draw(circle(116 + i * 9, 128, 2.2), ACCENT if on else LINE)
        frames.append(c.rgb_rows())
    return frames


def _arc_sdf(u, v, cx, cy, r, w, a0, a1):
    ang = math.degrees(math.atan2(v - cy, u - cx)) % 360
    span = (a1 - a0) % 360
    if (ang - a0) % 360 <= span:
        return abs(math.hypot(u - cx, v - cy) - r) - w / 2
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]
    return min(math.hypot(u - ex, v - ey) for ex, ey in ends) - w / 2


def calib_frames(count=12):
    w, h = 160, 120
    frames = []
    body = union(circle(80, 34, 11), rrect(62, 50, 98, 104, 14))
    for f in range(count):
        c = Canvas(w, h, BG1)
        c.draw(body, BG3)
        c.draw(circle(80, 34, 5), mix(WARN, ALERT, 0.3))
        y = 14 + (f / (count - 1)) * 92 if f < count else 14
        c.draw(lambda u, v, yy=y: max(abs(v - yy) - 1.2, abs(u - 80) - 52), ACCENT, bbox=(20, y - 4, 140, y + 4))
        c.draw(lambda u, v, yy=y: max(abs(v - yy) - 8, abs(u - 80) - 52), ACCENT, alpha=0.12,
               bbox=(20, y - 10, 140, y + 10))
        for x0 in (14, 146):
            c.draw(polyline([(x0, 10), (x0 + (6 if x0 < 80 else -6), 10)], 2), MUTED)
            c.draw(polyline([(x0, 110), (x0 + (6 if x0 < 80 else -6), 110)], 2), MUTED)
        frames.append(c.rgb_rows())
    return frames


def animations(skin):
    skin.add('Loading.gif', encode.gif(loading_frames(False), [8] * 16))
    skin.add('Loading_en.gif', encode.gif(loading_frames(True), [8] * 16))
    skin.add('calib.gif', encode.gif(calib_frames(), [10] * 12))


def build():
    skin = Skin()
    for part in (toolbar, background, header_pictures, side_tabs, panel_backgrounds, cell_icons, login_pictures,
                 ptz, matrix, emap, tvwall, animations):
        part(skin)
    text = layout.ini_text()
    skin.add('facepic.ini', text)
    skin.add('facepic_pana.ini', text)
    return skin.files
