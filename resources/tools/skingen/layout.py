"""The layout files of the default skin (facepic.ini, facepic_pana.ini):
rectangles on the 1024 x 768 design screen, colours and tooltips."""

VIDEO_WND = {
    'logopos': (16, 16, 52, 52),
    'titlepos': (76, 20, 196, 44),
    'tabpos': (6, 96, 228, 32),
    'treepos': (6, 132, 228, 630),
    'timepos': (866, 22, 118, 30),
    'datepos': (866, 54, 118, 18),
    'human_tot_pos': (644, 96, 108, 18),
    'human_abn_pos': (756, 96, 108, 18),
    'human_nor_pos': (868, 96, 108, 18),
    'videownd': (242, 96, 776, 556),
    'emapview': (242, 96, 776, 556),
    'emaptree': (6, 132, 228, 630),
    'emapview_assist': (240, 0, 784, 720),
    'emaptree_assist': (0, 0, 236, 720),
    'thumbnailbutton': (0, 0, 0, 30),
}

# The header's module tiles, the window keys and the bottom toolbar.
HEADER_TILES = ['alarminfo', 'queryinfo', 'loopview', 'emap', 'tvwall', 'onview']
BOTTOM_KEYS = ['mode_1', 'mode_4', 'mode_6', 'mode_8', 'mode_9', 'mode_16', 'morewnd', 'mode_full', None,
               'pageleft', 'pageright', None, 'dislink', 'capbmp', 'localrecv', 'remoterecv', 'audioplay',
               'talkplay', 'alarmthreshold', 'cleanalarm', 'mp3talk', 'status']
ASSIST_KEYS = ['emap_assist', None, 'mode_1_assist', 'mode_4_assist', 'mode_6_assist', 'mode_8_assist',
               'mode_9_assist', 'mode_16_assist', 'mode_full_assist', None, 'pageleft_assist', 'pageright_assist',
               None, 'dislink_assist', 'capbmp_assist', 'localrecv_assist', 'remoterecv_assist',
               'audioplay_assist', 'talkplay_assist']


def _row(keys, x, y, w, h, step, gap):
    out = {}
    for key in keys:
        if key is None:
            x += gap
            continue
        out[key] = (x, y, w, h)
        x += step
    return out


BUTTONINFO = {}
BUTTONINFO.update(_row(HEADER_TILES, 292, 14, 52, 58, 58, 0))
BUTTONINFO.update({
    'login': (908, 2, 22, 18),
    'menu': (932, 2, 22, 18),
    'minimize': (954, 2, 22, 18),
    'maxmize': (976, 2, 22, 18),
    'close': (998, 2, 22, 18),
})
BUTTONINFO.update(_row(BOTTOM_KEYS, 242, 660, 34, 30, 37, 14))
BUTTONINFO['actualtimealarm'] = (242, 698, 776, 64)
BUTTONINFO['emap_edit'] = (928, 104, 82, 26)
BUTTONINFO.update(_row(ASSIST_KEYS, 12, 729, 34, 30, 37, 14))

# The login dialog, in dialog pixels (not scaled).
LOGIN = {
    'IN_static_user': (112, 124, 70, 24),
    'IN_edit_user': (188, 124, 164, 24),
    'IN_static_password': (112, 158, 70, 24),
    'IN_edit_password': (188, 158, 164, 24),
    'IN_check_auto': (188, 192, 164, 20),
    'IN_btn_login': (140, 232, 84, 32),
    'IN_btn_cancel': (236, 232, 84, 32),
    'OUT_static_user': (112, 124, 70, 24),
    'OUT_edit_user': (188, 124, 164, 24),
    'OUT_static_password': (112, 158, 70, 24),
    'OUT_edit_password': (188, 158, 164, 24),
    'OUT_btn_login': (140, 232, 84, 32),
    'OUT_btn_cancel': (236, 232, 84, 32),
}
LOGIN_SIZE = (460, 290)

# The PTZ panel, in the panel's own design coordinates (it fills treepos).
PTZ = {}
_pad = [('ptz_leftup', 0, 0), ('ptz_up', 1, 0), ('ptz_rightup', 2, 0), ('ptz_left', 0, 1), ('ptz_auto', 1, 1),
        ('ptz_right', 2, 1), ('ptz_leftdown', 0, 2), ('ptz_down', 1, 2), ('ptz_rightdown', 2, 2)]
for key, cx, cy in _pad:
    PTZ[key] = (48 + cx * 46, 34 + cy * 46, 40, 40)
    PTZ[key + '_d'] = (14 + cx * 40, 34 + cy * 40, 36, 36)
for row, (sub, add) in enumerate([('ptz_zoom_sub', 'ptz_zoom_add'), ('ptz_focus_sub', 'ptz_focus_add'),
                                  ('ptz_iris_sub', 'ptz_iris_add')]):
    PTZ[sub] = (24, 182 + row * 34, 40, 28)
    PTZ[add] = (164, 182 + row * 34, 40, 28)
    PTZ[sub + '_d'] = (136, 40 + row * 40, 34, 24)
    PTZ[add + '_d'] = (176, 40 + row * 40, 34, 24)
