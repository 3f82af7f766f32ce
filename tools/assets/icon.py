"""Draws the application icon for the desktop entry: the house lantern on a
velvet tile, 256x256 PNG into packaging/linux and an ICO
for the Windows installer into packaging/windows. Deterministic."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import paint as P  # noqa: E402
from paint import Canvas  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "packaging", "linux", "velvet-lantern.png")
ICO = os.path.join(ROOT, "packaging", "windows", "velvet-lantern.ico")


def icon(size=256):
    cv = Canvas(size, size, 4)
    tile = (size * 0.04, size * 0.04, size * 0.96, size * 0.96)
    cv.rgrad(tile, [(0, P.VELVET_LIGHT), (0.6, P.VELVET), (1.1, P.VELVET_BLACK)], size * 0.18,
             cx=0.5, cy=0.45, rx=0.75, ry=0.75)
    cv.gold_frame(tile, radius=size * 0.18, width=size * 0.025)
    P.draw_lantern(cv, size / 2, size * 0.52, size * 0.74)
    return cv.result()


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    im = icon()
    im.save(OUT, "PNG", optimize=True)
    print("  " + os.path.relpath(OUT, ROOT))
    # The Windows installer's icon, from the same drawing.
    os.makedirs(os.path.dirname(ICO), exist_ok=True)
    im.save(ICO, "ICO", sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])
    print("  " + os.path.relpath(ICO, ROOT))


if __name__ == "__main__":
    main()
