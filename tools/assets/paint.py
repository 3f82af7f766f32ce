"""Drawing primitives and the house style of Velvet Lantern.

Everything is drawn on a supersampled canvas and reduced at the end, because
PIL's shapes have no anti-aliasing of their own.
"""
import math
from functools import lru_cache

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONTS = {  # fonts-dejavu-core only, so any Debian machine draws the same
    "sans": "DejaVuSans.ttf",
    "bold": "DejaVuSans-Bold.ttf",
    "serif": "DejaVuSerif.ttf",
    "serifb": "DejaVuSerif-Bold.ttf",
    "mono": "DejaVuSansMono-Bold.ttf",
}

# ---------------------------------------------------------------- palette ---
VELVET_BLACK = (18, 4, 12)
VELVET_DEEP = (42, 6, 24)
VELVET = (88, 12, 40)
VELVET_LIGHT = (132, 24, 58)
PLUM = (44, 14, 62)
PLUM_LIGHT = (84, 30, 104)
GOLD_HI = (255, 236, 170)
GOLD = (226, 178, 84)
GOLD_MID = (190, 136, 48)
GOLD_DARK = (120, 76, 18)
GOLD_DEEP = (70, 42, 10)
IVORY = (252, 244, 224)
IVORY_DARK = (236, 218, 180)
LANTERN = (255, 186, 82)
INK = (34, 10, 20)

GOLD_RAMP = [(0.0, GOLD_HI), (0.35, GOLD), (0.6, GOLD_MID), (0.8, GOLD_DARK), (1.0, GOLD)]


@lru_cache(maxsize=None)
def font(name, size):
    return ImageFont.truetype(FONT_DIR + FONTS[name], max(1, int(round(size))))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else c


# ---------------------------------------------------------------- ramps ---
def ramp_array(stops, t):
    """Colour ramp: stops [(pos, rgb)], t an array of 0..1 -> float array (..., 3)."""
    t = np.clip(t, 0.0, 1.0)
    pos = np.array([p for p, _ in stops], dtype=np.float32)
    cols = np.array([c[:3] for _, c in stops], dtype=np.float32)
    out = np.empty(t.shape + (3,), dtype=np.float32)
    for ch in range(3):
        out[..., ch] = np.interp(t, pos, cols[:, ch])
    return out


def vgrad(w, h, stops):
    t = np.linspace(0.0, 1.0, max(h, 2), dtype=np.float32)[:h]
    col = ramp_array(stops, t)
    arr = np.repeat(col[:, None, :], w, axis=1)
    return Image.fromarray(np.round(arr).astype(np.uint8), "RGB").convert("RGBA")


def hgrad(w, h, stops):
    t = np.linspace(0.0, 1.0, max(w, 2), dtype=np.float32)[:w]
    col = ramp_array(stops, t)
    arr = np.repeat(col[None, :, :], h, axis=0)
    return Image.fromarray(np.round(arr).astype(np.uint8), "RGB").convert("RGBA")


def rgrad(w, h, stops, cx=0.5, cy=0.5, rx=0.5, ry=0.5):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((x + 0.5) / w - cx) ** 2 / rx ** 2 + ((y + 0.5) / h - cy) ** 2 / ry ** 2)
    arr = ramp_array(stops, d)
    return Image.fromarray(np.round(arr).astype(np.uint8), "RGB").convert("RGBA")


