"""The small pictures: cards, chips, buttons, tiles, the pot."""
import math

from PIL import Image, ImageDraw

import paint as P
from paint import Canvas

# ------------------------------------------------------------------ cards ---
FAMILY_INK = {  # each family its own colour, so the four read apart at a glance
    "CHERRY": (30, 112, 58),
    "HEART": (186, 20, 44),
    "SPADE": (26, 20, 40),
    "DIAMOND": (26, 70, 176),
}
RANK_WORD = {"J": "JACK", "Q": "QUEEN", "K": "KING"}


def _crown(cv, rank, cx, cy, w, ink):
    """Head-piece over the big letter: cap with plume (J), tiara (Q), crown (K)."""
    d = cv.draw()
    S = cv.s
    h = w * 0.42
    gold = P.rgba(P.GOLD_MID)
    dark = P.rgba(P.GOLD_DARK)
    if rank == "K":
        pts = [(cx - w / 2, cy + h / 2), (cx - w / 2, cy - h * 0.25), (cx - w * 0.28, cy + h * 0.05),
               (cx - w * 0.14, cy - h / 2), (cx, cy), (cx + w * 0.14, cy - h / 2), (cx + w * 0.28, cy + h * 0.05),
               (cx + w / 2, cy - h * 0.25), (cx + w / 2, cy + h / 2)]
        d.polygon([(x * S, y * S) for x, y in pts], fill=gold, outline=dark, width=max(1, int(S * w * 0.03)))
        for jx, jy in ((cx - w * 0.14, cy - h / 2), (cx + w * 0.14, cy - h / 2), (cx - w / 2, cy - h * 0.25),
                       (cx + w / 2, cy - h * 0.25)):
            r = w * 0.055
            d.ellipse(((jx - r) * S, (jy - r) * S, (jx + r) * S, (jy + r) * S), fill=P.rgba(P.GOLD_HI))
        r = w * 0.07
        d.ellipse(((cx - r) * S, (cy + h * 0.22 - r) * S, (cx + r) * S, (cy + h * 0.22 + r) * S), fill=P.rgba(ink))
    elif rank == "Q":
        # arches of a tiara with pearls
        d.rectangle(((cx - w * 0.45) * S, (cy + h * 0.2) * S, (cx + w * 0.45) * S, (cy + h / 2) * S), fill=gold)
        for k in range(-2, 3):
            ax = cx + k * w * 0.2
            ah = h * (0.75 if k == 0 else 0.55 if abs(k) == 1 else 0.4)
            d.pieslice(((ax - w * 0.1) * S, (cy + h * 0.2 - ah) * S, (ax + w * 0.1) * S, (cy + h * 0.2 + ah) * S),
                       180, 360, fill=gold, outline=dark, width=max(1, int(S * w * 0.02)))
            r = w * 0.045
            py = cy + h * 0.2 - ah
            d.ellipse(((ax - r) * S, (py - r) * S, (ax + r) * S, (py + r) * S), fill=(255, 250, 236, 255))
        r = w * 0.06
        d.ellipse(((cx - r) * S, (cy + h * 0.35 - r) * S, (cx + r) * S, (cy + h * 0.35 + r) * S), fill=P.rgba(ink))
    else:
        # a soft cap with a plume
        d.chord(((cx - w * 0.42) * S, (cy - h * 0.3) * S, (cx + w * 0.42) * S, (cy + h * 1.1) * S), 180, 360,
                fill=P.rgba(ink))
        d.rectangle(((cx - w * 0.46) * S, (cy + h * 0.32) * S, (cx + w * 0.46) * S, (cy + h / 2) * S), fill=gold)
        # a feather leaning back from the cap
        fx, fy, fl = cx + w * 0.12, cy + h * 0.15, w * 0.55
        ang = math.radians(-35)
        feather = []
        for i in range(41):
            t = i / 40
            half = math.sin(math.pi * t) ** 0.8 * w * 0.09 * (1 - 0.4 * t)
            feather.append((t * fl, -half))
        for i in range(40, -1, -1):
            t = i / 40
            half = math.sin(math.pi * t) ** 0.8 * w * 0.09 * (1 - 0.4 * t)
            feather.append((t * fl, half))
        rot = [(fx + x * math.cos(ang) - y * math.sin(ang), fy + x * math.sin(ang) + y * math.cos(ang)) for x, y in feather]
        d.polygon([(x * S, y * S) for x, y in rot], fill=P.rgba(P.GOLD_MID), outline=P.rgba(P.GOLD_DARK))
        d.line([(fx * S, fy * S), ((fx + fl * 0.95 * math.cos(ang)) * S, (fy + fl * 0.95 * math.sin(ang)) * S)],
               fill=P.rgba(P.GOLD_DARK), width=max(1, int(S * w * 0.015)))
        r = w * 0.06
        d.ellipse(((cx + w * 0.1 - r) * S, (cy + h * 0.1 - r) * S, (cx + w * 0.1 + r) * S, (cy + h * 0.1 + r) * S),
                  fill=P.rgba(P.GOLD_HI))