PTZ.update({
    'ptz_speed': (40, 300, 164, 12), 'ptz_speed_d': (40, 168, 164, 12),
    'ptz_preno': (24, 324, 64, 26), 'ptz_preno_d': (24, 192, 64, 26),
    'ptz_call': (94, 323, 52, 28), 'ptz_call_d': (94, 191, 52, 28),
    'ptz_preset': (152, 323, 52, 28), 'ptz_preset_d': (152, 191, 52, 28),
    'ptz_devno': (24, 358, 64, 26), 'ptz_devno_d': (24, 226, 64, 26),
    'ptz_devopen': (94, 357, 52, 28), 'ptz_devopen_d': (94, 225, 52, 28),
    'ptz_devclose': (152, 357, 52, 28), 'ptz_devclose_d': (152, 225, 52, 28),
    'ptz_camerano': (24, 392, 64, 26),
    'ptz_setaddr': (94, 391, 52, 28),
    'ptz_getaddr': (152, 391, 52, 28),
    'ptz_cyclestart': (24, 430, 88, 28),
    'ptz_callcycle': (116, 430, 88, 28),
    'camdesctext': (24, 566, 180, 18),
    'camdesc': (24, 586, 180, 38),
})
for i in range(4):
    PTZ['relay%d' % (i + 1)] = (24 + i * 46, 472, 42, 24)
for i in range(16):
    PTZ['relayin%d' % (i + 1)] = (24 + (i % 8) * 23, 506 + (i // 8) * 18, 18, 14)
for i in range(8):
    PTZ['localrelay%d' % (i + 1)] = (24 + i * 23, 546, 18, 14)

PTZ_COLOURS = {'camdesccolor': (14, 21, 29), 'camdesctextcolor': (25, 35, 47)}
TOOLTIPS = {}
for i in range(4):
    TOOLTIPS['relay%d' % (i + 1)] = '报警输出%d' % (i + 1)
for i in range(16):
    TOOLTIPS['relayin%d' % (i + 1)] = '报警输入%d' % (i + 1)

# The matrix panel, in its own design coordinates (it fills treepos).
MTX = {
    'mtx_netaddr': (24, 30, 180, 24),
    'mtx_monnum': (24, 64, 84, 24),
    'mtx_camnum': (120, 64, 84, 24),
    'mtx_num': (24, 98, 180, 26),
}
for i, digit in enumerate([1, 2, 3, 4, 5, 6, 7, 8, 9]):
    MTX['mtx_num%d' % digit] = (24 + (i % 3) * 62, 134 + (i // 3) * 40, 56, 34)
MTX['mtx_del'] = (24, 254, 56, 34)
MTX['mtx_num0'] = (86, 254, 56, 34)
MTX['mtx_enter'] = (148, 254, 56, 34)
MTX['mtx_prev'] = (24, 296, 88, 30)
MTX['mtx_next'] = (116, 296, 88, 30)
for i, key in enumerate(['mtx_run', 'mtx_group', 'mtx_hold', 'mtx_salvo', 'mtx_backward', 'mtx_forward',
                         'mtx_armon', 'mtx_armoff', 'mtx_swon', 'mtx_swoff', 'mtx_time', 'mtx_menubtn']):
    MTX[key] = (24 + (i % 4) * 46, 338 + (i // 4) * 36, 42, 30)
MTX['mtx_list'] = (24, 452, 180, 170)
for i in range(10):
    MTX['mtxmenu%d' % i] = (24 + (i % 5) * 37, 456 + (i // 5) * 32, 33, 28)
MTX['mtxmenuon'] = (24, 522, 56, 28)
MTX['mtxmenuoff'] = (86, 522, 56, 28)
MTX['mtxmenu'] = (148, 522, 56, 28)
for i, key in enumerate(['mtxmenuuppage', 'mtxmenuup', 'mtxmenudown', 'mtxmenudownpage']):
    MTX[key] = (24 + i * 46, 556, 42, 28)
for i, key in enumerate(['mtxmenuleftpage', 'mtxmenuleft', 'mtxmenuright', 'mtxmenurightpage']):
    MTX[key] = (24 + i * 46, 590, 42, 28)

TEXTCOLOR = {
    'time_date_bk_color': (18, 26, 35),
    'date_txt_color': (120, 138, 160),
    'time_txt_color': (216, 226, 236),
}

LARGE_LAYOUTS = '25,36,49,64'


def ini_text():
    """The layout file, CRLF lines, in the code page."""
    lines = ['; Layout of the default skin: x,y,w,h on a 1024 x 768 design screen.', '[VIDEO_WND]']
    lines += ['%s=%d,%d,%d,%d' % ((k,) + v) for k, v in VIDEO_WND.items()]
    lines += ['m_morewnd=' + LARGE_LAYOUTS, '', '[BUTTONINFO]']
    for table in (BUTTONINFO, PTZ, MTX):
        lines += ['%s=%d,%d,%d,%d' % ((k,) + v) for k, v in table.items()]
    lines += ['%s=%d,%d,%d' % ((k,) + v) for k, v in PTZ_COLOURS.items()]
    lines += ['; login dialog, dialog pixels (not scaled)']
    lines += ['%s=%d,%d,%d,%d' % ((k,) + v) for k, v in LOGIN.items()]
    lines += ['', '[TOOLTIP]'] + ['%s=%s' % kv for kv in TOOLTIPS.items()]
    lines += ['', '[TEXTCOLOR]'] + ['%s=%d,%d,%d' % ((k,) + v) for k, v in TEXTCOLOR.items()]
    return ('\r\n'.join(lines) + '\r\n').encode('gb18030')
