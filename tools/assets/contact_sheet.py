"""Contact sheet: every picture on one page, and the four full-window pictures at
1920 x 1080 composed as the screens will show them, with the tap areas, text
places and button places of layout.py outlined on top. It also checks that
every painted cell, card, chip and button sits inside its tap area.

usage: contact-sheet OUT.png
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout as L  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "src", "assets")
W, H = L.REF_W, L.REF_H
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
COL = {
    "hit": (0, 255, 90, 255), "cell": (0, 200, 255, 255), "text": (255, 230, 0, 255),
    "image": (255, 60, 220, 255), "code": (120, 170, 255, 255), "zone": (255, 140, 0, 255),
    "fail": (255, 0, 0, 255),
}


def f(size):
    return ImageFont.truetype(FONT, size)


def img(rel):
    return Image.open(os.path.join(ASSETS, rel)).convert("RGBA")


def outline(d, b, kind, width=2, label=None):
    x0, y0, x1, y1 = b.px(W, H) if isinstance(b, L.Box) else b
    c = COL[kind]
    if kind in ("text", "zone"):
        # dashed, so text places read apart from tap areas
        step = 10
        for x in range(int(x0), int(x1), step * 2):
            d.line([(x, y0), (min(x + step, x1), y0)], fill=c, width=width)
            d.line([(x, y1), (min(x + step, x1), y1)], fill=c, width=width)
        for y in range(int(y0), int(y1), step * 2):
            d.line([(x0, y), (x0, min(y + step, y1))], fill=c, width=width)
            d.line([(x1, y), (x1, min(y + step, y1))], fill=c, width=width)
    else:
        d.rectangle((x0, y0, x1, y1), outline=c, width=width)
    if label:
        d.text((x0 + 3, y0 + 2), label, font=f(13), fill=c)


def put(canvas, rel, b):
    x0, y0, x1, y1 = [int(round(v)) for v in b.px(W, H)]
    im = img(rel).resize((max(1, x1 - x0), max(1, y1 - y0)), Image.LANCZOS)
    canvas.alpha_composite(im, (x0, y0))


def sample_text(d, b, text, size, colour, anchor="la"):
    x0, y0, x1, y1 = b.px(W, H)
    d.text((x0, y0) if anchor == "la" else (x1, y0), text, font=f(int(size)), fill=colour, anchor=anchor)


checks = []


def check(name, ok):
    checks.append((name, ok))
    return ok


# ------------------------------------------------------------ compositions ---
def zozuv_sheet():
    im = img("img/SecondMatka.png")
    lay = L.zozuv()
    d = ImageDraw.Draw(im)
    u = L.unit(W, H)
    for key in ("cancel_bet", "cancel_all", "close", "exit", "take", "betok", "cmjm"):
        put(im, "img/" + lay[key].label, lay[key])
    # the screen's black chip panel, then the chips as circles
    d.rectangle(lay["chip_panel"].px(W, H), fill=(0, 0, 0, 255))
    for v, rel, _, _ in L.Z_CHIPS:
        b = lay["chips"][v]
        x0, y0, x1, y1 = [int(round(t)) for t in b.px(W, H)]
        chip = img("img/" + rel).resize((x1 - x0, y1 - y0), Image.LANCZOS)
        m = Image.new("L", chip.size, 0)
        ImageDraw.Draw(m).ellipse((0, 0, chip.width - 1, chip.height - 1), fill=255)
        im.paste(chip, (x0, y0), m)
        check(f"chip {v} inside the chip panel", lay["chip_panel"].contains(b))
    lw = lay["last_winners"]
    r = int(12 * u)
    disc = img("img/blank.png").resize((2 * r, 2 * r), Image.LANCZOS)
    for i, n in enumerate(["7", "42", "0", "99", "15"]):
        x = int(lw.x0 * W) + i * 2 * r
        im.alpha_composite(disc, (x, int(lw.y0 * H)))
        d.text((x + r, int(lw.y0 * H) + r), n, font=f(int(11 * u)), fill=(0, 0, 0, 255), anchor="mm")
    fs = 0.015 * W
    sample_text(d, lay["balance"], "1234567", fs, (0, 0, 0, 255))
    sample_text(d, lay["countdown"], "04:59", fs, (0, 0, 0, 255))
    sample_text(d, lay["winnings"], "250", fs, (0, 0, 0, 255))
    sample_text(d, lay["latest"], "42", 40 * u, (0, 0, 0, 255), "ra")
    sample_text(d, lay["total"], "12500", 0.013 * W, (255, 255, 255, 255))
    sample_text(d, lay["message"], "Bet Placed Successfully", 0.013 * W, (255, 255, 255, 255))
    # a few stake markers as the screen paints them, to see them land on their cells
    for key in ("01", "10", "55", "00", "A1", "B0"):
        for r_, c_, eff, drawn in L.z_cells():
            if drawn.label == key:
                m = L.z_marker(L.Z_COLS[c_], L.Z_ROWS[r_])
                d.ellipse(m.px(W, H), fill=(0xA8, 0x3E, 0x02, 255))
                x0, y0 = (L.Z_COLS[c_] + 0.007) * W, (L.Z_ROWS[r_] + 0.006) * H
                d.text((x0 + 5 * u, y0 + 7 * u), "500", font=f(int(13 * u)), fill=(0, 0, 0, 255))
    for r_, c_, eff, drawn in L.z_cells():
        ok = check(f"cell {drawn.label} inside its effective area", eff.contains(drawn))
        outline(d, eff, "hit" if ok else "fail", 1)
    for key in ("balance", "countdown", "winnings", "latest", "total", "message"):
        outline(d, lay[key], "text", 2, key)
    for key in ("cancel_bet", "cancel_all", "close", "exit", "take", "betok", "cmjm"):
        outline(d, lay[key], "image", 2, lay[key].label)
    for key in ("view", "sound", "print", "pot", "chip_panel", "last_winners"):
        outline(d, lay[key], "code", 2, lay[key].label)
    for v, b in lay["chips"].items():
        outline(d, b, "hit", 2)
    return im


def duzir_sheet():
    im = img("img/BackPatti.png")
    lay = L.duzir()
    d = ImageDraw.Draw(im)
    for key in ("close", "cancel", "exit", "take"):
        put(im, "img/" + lay[key].label, lay[key])
    put(im, "Taash/04.png", lay["latest"])
    rr = lay["results"]
    for i, n in enumerate(["01", "05", "09", "00", "11"]):
        b = L.Box(rr.x0 + i * 0.035, rr.y0, rr.x0 + (i + 1) * 0.035, rr.y1)
        put(im, f"Taash/{n}.png", b)
    fs = 0.013 * W
    white = (255, 255, 255, 255)
    sample_text(d, lay["countdown"], "04:59", fs, white)
    sample_text(d, lay["balance"], "1234567", fs, white)
    sample_text(d, lay["winnings"], "250", fs, white)
    sample_text(d, lay["total"], "12500", fs, white)
    sample_text(d, lay["message"], "Bet Placed Successfully", 0.015 * W, white)
    db = lay["date"]
    d.text((db.x0 * W, db.y0 * H), "December 24  03:07:09 PM", font=f(int(0.011 * W)), fill=white)
    cx, cy = lay["clock_centre"]
    R = lay["clock_r"]
    import math
    for ang, ln in ((300 + 7 * 0.5, 0.35), (7 * 6, 0.45), (9 * 6, 0.48)):
        a = math.radians(ang)
        d.line([(cx * W, cy * H), (cx * W + ln * R * math.sin(a), cy * H - ln * R * math.cos(a))], fill=white, width=2)
    d.ellipse((cx * W - 5 * W / H, cy * H - 5 * W / H, cx * W + 5 * W / H, cy * H + 5 * W / H), fill=white)
    for r, c, fam, rank, hit, eff, drawn in L.d_cards():
        ok = check(f"card {fam} {rank} inside its tap area", eff.contains(drawn))
        outline(d, hit, "hit" if ok else "fail", 2, hit.label)
        lb = L.d_stake_label(r, c, 3)
        d.text(lb.px(W, H)[:2], "500", font=f(int(fs)), fill=(220, 0, 0, 255))
        outline(d, lb, "code", 1)
    for v, band, disc in L.d_chip_bands():
        ok = check(f"chip {v} inside its band", band.contains(disc))
        outline(d, band, "hit" if ok else "fail", 2)
    check("Bet OK painted inside its tap area", lay["betok"].contains(L.D_BETOK_DRAWN))
    outline(d, lay["betok"], "hit", 2, "Bet OK")
    for key in ("countdown", "balance", "winnings", "total", "message"):
        outline(d, lay[key], "text", 2, key)
    for key in ("close", "cancel", "exit", "take"):
        outline(d, lay[key], "image", 2, lay[key].label)
    for key in ("date", "latest", "results", "view", "sound", "print", "animation"):
        outline(d, lay[key], "code", 2, lay[key].label)
    return im


def menu_sheet():
    im = img("img/menu.jpg")
    lay = L.menu()
    d = ImageDraw.Draw(im)
    for key in ("patti", "derir100", "tokenid", "report", "winner", "receive", "reject_in", "reject_out", "logout"):
        put(im, "img/" + lay[key].label, lay[key])
    for key in ("list_in", "list_out"):
        d.rectangle(lay[key].px(W, H), fill=(255, 255, 255, 255))
        x0, y0, x1, _ = lay[key].px(W, H)
        for i, row in enumerate((("1002", "500", "0"), ("1007", "1200", "0"))):
            y = y0 + 8 + i * 28
            fnt = f(int(0.009 * W))
            d.text((x0 + 5, y), row[0], font=fnt, fill=(0, 0, 0, 255))
            d.text(((x0 + x1) / 2, y), row[1], font=fnt, fill=(0, 0, 0, 255), anchor="ma")
            d.text((x1 - 5, y), row[2], font=fnt, fill=(0, 0, 0, 255), anchor="ra")
    for key in ("all_in", "all_out"):
        d.rectangle(lay[key].px(W, H), fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    sample_text(d, lay["account"], "AG1002", 0.02 * W, (0, 0, 0, 255))
    bx0, by0, bx1, _ = lay["balance"].px(W, H)
    d.text(((bx0 + bx1) / 2, by0), "1234567", font=f(int(0.02 * W)), fill=(255, 255, 255, 255), anchor="ma")
    sample_text(d, lay["status"], "Recieved Successfully", 0.012 * W, (0, 0, 0, 255))
    check("POINTS TRANSFER painted inside its zone", lay["transfer_zone"].contains(lay["transfer_drawn"]))
    check("refresh mark inside the refresh zone", lay["refresh_zone"].contains(lay["refresh_mark"]))
    for key in ("transfer_zone", "refresh_mark"):
        outline(d, lay[key], "hit", 3, lay[key].label)
    outline(d, lay["refresh_zone"], "zone", 2, "refresh zone")
    for key in ("account", "balance", "status"):
        outline(d, lay[key], "text", 2, key)
    for key in ("patti", "derir100", "tokenid", "report", "winner", "receive", "reject_in", "reject_out", "logout"):
        outline(d, lay[key], "image", 2, lay[key].label)
    for key in ("list_in", "list_out", "all_in", "all_out"):
        outline(d, lay[key], "code", 2, lay[key].label)
    return im


def login_sheet():
    im = img("img/login_new.jpg")
    lay = L.login()
    d = ImageDraw.Draw(im)
    put(im, "img/enter.png", lay["enter"])
    put(im, "img/close.png", lay["close"])
    d.text((0.15 * W, 0.05 * H), "Please Login Now", font=f(23), fill=(0, 0, 0, 255))
    for key, label in (("account_row", "Accouunt No : "), ("password_row", "Password : ")):
        b = lay[key]
        x0, y0 = b.px(W, H)[:2]
        fnt = f(int(0.02 * W))
        d.text((x0, y0), label, font=fnt, fill=(0, 0, 0, 255))
        gap = 0.01 * W if key == "account_row" else 0.041 * W
        lx = x0 + d.textlength(label if key == "account_row" else "Password : ", font=fnt) + gap
        d.rectangle((lx, y0, lx + 0.12 * W, y0 + 0.04 * H), fill=(255, 255, 255, 255), outline=(220, 0, 0, 255), width=2)
    for key in ("status", "account_row", "password_row"):
        outline(d, lay[key], "text", 2, key)
    for key in ("enter", "close"):
        outline(d, lay[key], "image", 2, lay[key].label)
    return im


# ------------------------------------------------------------------ sheet ---
def gallery(width):
    files = []
    for sub in ("img", "Taash"):
        for name in sorted(os.listdir(os.path.join(ASSETS, sub))):
            files.append(f"{sub}/{name}")
    files = [x for x in files if x not in ("img/SecondMatka.png", "img/BackPatti.png", "img/menu.jpg", "img/login_new.jpg")]
    tiles = []
    for rel in files:
        im = Image.open(os.path.join(ASSETS, rel))
        if getattr(im, "n_frames", 1) > 1:
            frames = []
            for i in range(0, im.n_frames, max(1, im.n_frames // 4)):
                im.seek(i)
                frames.append(im.convert("RGBA").copy())
            strip = Image.new("RGBA", (sum(x.width for x in frames) + 8 * len(frames), frames[0].height), (0, 0, 0, 0))
            x = 0
            for fr in frames:
                strip.alpha_composite(fr, (x, 0))
                x += fr.width + 8
            im = strip
            rel += f"  ({Image.open(os.path.join(ASSETS, rel)).n_frames} frames)"
        else:
            im = im.convert("RGBA")
        tiles.append((rel, im))
    # flow layout
    pad, label_h = 24, 26
    rows, row, x, row_h = [], [], pad, 0
    for rel, im in tiles:
        w = max(im.width, 20 + 9 * len(f"{rel}  {im.width}x{im.height}"))
        if x + w + pad > width and row:
            rows.append((row, row_h))
            row, x, row_h = [], pad, 0
        row.append((x, rel, im))
        x += w + pad
        row_h = max(row_h, im.height + label_h)
    rows.append((row, row_h))
    total_h = sum(h + pad for _, h in rows) + pad
    page = Image.new("RGBA", (width, total_h), (40, 40, 46, 255))
    # checkerboard under transparent pictures
    d = ImageDraw.Draw(page)
    y = pad
    for row, h in rows:
        for x, rel, im in row:
            for cy in range(0, im.height, 12):
                for cx in range(0, im.width, 12):
                    if (cx // 12 + cy // 12) % 2:
                        d.rectangle((x + cx, y + cy, x + min(cx + 11, im.width - 1), y + min(cy + 11, im.height - 1)),
                                    fill=(58, 58, 66, 255))
            page.alpha_composite(im, (x, y))
            d.text((x, y + im.height + 4), f"{rel}  {im.width}x{im.height}" if "frames" not in rel else rel,
                   font=f(15), fill=(230, 230, 230, 255))
        y += h + pad
    return page


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    out = argv[1]
    shots = [("Zozuv 100: img/SecondMatka.png", zozuv_sheet()), ("Duzir Oviri: img/BackPatti.png", duzir_sheet()),
             ("Menu: img/menu.jpg", menu_sheet()), ("Login: img/login_new.jpg", login_sheet())]
    pad, head = 40, 50
    width = 2 * W + 3 * pad
    gal = gallery(width)
    legend_h = 60
    height = legend_h + 2 * (H + head + pad) + gal.height + pad
    page = Image.new("RGBA", (width, height), (28, 28, 32, 255))
    d = ImageDraw.Draw(page)
    x = pad
    for kind, text in (("hit", "tap area (painted element must sit inside)"), ("text", "text written by the screen"),
                       ("image", "button image drawn by the screen"), ("code", "drawn by the screen itself"),
                       ("zone", "press zone"), ("fail", "misplaced")):
        d.rectangle((x, 18, x + 26, 42), outline=COL[kind], width=3)
        d.text((x + 36, 18), text, font=f(22), fill=(235, 235, 235, 255))
        x += 60 + d.textlength(text, font=f(22))
    for i, (title, im) in enumerate(shots):
        cx = pad + (i % 2) * (W + pad)
        cy = legend_h + (i // 2) * (H + head + pad)
        d.text((cx, cy + 10), title + "  (1920 x 1080, outlines from tools/assets/layout.py)", font=f(26),
               fill=(255, 255, 255, 255))
        page.alpha_composite(im, (cx, cy + head))
    page.alpha_composite(gal, (0, legend_h + 2 * (H + head + pad)))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    page.convert("RGB").save(out, optimize=False, compress_level=6)
    bad = [n for n, ok in checks if not ok]
    print(f"contact sheet: {out}  ({len(checks)} placement checks, {len(bad)} failed)")
    for n in bad:
        print("  MISPLACED: " + n)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