def card_image(family, rank, w=256, h=288, s=3):
    """A face card, transparent outside its rounded corners."""
    cv = Canvas(w, h, s)
    ink = FAMILY_INK[family]
    r = w * 0.075
    b = (1.5, 1.5, w - 1.5, h - 1.5)
    cv.vgrad(b, [(0, (255, 253, 246)), (1, (244, 234, 210))], r)
    cv.ring(b, r, 1.6, [(0, (150, 120, 80)), (1, (110, 84, 50))])
    # inner frame with a tinted field
    m = w * 0.16
    inner = (m, h * 0.1, w - m, h * 0.9)
    tint = P.mix((255, 250, 238), ink, 0.08)
    cv.vgrad(inner, [(0, tint), (1, P.mix(tint, ink, 0.06))], w * 0.03)
    lat = P.damask(int((inner[2] - inner[0]) * s), int((inner[3] - inner[1]) * s), int(w * 0.16 * s), ink, 26)
    cv.paste(lat, inner[:2], cv.mask(inner, w * 0.03))
    cv.ring(inner, w * 0.03, max(1.2, w * 0.012), [(0, P.GOLD), (1, P.GOLD_DARK)])
    cx = w / 2
    _crown(cv, rank, cx, h * 0.27, w * 0.42, ink)
    cv.text((cx, h * 0.53), rank, "serifb", h * 0.3, ink, "mm")
    P.draw_suit(cv, family, cx, h * 0.76, h * 0.15)
    # corner indices, the lower one upside down
    idx = Canvas(int(w * 0.15), int(h * 0.26), s)
    idx.text((w * 0.075, h * 0.07), rank, "serifb", h * 0.11, ink, "mm")
    P.draw_suit(idx, family, w * 0.075, h * 0.18, h * 0.075)
    cv.paste(idx.im, (w * 0.01, h * 0.02))
    cv.paste(idx.im.rotate(180), (w - w * 0.01 - w * 0.15, h - h * 0.02 - h * 0.26))
    return cv.result()


def card_back(w=256, h=288, s=3):
    cv = Canvas(w, h, s)
    r = w * 0.075
    b = (1.5, 1.5, w - 1.5, h - 1.5)
    cv.vgrad(b, [(0, (255, 253, 246)), (1, (244, 234, 210))], r)
    inner = (w * 0.07, w * 0.07, w - w * 0.07, h - w * 0.07)
    cv.vgrad(inner, [(0, P.VELVET_LIGHT), (0.5, P.VELVET), (1, P.VELVET_DEEP)], w * 0.04)
    lat = P.damask(int((inner[2] - inner[0]) * s), int((inner[3] - inner[1]) * s), int(w * 0.18 * s), P.GOLD, 90)
    cv.paste(lat, inner[:2], cv.mask(inner, w * 0.04))
    cv.gold_frame(inner, w * 0.04, w * 0.025)
    cv.solid((w * 0.28, h * 0.3, w * 0.72, h * 0.7), P.VELVET_DEEP, shape="ellipse")
    cv.ring((w * 0.28, h * 0.3, w * 0.72, h * 0.7), 0, w * 0.02, P.GOLD_RAMP, "ellipse")
    P.draw_lantern(cv, w / 2, h / 2, h * 0.3)
    cv.ring(b, r, 1.6, [(0, (150, 120, 80)), (1, (110, 84, 50))])
    return cv.result()