def radial_alpha(w, h, color, alpha, cx=0.5, cy=0.5, rx=0.5, ry=0.5, power=1.6):
    """A soft glow: colour with alpha falling from `alpha` at the centre to 0 at the rim."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((x + 0.5) / w - cx) ** 2 / rx ** 2 + ((y + 0.5) / h - cy) ** 2 / ry ** 2)
    a = np.clip(1.0 - d, 0.0, 1.0) ** power * alpha
    arr = np.zeros((h, w, 4), dtype=np.uint8)
    arr[..., 0], arr[..., 1], arr[..., 2] = color[0], color[1], color[2]
    arr[..., 3] = np.round(a).astype(np.uint8)
    return Image.fromarray(arr, "RGBA")


def grain(w, h, seed, amount):
    """Fine fixed-seed texture, as an RGBA layer of light and dark specks."""
    rng = np.random.RandomState(seed)
    n = rng.normal(0.0, 1.0, (h, w)).astype(np.float32)
    a = np.clip(np.abs(n) * amount, 0, 255).astype(np.uint8)
    v = np.where(n > 0, 255, 0).astype(np.uint8)
    arr = np.stack([v, v, v, a], axis=-1)
    return Image.fromarray(arr, "RGBA")


# ---------------------------------------------------------------- canvas ---
class Canvas:
    """An RGBA picture of w x h final pixels drawn at s times the size.
    All coordinates given to the methods are in final pixels."""

    def __init__(self, w, h, s=3, bg=(0, 0, 0, 0)):
        self.w, self.h, self.s = w, h, s
        self.im = Image.new("RGBA", (w * s, h * s), bg)

    # -- helpers
    def S(self, v):
        return v * self.s

    def box(self, b):
        return tuple(int(round(v * self.s)) for v in b)

    def draw(self):
        return ImageDraw.Draw(self.im)

    def paste(self, layer, at=(0, 0), mask=None):
        """Alpha-composite a layer (already at canvas scale) at final-pixel position."""
        x, y = int(round(at[0] * self.s)), int(round(at[1] * self.s))
        if mask is not None:
            la = layer.getchannel("A") if layer.mode == "RGBA" else Image.new("L", layer.size, 255)
            layer = layer.copy()
            layer.putalpha(ImageChops.multiply(la, mask))
        self.im.alpha_composite(layer, (x, y)) if x >= 0 and y >= 0 else self._composite_clip(layer, x, y)

    def _composite_clip(self, layer, x, y):
        cx0, cy0 = max(0, -x), max(0, -y)
        if cx0 >= layer.width or cy0 >= layer.height:
            return
        layer = layer.crop((cx0, cy0, layer.width, layer.height))
        self.im.alpha_composite(layer, (max(0, x), max(0, y)))

    def mask(self, b, radius=0, shape="rrect"):
        """An L mask of canvas size-of-box for a shape filling the box."""
        x0, y0, x1, y1 = self.box(b)
        m = Image.new("L", (max(1, x1 - x0), max(1, y1 - y0)), 0)
        d = ImageDraw.Draw(m)
        if shape == "ellipse":
            d.ellipse((0, 0, m.width - 1, m.height - 1), fill=255)
        else:
            d.rounded_rectangle((0, 0, m.width - 1, m.height - 1), radius=int(radius * self.s), fill=255)
        return m

    def fill(self, b, layer_fn, radius=0, shape="rrect", opacity=1.0):
        """Fill a shape with a layer made by layer_fn(w, h) at canvas scale."""
        x0, y0, x1, y1 = self.box(b)
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        layer = layer_fn(w, h)
        m = self.mask(b, radius, shape)
        if opacity < 1.0:
            m = m.point(lambda v: int(v * opacity))
        self.paste(layer, (x0 / self.s, y0 / self.s), m)

    def solid(self, b, color, radius=0, shape="rrect", opacity=1.0):
        self.fill(b, lambda w, h: Image.new("RGBA", (w, h), rgba(color)), radius, shape, opacity)

    def vgrad(self, b, stops, radius=0, shape="rrect", opacity=1.0):
        self.fill(b, lambda w, h: vgrad(w, h, stops), radius, shape, opacity)

    def rgrad(self, b, stops, radius=0, shape="rrect", **kw):
        self.fill(b, lambda w, h: rgrad(w, h, stops, **kw), radius, shape)

    def gloss(self, b, radius, alpha=70, depth=0.55):
        """White sheen over the upper part of a shape, fading downwards, kept inside it."""
        def layer(w, h):
            t = np.linspace(0.0, 1.0, h, dtype=np.float32)
            a = np.clip(1.0 - t / depth, 0.0, 1.0) ** 1.5 * alpha
            arr = np.full((h, w, 4), 255, dtype=np.uint8)
            arr[..., 3] = np.repeat(np.round(a).astype(np.uint8)[:, None], w, axis=1)
            return Image.fromarray(arr, "RGBA")
        self.fill(b, layer, radius)

    def glow(self, b, color, alpha, power=1.6):
        x0, y0, x1, y1 = self.box(b)
        layer = radial_alpha(max(1, x1 - x0), max(1, y1 - y0), color, alpha, power=power)
        self.paste(layer, (x0 / self.s, y0 / self.s))

    def shadow(self, b, radius=0, blur=8, offset=(0, 4), opacity=0.55, shape="rrect", color=(0, 0, 0)):
        pad = blur * 3
        x0, y0, x1, y1 = b
        big = (x0 - pad, y0 - pad, x1 + pad, y1 + pad)
        bx0, by0, bx1, by1 = self.box(big)
        m = Image.new("L", (bx1 - bx0, by1 - by0), 0)
        d = ImageDraw.Draw(m)
        p = int(pad * self.s)
        if shape == "ellipse":
            d.ellipse((p, p, m.width - p, m.height - p), fill=int(255 * opacity))
        else:
            d.rounded_rectangle((p, p, m.width - p, m.height - p), radius=int(radius * self.s), fill=int(255 * opacity))
        m = m.filter(ImageFilter.GaussianBlur(blur * self.s))
        layer = Image.new("RGBA", m.size, rgba(color))
        layer.putalpha(m)
        self.paste(layer, (big[0] + offset[0], big[1] + offset[1]))

    def ring(self, b, radius, width, stops, shape="rrect"):
        """A frame of `width` inside box b, filled with a vertical ramp."""
        x0, y0, x1, y1 = self.box(b)
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        outer = Image.new("L", (w, h), 0)
        d = ImageDraw.Draw(outer)
        wi = int(round(width * self.s))
        r = int(radius * self.s)
        if shape == "ellipse":
            d.ellipse((0, 0, w - 1, h - 1), fill=255)
            d.ellipse((wi, wi, w - 1 - wi, h - 1 - wi), fill=0)
        else:
            d.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=255)
            d.rounded_rectangle((wi, wi, w - 1 - wi, h - 1 - wi), radius=max(0, r - wi), fill=0)
        self.paste(vgrad(w, h, stops), (x0 / self.s, y0 / self.s), outer)

    def gold_frame(self, b, radius=8, width=4, shape="rrect"):
        """Bevelled gold rim: dark outer edge, gold ramp, light inner line."""
        x0, y0, x1, y1 = b
        self.ring(b, radius, width, GOLD_RAMP, shape)
        self.ring(b, radius, max(1.0, width * 0.18), [(0, GOLD_DEEP), (1, GOLD_DARK)], shape)
        t = width * 0.82
        inner = (x0 + t, y0 + t, x1 - t, y1 - t)
        self.ring(inner, max(0, radius - t), max(0.8, width * 0.16), [(0, (255, 246, 210)), (1, GOLD_MID)], shape)

    def panel(self, b, radius=12, stops=None, frame=4, shadow=True, inner_glow=True):
        stops = stops or [(0, VELVET_LIGHT), (0.5, VELVET), (1, VELVET_DEEP)]
        if shadow:
            self.shadow(b, radius, blur=max(4, frame * 2.5), offset=(0, frame), opacity=0.6)
        self.vgrad(b, stops, radius)
        if inner_glow:
            x0, y0, x1, y1 = b
            self.glow((x0, y0 - (y1 - y0) * 0.6, x1, y0 + (y1 - y0) * 0.7), (255, 210, 150), 40)
        if frame:
            self.gold_frame(b, radius, frame)

    def plate(self, b, radius=8, frame=3):
        """Ivory plate for dark text."""
        self.shadow(b, radius, blur=5, offset=(0, 2), opacity=0.5)
        self.vgrad(b, [(0, (255, 252, 240)), (0.55, IVORY), (1, IVORY_DARK)], radius)
        if frame:
            self.gold_frame(b, radius, frame)

    def dark_plate(self, b, radius=8, frame=3):
        """Near-black plate for white text."""
        self.shadow(b, radius, blur=5, offset=(0, 2), opacity=0.5)
        self.vgrad(b, [(0, (46, 16, 30)), (1, (14, 4, 10))], radius)
        if frame:
            self.gold_frame(b, radius, frame)

    # -- text
    def text(self, xy, text, fname="bold", size=20, fill=IVORY, anchor="mm", stroke=0,
             stroke_fill=(0, 0, 0), shadow=None, tracking=0.0):
        """Text at final-pixel xy. shadow = (dx, dy, blur, opacity)."""
        if shadow:
            dx, dy, blur, op = shadow
            layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
            self._text_on(ImageDraw.Draw(layer), (xy[0] + dx, xy[1] + dy), text, fname, size,
                          (0, 0, 0, int(255 * op)), anchor, stroke, (0, 0, 0, int(255 * op)), tracking)
            if blur:
                layer = layer.filter(ImageFilter.GaussianBlur(blur * self.s))
            self.im.alpha_composite(layer)
        self._text_on(self.draw(), xy, text, fname, size, rgba(fill), anchor, stroke, rgba(stroke_fill), tracking)

    def _text_on(self, d, xy, text, fname, size, fill, anchor, stroke, stroke_fill, tracking):
        f = font(fname, size * self.s)
        x, y = xy[0] * self.s, xy[1] * self.s
        if not tracking:
            d.text((x, y), text, font=f, fill=fill, anchor=anchor,
                   stroke_width=int(round(stroke * self.s)), stroke_fill=stroke_fill)
            return
        # letter-spaced: lay the glyphs out ourselves, keeping the anchor
        adv = [d.textlength(ch, font=f) for ch in text]
        total = sum(adv) + tracking * size * self.s * (len(text) - 1)
        h = anchor[0]
        start = x - (total / 2 if h == "m" else total if h == "r" else 0)
        for ch, a in zip(text, adv):
            d.text((start, y), ch, font=f, fill=fill, anchor="l" + anchor[1],
                   stroke_width=int(round(stroke * self.s)), stroke_fill=stroke_fill)
            start += a + tracking * size * self.s

    def text_size(self, text, fname, size):
        f = font(fname, size * self.s)
        d = ImageDraw.Draw(Image.new("L", (1, 1)))
        l, t, r, b = d.textbbox((0, 0), text, font=f, anchor="ls")
        return (r - l) / self.s, (b - t) / self.s

    def gold_text(self, xy, text, fname="serifb", size=40, anchor="mm", shadow=True, tracking=0.0,
                  stops=None, outline=GOLD_DEEP):
        """Text filled with a gold ramp over its own height, dark outline, soft shadow."""
        stops = stops or [(0, GOLD_HI), (0.45, GOLD), (0.55, GOLD_MID), (1, (255, 214, 120))]
        m = Image.new("L", self.im.size, 0)
        self._text_on(ImageDraw.Draw(m), xy, text, fname, size, 255, anchor, 0, 0, tracking)
        bb = m.getbbox()
        if not bb:
            return
        if shadow:
            sh = m.filter(ImageFilter.GaussianBlur(size * 0.06 * self.s))
            layer = Image.new("RGBA", self.im.size, (0, 0, 0, 255))
            layer.putalpha(sh.point(lambda v: int(v * 0.75)))
            off = int(size * 0.05 * self.s)
            self.im.alpha_composite(layer.crop((0, 0, layer.width - off, layer.height - off)), (off, off))
        if outline:
            o = m.filter(ImageFilter.MaxFilter(3 if self.s < 3 else 5))
            layer = Image.new("RGBA", self.im.size, rgba(outline))
            layer.putalpha(o)
            self.im.alpha_composite(layer)
        x0, y0, x1, y1 = bb
        g = vgrad(x1 - x0, y1 - y0, stops)
        full = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        full.paste(g, (x0, y0))
        full.putalpha(m)
        self.im.alpha_composite(full)

    # -- finish
    def result(self, mode="RGBA"):
        out = self.im.resize((self.w, self.h), Image.LANCZOS)
        return out if mode == "RGBA" else out.convert(mode)


# ---------------------------------------------------------------- shapes ---
def heart_poly(cx, cy, size, n=90):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x / 34 * size, cy - (y + 2.5) / 34 * size))
    return pts


def diamond_poly(cx, cy, size, n=24):
    pts = []
    hw, hh = size * 0.38, size * 0.5
    corners = [(cx, cy - hh), (cx + hw, cy), (cx, cy + hh), (cx - hw, cy)]
    for k in range(4):
        (ax, ay), (bx, by) = corners[k], corners[(k + 1) % 4]
        mx, my = (ax + bx) / 2, (ay + by) / 2
        # bow the sides slightly inwards
        px_, py_ = mx + (cx - mx) * 0.12, my + (cy - my) * 0.12
        for i in range(n):
            t = i / n
            x = (1 - t) ** 2 * ax + 2 * (1 - t) * t * px_ + t ** 2 * bx
            y = (1 - t) ** 2 * ay + 2 * (1 - t) * t * py_ + t ** 2 * by
            pts.append((x, y))
    return pts


def spade_polys(cx, cy, size):
    body = [(cx + (x - cx), cy - (y - cy) - size * 0.08) for x, y in heart_poly(cx, cy, size * 0.92)]
    stem = [(cx - size * 0.05, cy + size * 0.12), (cx + size * 0.05, cy + size * 0.12),
            (cx + size * 0.2, cy + size * 0.48), (cx - size * 0.2, cy + size * 0.48)]
    return [body, stem]


def draw_suit(cv, family, cx, cy, size, color=None):
    """Suit symbol centred at (cx, cy) in final pixels, `size` high."""
    d = cv.draw()
    S = cv.s
    sc = lambda pts: [(x * S, y * S) for x, y in pts]
    if family == "HEART":
        d.polygon(sc(heart_poly(cx, cy, size)), fill=rgba(color or (196, 22, 48)))
    elif family == "DIAMOND":
        d.polygon(sc(diamond_poly(cx, cy, size)), fill=rgba(color or (28, 78, 190)))
    elif family == "SPADE":
        for p in spade_polys(cx, cy, size):
            d.polygon(sc(p), fill=rgba(color or (24, 18, 34)))
    elif family == "CHERRY":
        draw_cherry(cv, cx, cy, size, color)


def draw_cherry(cv, cx, cy, size, color=None):
    d = cv.draw()
    S = cv.s
    red = rgba(color or (200, 16, 40))
    stem = (46, 120, 52, 255)
    r = size * 0.24
    c1 = (cx - size * 0.2, cy + size * 0.24)
    c2 = (cx + size * 0.2, cy + size * 0.2)
    top = (cx + size * 0.06, cy - size * 0.42)
    # stems as quadratic curves
    for (fx, fy), bend in ((c1, -0.18), (c2, 0.1)):
        pts = []
        mx, my = (fx + top[0]) / 2 + size * bend, (fy + top[1]) / 2
        for i in range(25):
            t = i / 24
            x = (1 - t) ** 2 * fx + 2 * (1 - t) * t * mx + t ** 2 * top[0]
            y = (1 - t) ** 2 * (fy - r * 0.8) + 2 * (1 - t) * t * my + t ** 2 * top[1]
            pts.append((x * S, y * S))
        d.line(pts, fill=stem, width=max(1, int(size * 0.06 * S)), joint="curve")
    # leaf
    lx, ly = top
    leaf = []
    for i in range(31):
        t = math.pi * i / 30
        leaf.append((lx + size * 0.34 * (i / 30), ly - size * 0.1 * math.sin(t) + size * 0.02 * (i / 30)))
    for i in range(30, -1, -1):
        t = math.pi * i / 30
        leaf.append((lx + size * 0.34 * (i / 30), ly + size * 0.08 * math.sin(t) + size * 0.02 * (i / 30)))
    d.polygon([(x * S, y * S) for x, y in leaf], fill=(60, 150, 64, 255))
    for (x, y) in (c1, c2):
        d.ellipse(((x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S), fill=red)
        # a highlight makes it read as a fruit, not a dot
        h = r * 0.32
        d.ellipse(((x - r * 0.45 - h) * S, (y - r * 0.45 - h) * S, (x - r * 0.45 + h) * S, (y - r * 0.45 + h) * S),
                  fill=(255, 190, 190, 200))


def draw_lantern(cv, cx, cy, size, glow=True):
    """The house emblem: a gold lantern with a warm flame, `size` high, centred."""
    s = size
    if glow:
        cv.glow((cx - s * 0.9, cy - s * 0.8, cx + s * 0.9, cy + s * 0.9), LANTERN, 120, power=1.8)
    top = cy - s * 0.5
    # hanging ring
    cv.ring((cx - s * 0.07, top - s * 0.02, cx + s * 0.07, top + s * 0.12), 0, s * 0.025, GOLD_RAMP, "ellipse")
    # cap
    d = cv.draw()
    S = cv.s
    cap = [(cx - s * 0.08, top + s * 0.1), (cx + s * 0.08, top + s * 0.1), (cx + s * 0.26, top + s * 0.22),
           (cx - s * 0.26, top + s * 0.22)]
    capm = Image.new("L", cv.im.size, 0)
    ImageDraw.Draw(capm).polygon([(x * S, y * S) for x, y in cap], fill=255)
    bb = capm.getbbox()
    g = vgrad(bb[2] - bb[0], bb[3] - bb[1], GOLD_RAMP)
    full = Image.new("RGBA", cv.im.size, (0, 0, 0, 0))
    full.paste(g, bb[:2])
    full.putalpha(capm)
    cv.im.alpha_composite(full)
    cv.vgrad((cx - s * 0.3, top + s * 0.21, cx + s * 0.3, top + s * 0.27), GOLD_RAMP, s * 0.02)
    # glass body with glow
    body = (cx - s * 0.24, top + s * 0.27, cx + s * 0.24, top + s * 0.84)
    cv.rgrad(body, [(0, (255, 246, 200)), (0.35, (255, 204, 96)), (0.8, (214, 104, 30)), (1.2, (120, 40, 10))],
             s * 0.06, cx=0.5, cy=0.55, rx=0.6, ry=0.6)
    # flame
    fl = []
    fcx, fcy, fh = cx, top + s * 0.62, s * 0.22
    for i in range(41):
        t = 2 * math.pi * i / 40
        x = math.sin(t) * fh * 0.28 * (1 - 0.5 * (1 - math.cos(t)) / 2) ** 0.3
        y = -math.cos(t) * fh * 0.5
        if y < 0:
            x *= (1 + y / (fh * 0.5)) ** 0.8 + 0.05
        fl.append(((fcx + x) * S, (fcy + y) * S))
    d = cv.draw()
    d.polygon(fl, fill=(255, 252, 236, 255))
    # frame ribs
    for fx in (-0.24, -0.08, 0.08, 0.24):
        w = s * (0.035 if abs(fx) > 0.2 else 0.018)
        cv.vgrad((cx + s * fx - w / 2, top + s * 0.27, cx + s * fx + w / 2, top + s * 0.84), GOLD_RAMP, w / 3)
    cv.vgrad((cx - s * 0.3, top + s * 0.83, cx + s * 0.3, top + s * 0.9), GOLD_RAMP, s * 0.02)
    base = (cx - s * 0.2, top + s * 0.9, cx + s * 0.2, top + s * 0.97)
    cv.vgrad(base, [(0, GOLD_MID), (1, GOLD_DARK)], s * 0.02)


def damask(w, h, tile, color, alpha, seed=0):
    """A quiet repeating diamond-lattice ornament layer (w, h at canvas scale)."""
    t = Image.new("RGBA", (tile, tile), (0, 0, 0, 0))
    d = ImageDraw.Draw(t)
    c = rgba(color, alpha)
    lw = max(1, tile // 60)
    d.line([(0, tile / 2), (tile / 2, 0), (tile, tile / 2), (tile / 2, tile), (0, tile / 2)], fill=c, width=lw)
    r = tile * 0.06
    for (x, y) in ((tile / 2, tile / 2), (0, 0), (tile, 0), (0, tile), (tile, tile)):
        d.ellipse((x - r, y - r, x + r, y + r), outline=c, width=lw)
    q = tile * 0.12
    for (x, y) in ((tile / 2, tile / 2),):
        d.polygon([(x, y - q * 1.6), (x + q, y), (x, y + q * 1.6), (x - q, y)], fill=rgba(color, alpha // 2))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for yy in range(0, h, tile):
        for xx in range(0, w, tile):
            out.alpha_composite(t, (xx, yy))
    return out
