#!/usr/bin/env python3
"""Draws the default skin (resources/skin/_Default: bitmaps, icons,
animations and the layout files) and the alarm sounds (resources/*.wav).

Every picture is drawn here from the layout in skingen/layout.py, so a
picture that a window needs is one more entry in skingen/skin.py.
Usage: resources/tools/make_default_skin.py [--out RESOURCES_FOLDER]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from skingen import encode, skin, sounds  # noqa: E402

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=RESOURCES, help='the resources folder to write into')
    args = parser.parse_args()

    folder = os.path.join(args.out, 'skin', '_Default')
    os.makedirs(folder, exist_ok=True)
    files = skin.build()
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    for name, make in sorted(sounds.SOUNDS.items()):
        encode.wav(os.path.join(args.out, name), make(), sounds.RATE)
    print('%d skin files in %s, %d sounds' % (len(files), folder, len(sounds.SOUNDS)))


if __name__ == '__main__':
    main()