# ------------------------------------------------------------------ chips ---
CHIP_COLOURS = {  # body, edge inserts, value ink
    1: ((236, 232, 222), (176, 30, 52), (110, 12, 30)),
    5: ((186, 24, 44), (252, 240, 214), (120, 10, 26)),
    10: ((34, 86, 186), (252, 240, 214), (18, 44, 120)),
    20: ((22, 132, 128), (252, 240, 214), (10, 80, 78)),
    50: ((30, 128, 66), (252, 240, 214), (14, 80, 36)),
    100: ((30, 26, 34), (226, 178, 84), (30, 26, 34)),
    500: ((104, 40, 150), (252, 240, 214), (70, 20, 104)),
    1000: ((230, 128, 30), (60, 24, 20), (140, 64, 8)),
    5000: ((206, 160, 60), (90, 14, 36), (96, 14, 36)),
}


def draw_chip(cv, value, cx, cy, d):
    body, edge, ink = CHIP_COLOURS[value]
    r = d / 2
    cv.shadow((cx - r, cy - r, cx + r, cy + r), 0, blur=d * 0.04, offset=(0, d * 0.03), opacity=0.6, shape="ellipse")
    cv.rgrad((cx - r, cy - r, cx + r, cy + r), [(0, P.mix(body, (255, 255, 255), 0.25)), (0.8, body),
                                                (1.0, P.mix(body, (0, 0, 0), 0.35))], shape="ellipse",
             cx=0.4, cy=0.35, rx=0.75, ry=0.75)
    # edge inserts: six rounded blocks round the rim
    dr = cv.draw()
    S = cv.s
    for k in range(6):
        a0 = k * 60 - 12
        dr.pieslice(((cx - r * 0.97) * S, (cy - r * 0.97) * S, (cx + r * 0.97) * S, (cy + r * 0.97) * S),
                    a0, a0 + 24, fill=P.rgba(edge))
    ri = r * 0.74
    cv.solid((cx - ri, cy - ri, cx + ri, cy + ri), body, shape="ellipse")
    # dashed gold ring and ivory inlay with the value
    cv.ring((cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72), 0, r * 0.06, P.GOLD_RAMP, "ellipse")
    rr = r * 0.6
    cv.rgrad((cx - rr, cy - rr, cx + rr, cy + rr), [(0, (255, 254, 248)), (0.8, P.IVORY), (1, P.IVORY_DARK)],
             shape="ellipse", cx=0.45, cy=0.4, rx=0.8, ry=0.8)
    txt = str(value)
    size = rr * (1.05 if len(txt) <= 1 else 0.95 if len(txt) == 2 else 0.72 if len(txt) == 3 else 0.56)
    cv.text((cx, cy + size * 0.02), txt, "bold", size, ink, "mm")
    # gloss
    cv.glow((cx - r * 0.8, cy - r * 0.95, cx + r * 0.5, cy - r * 0.05), (255, 255, 255), 70, power=2.0)


def chip_image(value, px=160, s=3):
    """Square JPEG chip on a black field (the screen clips it to a circle on a black panel)."""
    cv = Canvas(px, px, s, (0, 0, 0, 255))
    cv.glow((0, 0, px, px), P.LANTERN, 90, power=2.5)
    draw_chip(cv, value, px / 2, px / 2, px * 0.94)
    return cv.result("RGB")


def blank_disc(px=96, s=4):
    """The last-winners disc: ivory face, gold rim; the screen writes a number on it."""
    cv = Canvas(px, px, s)
    b = (1, 1, px - 1, px - 1)
    cv.rgrad(b, [(0, P.GOLD_HI), (0.85, P.GOLD_MID), (1, P.GOLD_DARK)], shape="ellipse", cx=0.4, cy=0.35, rx=0.8, ry=0.8)
    i = px * 0.1
    cv.rgrad((i, i, px - i, px - i), [(0, (255, 255, 250)), (0.75, P.IVORY), (1, P.IVORY_DARK)], shape="ellipse",
             cx=0.45, cy=0.4, rx=0.8, ry=0.8)
    return cv.result()


# ---------------------------------------------------------------- buttons ---
STYLES = {
    "gold": ([(0, (255, 232, 160)), (0.5, (232, 182, 80)), (0.52, (214, 156, 54)), (1, (176, 118, 34))], P.INK, None),
    "velvet": ([(0, (170, 40, 76)), (0.5, (118, 18, 50)), (0.52, (100, 12, 40)), (1, (62, 6, 26))], P.IVORY, P.GOLD_DEEP),
    "plum": ([(0, (120, 60, 150)), (0.5, (76, 28, 100)), (0.52, (64, 20, 88)), (1, (36, 10, 52))], P.IVORY, P.GOLD_DEEP),
    "green": ([(0, (60, 150, 96)), (0.5, (26, 104, 60)), (0.52, (18, 90, 50)), (1, (10, 56, 30))], P.IVORY, P.GOLD_DEEP),
    "dark": ([(0, (70, 40, 56)), (0.5, (40, 18, 30)), (0.52, (30, 12, 22)), (1, (14, 4, 10))], P.IVORY, P.GOLD_DEEP),
}


