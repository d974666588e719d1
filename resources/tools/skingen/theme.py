"""The colours of the default skin: a calm slate console with a cyan accent."""

BG0 = (12, 18, 25)        # deepest background, video and tree areas
BG1 = (18, 26, 35)        # header and toolbar bands
BG2 = (25, 35, 47)        # panels and cards
BG3 = (34, 47, 62)        # raised surfaces
LINE = (44, 60, 78)       # hairlines and borders
TEXT = (216, 226, 236)
ICON = (178, 194, 212)    # icons at rest
MUTED = (120, 138, 160)
DIM = (64, 78, 96)        # disabled icons
ACCENT = (38, 198, 218)
ACCENT_DEEP = (14, 74, 88)
ACCENT_GLOW = (120, 232, 245)
ALERT = (240, 84, 84)
WARN = (242, 164, 48)
OK = (52, 196, 124)
WHITE = (255, 255, 255)
CELL_STRIP = (57, 65, 99)   # the preview cells' label strip
MAGENTA = (255, 0, 255)     # transparent colour of the login buttons
RED_KEY = (255, 0, 0)       # transparent colour of the TV-wall toolbar
TAB_MASK = (255, 51, 102)   # transparent colour of the side-tab image list