def draw_icon(cv, kind, cx, cy, sz, col):
    d = cv.draw()
    S = cv.s
    c = P.rgba(col)
    lw = max(2, int(sz * 0.14 * S))
    L = lambda pts: [(x * S, y * S) for x, y in pts]
    if kind == "check":
        d.line(L([(cx - sz * 0.4, cy), (cx - sz * 0.1, cy + sz * 0.32), (cx + sz * 0.45, cy - sz * 0.35)]), fill=c,
               width=lw, joint="curve")
    elif kind == "cross":
        for a, b in (((-1, -1), (1, 1)), ((-1, 1), (1, -1))):
            d.line(L([(cx + a[0] * sz * 0.34, cy + a[1] * sz * 0.34), (cx + b[0] * sz * 0.34, cy + b[1] * sz * 0.34)]),
                   fill=c, width=lw)
    elif kind == "arrow":
        d.line(L([(cx - sz * 0.42, cy), (cx + sz * 0.3, cy)]), fill=c, width=lw)
        d.polygon(L([(cx + sz * 0.45, cy), (cx + sz * 0.12, cy - sz * 0.3), (cx + sz * 0.12, cy + sz * 0.3)]), fill=c)
    elif kind == "undo":
        d.arc(L([(cx - sz * 0.38, cy - sz * 0.3), (cx + sz * 0.38, cy + sz * 0.42)])[0] + L([(cx + sz * 0.38, cy + sz * 0.42)])[0],
              200, 20, fill=c, width=lw)
        d.polygon(L([(cx - sz * 0.5, cy - sz * 0.12), (cx - sz * 0.1, cy - sz * 0.1), (cx - sz * 0.36, cy + sz * 0.22)]),
                  fill=c)
    elif kind == "door":
        d.rectangle(L([(cx - sz * 0.42, cy - sz * 0.42), (cx + sz * 0.05, cy + sz * 0.42)]), outline=c, width=lw)
        d.line(L([(cx - sz * 0.1, cy), (cx + sz * 0.3, cy)]), fill=c, width=lw)
        d.polygon(L([(cx + sz * 0.5, cy), (cx + sz * 0.22, cy - sz * 0.24), (cx + sz * 0.22, cy + sz * 0.24)]), fill=c)
    elif kind == "power":
        d.arc(L([(cx - sz * 0.38, cy - sz * 0.34), (cx + sz * 0.38, cy + sz * 0.42)])[0] + L([(cx + sz * 0.38, cy + sz * 0.42)])[0],
              -55, 235, fill=c, width=lw)
        d.line(L([(cx, cy - sz * 0.5), (cx, cy + sz * 0.02)]), fill=c, width=lw)
    elif kind == "coins":
        for k in range(3):
            y = cy + sz * 0.28 - k * sz * 0.22
            d.ellipse(L([(cx - sz * 0.4, y - sz * 0.14), (cx + sz * 0.4, y + sz * 0.14)])[0] +
                      L([(cx + sz * 0.4, y + sz * 0.14)])[0], fill=P.rgba(P.GOLD_MID), outline=c, width=max(1, lw // 2))
    elif kind == "inbox":
        d.line(L([(cx, cy - sz * 0.45), (cx, cy + sz * 0.1)]), fill=c, width=lw)
        d.polygon(L([(cx, cy + sz * 0.3), (cx - sz * 0.26, cy + sz * 0.02), (cx + sz * 0.26, cy + sz * 0.02)]), fill=c)
        d.line(L([(cx - sz * 0.45, cy + sz * 0.2), (cx - sz * 0.45, cy + sz * 0.45), (cx + sz * 0.45, cy + sz * 0.45),
                  (cx + sz * 0.45, cy + sz * 0.2)]), fill=c, width=lw, joint="curve")


def button(w, h, text, style="velvet", icon=None, pad=(0.04, 0.12), size=None):
    """A rounded, bevelled button image, transparent around it so neighbours may overlap."""
    s = 3
    cv = Canvas(w, h, s)
    px_, py_ = max(3, w * pad[0]), max(3, h * pad[1])
    b = (px_, py_, w - px_, h - py_)
    bh = b[3] - b[1]
    r = bh * 0.32
    stops, ink, outline = STYLES[style]
    cv.shadow(b, r, blur=bh * 0.08, offset=(0, bh * 0.06), opacity=0.65)
    cv.vgrad(b, stops, r)
    cv.gloss(b, r, 70)
    cv.gold_frame(b, r, max(2.0, bh * 0.075))
    size = size or bh * 0.42
    iw = 0
    if icon:
        iw = size * 1.15
    tw, _ = cv.text_size(text, "bold", size)
    while tw + iw + size * 0.4 > (b[2] - b[0]) * 0.88 and size > 6:
        size *= 0.95
        iw = size * 1.15 if icon else 0
        tw, _ = cv.text_size(text, "bold", size)
    total = tw + (iw + size * 0.35 if icon else 0)
    x = (w - total) / 2
    cy = (b[1] + b[3]) / 2
    if icon:
        draw_icon(cv, icon, x + iw / 2, cy, size * 1.05, ink)
        x += iw + size * 0.35
    shadow = (0, max(1, size * 0.05), 0, 0.45) if style != "gold" else None
    cv.text((x, cy + size * 0.02), text, "bold", size, ink, "lm", shadow=shadow, tracking=0.04)
    return cv.result()


# -------------------------------------------------------------------- pot ---
BALL_COLOURS = [(200, 30, 50), (34, 86, 186), (30, 128, 66), (230, 128, 30), (104, 40, 150), (236, 232, 222)]


def draw_ball(cv, cx, cy, r, n, col):
    cv.rgrad((cx - r, cy - r, cx + r, cy + r), [(0, P.mix(col, (255, 255, 255), 0.55)), (0.7, col),
                                                (1, P.mix(col, (0, 0, 0), 0.45))], shape="ellipse",
             cx=0.38, cy=0.34, rx=0.8, ry=0.8)
    cv.solid((cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), (255, 250, 240), shape="ellipse")
    cv.text((cx, cy + r * 0.03), f"{n:02d}", "bold", r * 0.62, P.INK, "mm")


def draw_pot(cv, cx, cy, size, tilt=0.0):
    """A round-bellied brass pot with a rim; `tilt` in degrees is applied by the caller."""
    s = size
    body = (cx - s * 0.5, cy - s * 0.32, cx + s * 0.5, cy + s * 0.5)
    cv.shadow((cx - s * 0.45, cy + s * 0.38, cx + s * 0.45, cy + s * 0.56), 0, blur=s * 0.05, offset=(0, 0),
              opacity=0.7, shape="ellipse")
    cv.rgrad(body, [(0, (255, 214, 140)), (0.45, (206, 120, 46)), (0.85, (122, 52, 18)), (1.05, (60, 20, 6))],
             shape="ellipse", cx=0.38, cy=0.3, rx=0.85, ry=0.85)
    # engraved bands
    for yy, a in ((0.02, 140), (0.2, 110)):
        cv.ring((cx - s * 0.47, cy - s * 0.2 + s * yy, cx + s * 0.47, cy + s * 0.16 + s * yy), 0, s * 0.015,
                [(0, (255, 226, 150)), (1, (150, 84, 24))], "ellipse")
    # neck and rim
    cv.vgrad((cx - s * 0.26, cy - s * 0.44, cx + s * 0.26, cy - s * 0.24), [(0, (150, 70, 22)), (1, (206, 128, 56))], s * 0.04)
    cv.rgrad((cx - s * 0.34, cy - s * 0.52, cx + s * 0.34, cy - s * 0.38), [(0, (50, 14, 8)), (0.75, (30, 8, 4)),
                                                                             (1, (20, 6, 2))], shape="ellipse")
    cv.ring((cx - s * 0.36, cy - s * 0.54, cx + s * 0.36, cy - s * 0.36), 0, s * 0.045, P.GOLD_RAMP, "ellipse")
    cv.glow((cx - s * 0.42, cy - s * 0.3, cx - s * 0.02, cy + s * 0.1), (255, 255, 230), 80, power=2.0)
