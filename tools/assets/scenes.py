"""The full-window pictures: login, menu and the two boards, plus the tiles."""
import math

import numpy as np
from PIL import Image

import layout as L
import paint as P
import pieces as Q
from paint import Canvas

W, H = L.REF_W, L.REF_H
SS = 2  # supersampling of the backgrounds


def velvet_base(seed, glow_at=(0.5, 0.35), grain=0.0, pattern_alpha=14):
    """Deep velvet with a warm light, a vignette and a quiet lattice."""
    base = P.rgrad(W, H, [(0, (120, 22, 54)), (0.45, (72, 10, 34)), (0.9, (34, 5, 20)), (1.3, (14, 2, 10))],
                   cx=glow_at[0], cy=glow_at[1], rx=0.9, ry=1.1)
    purple = P.radial_alpha(W, H, P.PLUM, 110, cx=0.05, cy=1.0, rx=0.7, ry=0.9, power=1.2)
    base.alpha_composite(purple)
    purple = P.radial_alpha(W, H, P.PLUM, 90, cx=1.0, cy=0.0, rx=0.6, ry=0.8, power=1.2)
    base.alpha_composite(purple)
    if grain:
        base.alpha_composite(P.grain(W, H, seed, grain))
    cv = Canvas(W, H, SS)
    cv.im = base.resize((W * SS, H * SS), Image.BICUBIC)
    if pattern_alpha:
        cv.paste(P.damask(W * SS, H * SS, 96 * SS, P.GOLD, pattern_alpha))
    return cv


def to_px(b):
    return (b.x0 * W, b.y0 * H, b.x1 * W, b.y1 * H)


def caption(cv, x, y, text, size=19, anchor="lm", color=P.GOLD):
    cv.text((x, y), text, "bold", size, color, anchor, shadow=(0, 2, 1.5, 0.7), tracking=0.12)


def rule(cv, y, x0=0, x1=W, width=3):
    cv.vgrad((x0, y - width / 2, x1, y + width / 2), [(0, P.GOLD_HI), (0.5, P.GOLD), (1, P.GOLD_DARK)])


def corner_ornaments(cv, inset=18, size=70):
    """Gold corner brackets that frame a whole screen."""
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = inset if sx == 0 else W - inset
        y = inset if sy == 0 else H - inset
        dx = 1 if sx == 0 else -1
        dy = 1 if sy == 0 else -1
        cv.vgrad((min(x, x + dx * size), y - 1.5 if dy > 0 else y - 1.5, max(x, x + dx * size), y + 1.5), P.GOLD_RAMP)
        cv.vgrad((x - 1.5, min(y, y + dy * size), x + 1.5, max(y, y + dy * size)), P.GOLD_RAMP)
        cv.solid((x + dx * 8 - 4, y + dy * 8 - 4, x + dx * 8 + 4, y + dy * 8 + 4), P.GOLD, shape="ellipse")


def wordmark(cv, cx, cy, size, sub=None, sub_size=None):
    cv.gold_text((cx, cy), "VELVET LANTERN", "serifb", size, "mm", tracking=0.08)
    if sub:
        cv.text((cx, cy + size * 0.95), sub, "bold", sub_size or size * 0.32, P.IVORY_DARK, "mm",
                shadow=(0, 2, 2, 0.8), tracking=0.35)


# ------------------------------------------------------------------ login ---
def login_background():
    lay = L.login()
    cv = velvet_base(11, glow_at=(0.5, 0.3), grain=5)
    corner_ornaments(cv)
    # emblem and name
    P.draw_lantern(cv, W * 0.5, H * 0.3, H * 0.36)
    wordmark(cv, W * 0.5, H * 0.58, 92, "AGENT COUNTER TERMINAL", 24)
    cv.vgrad((W * 0.38, H * 0.69, W * 0.62, H * 0.69 + 2), [(0, P.GOLD), (1, P.GOLD_DARK)])
    # status line plate: the screen writes black text at 0.15 W, 0.05 H
    st = lay["status"]
    cv.plate((st.x0 * W - 18, st.y0 * H - 14, st.x1 * W, st.y1 * H + 14), 12, 3)
    # login panel behind the fields and the enter button (black labels)
    acc = lay["account_row"]
    ent = lay["enter"]
    panel = (W / 3 - 36, acc.y0 * H - 52, W * 0.675, H - 8)
    cv.plate(panel, 16, 4)
    cv.text(((panel[0] + panel[2]) / 2, acc.y0 * H - 27), "AGENT LOGIN", "bold", 22, P.VELVET, "mm", tracking=0.3)
    cv.vgrad((panel[0] + 30, acc.y0 * H - 10, panel[2] - 30, acc.y0 * H - 8), [(0, P.GOLD_MID), (1, P.GOLD_DARK)])
    # quiet hint beside the enter button
    hx = ent.x1 * W + 30
    cv.text((hx, ent.cy * H - 12), "Account number and password", "sans", 20, (96, 60, 50), "lm")
    cv.text((hx, ent.cy * H + 16), "then press ENTER", "sans", 20, (96, 60, 50), "lm")
    return cv.result("RGB")


# ------------------------------------------------------------------- menu ---
def transfer_icon(cv, cx, cy, sz, col):
    d = cv.draw()
    S = cv.s
    lw = int(sz * 0.12 * S)
    for sign in (-1, 1):
        y = cy + sign * sz * 0.22
        x0, x1 = (cx - sz * 0.45, cx + sz * 0.3) if sign < 0 else (cx + sz * 0.45, cx - sz * 0.3)
        d.line([(x0 * S, y * S), (x1 * S, y * S)], fill=P.rgba(col), width=lw)
        tip = cx + sz * 0.5 if sign < 0 else cx - sz * 0.5
        back = cx + sz * 0.22 if sign < 0 else cx - sz * 0.22
        d.polygon([(tip * S, y * S), (back * S, (y - sz * 0.2) * S), (back * S, (y + sz * 0.2) * S)], fill=P.rgba(col))


def refresh_icon(cv, cx, cy, sz, col):
    d = cv.draw()
    S = cv.s
    lw = int(sz * 0.14 * S)
    r = sz * 0.38
    d.arc(((cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S), 40, 330, fill=P.rgba(col), width=lw)
    a = math.radians(330)
    tx, ty = cx + r * math.cos(a), cy + r * math.sin(a)
    d.polygon([((tx + sz * 0.2) * S, (ty + sz * 0.02) * S), ((tx - sz * 0.12) * S, (ty - sz * 0.22) * S),
               ((tx - sz * 0.14) * S, (ty + sz * 0.18) * S)], fill=P.rgba(col))


def menu_background():
    lay = L.menu()
    cv = velvet_base(12, glow_at=(0.22, 0.3), grain=5)
    # top bar
    cv.vgrad((0, 0, W, H * 0.074), [(0, (30, 6, 18)), (1, (58, 10, 32))])
    rule(cv, H * 0.074)
    acc = lay["account"]
    bal = lay["balance"]
    ap = (acc.x0 * W - 14, 5, W * 0.40, H * 0.068)
    cv.plate(ap, 10, 3)
    caption(cv, ap[0] - 16, (ap[1] + ap[3]) / 2, "ACCOUNT", 20, "rm")
    bp = (W * 0.42, 5, W * 0.58, H * 0.068)
    cv.dark_plate(bp, 10, 3)
    caption(cv, bp[2] + 16, (bp[1] + bp[3]) / 2, "BALANCE", 20, "lm")
    cv.gold_text((W * 0.975, H * 0.037), "VELVET LANTERN", "serifb", 30, "rm", tracking=0.06)
    # brand block
    P.draw_lantern(cv, W * 0.2, H * 0.27, H * 0.26)
    cv.gold_text((W * 0.2, H * 0.47), "VELVET LANTERN", "serifb", 58, "mm", tracking=0.06)
    cv.text((W * 0.2, H * 0.52), "AGENT MENU", "bold", 22, P.IVORY_DARK, "mm", shadow=(0, 2, 2, 0.8), tracking=0.4)
    # games and reports backdrop
    gp = (W * 0.695, H * 0.066, W * 0.955, H * 0.515)
    cv.panel(gp, 16, frame=3, stops=[(0, (40, 10, 30)), (1, (22, 4, 16))])
    caption(cv, W * 0.883, H * 0.455, "REPORTS", 20, "mm")
    # points transfer: the press zone itself, painted as a button
    tz = to_px(lay["transfer_drawn"])
    cv.shadow(tz, 18, blur=12, offset=(0, 6), opacity=0.7)
    cv.vgrad(tz, Q.STYLES["plum"][0], 18)
    cv.gloss(tz, 18, 60)
    cv.gold_frame(tz, 18, 5)
    tcx = (tz[0] + tz[2]) / 2
    transfer_icon(cv, tz[0] + 62, (tz[1] + tz[3]) / 2, 64, P.GOLD_HI)
    cv.text((tcx + 34, (tz[1] + tz[3]) / 2 - 14), "POINTS", "bold", 34, P.IVORY, "mm", shadow=(0, 2, 1, 0.6), tracking=0.1)
    cv.text((tcx + 34, (tz[1] + tz[3]) / 2 + 22), "TRANSFER", "bold", 34, P.IVORY, "mm", shadow=(0, 2, 1, 0.6), tracking=0.1)
    # the two lists
    for key, title, x_title in (("list_in", "INCOMING TRANSFERS", None), ("list_out", "OUTGOING TRANSFERS", None)):
        lb = lay[key]
        pn = (lb.x0 * W - 24, H * 0.572, (0.5 if key == "list_in" else lb.x1 + 0.013) * W, H * 0.848)
        cv.panel(pn, 14, frame=3, stops=[(0, (48, 12, 34)), (1, (24, 4, 16))])
        caption(cv, lb.x0 * W, H * 0.603, title, 26, "lm")
        # recess where the screen puts its white list box
        cv.shadow(to_px(lb), 4, blur=6, offset=(0, 0), opacity=0.9)
        cv.solid(to_px(lb), (250, 246, 238), 4)
    st = lay["status"]
    sp = (st.x0 * W - 10, H * 0.811, W * 0.497, H * 0.842)
    cv.vgrad(sp, [(0, (255, 252, 240)), (1, P.IVORY_DARK)], 6)
    caption(cv, sp[0] - 14, (sp[1] + sp[3]) / 2, "STATUS", 17, "rm")
    # select-all labels beside the check boxes
    ai, ao = lay["all_in"], lay["all_out"]
    caption(cv, ai.x1 * W + 10, ai.cy * H, "SELECT ALL", 17, "lm", P.IVORY_DARK)
    caption(cv, ao.x1 * W + 10, ao.cy * H, "SELECT ALL", 17, "lm", P.IVORY_DARK)
    # refresh mark, exactly where the refresh press is taken
    rm = to_px(lay["refresh_mark"])
    cv.shadow(rm, 14, blur=8, offset=(0, 4), opacity=0.7)
    cv.vgrad(rm, Q.STYLES["dark"][0], 14)
    cv.gloss(rm, 14, 50)
    cv.gold_frame(rm, 14, 3)
    refresh_icon(cv, rm[0] + 40, (rm[1] + rm[3]) / 2, 30, P.GOLD_HI)
    cv.text(((rm[0] + rm[2]) / 2 + 18, (rm[1] + rm[3]) / 2 + 1), "REFRESH", "bold", 24, P.IVORY, "mm", tracking=0.2)
    # footer
    rule(cv, H * 0.975, W * 0.34, W * 0.8, 2)
    cv.text((W * 0.57, H * 0.99), "VELVET LANTERN  ·  AGENT COUNTER", "bold", 15, P.GOLD_MID, "mm", tracking=0.3)
    return cv.result("RGB")


# -------------------------------------------------------------- Zozuv 100 ---
ROW_FILLS = {
    "even": [(0, (128, 26, 58)), (1, (78, 10, 34))],
    "odd": [(0, (104, 18, 50)), (1, (60, 6, 28))],
    "A": [(0, (96, 44, 132)), (1, (52, 16, 80))],
    "B": [(0, (40, 60, 124)), (1, (20, 26, 70))],
}


def zozuv_board():
    lay = L.zozuv()
    cv = velvet_base(13, glow_at=(0.32, 0.5), pattern_alpha=10)
    # top bar
    cv.vgrad((0, 0, W, H * 0.083), [(0, (30, 6, 18)), (1, (58, 10, 32))])
    rule(cv, H * 0.0835, 0, W, 3)
    for key, title in (("balance", "BALANCE"), ("countdown", "NEXT DRAW"), ("winnings", "WINNINGS")):
        b = lay[key]
        x0 = {"balance": 0.014, "countdown": 0.279, "winnings": 0.499}[key] * W
        x1 = {"balance": 0.2, "countdown": 0.372, "winnings": 0.597}[key] * W
        pb = (x0, b.y0 * H - 12, x1, H * 0.0805)
        cv.plate(pb, 8, 2.5)
        caption(cv, x0 + 6, pb[1] - 13, title, 18)
    # board recess
    bx0, by0, bx1, by1 = 0.008 * W, 0.0855 * H, 0.5985 * W, 0.9455 * H
    cv.vgrad((bx0, by0, bx1, by1), [(0, (30, 6, 20)), (1, (16, 2, 10))], 10)
    cv.gold_frame((bx0, by0 - 6, bx1, by1), 10, 2.5)
    for r, c, eff, d in L.z_cells():
        kind = "A" if r == 10 else "B" if r == 11 else ("even" if r % 2 == 0 else "odd")
        b = to_px(d)
        cv.shadow(b, 7, blur=3, offset=(0, 2), opacity=0.7)
        cv.vgrad(b, ROW_FILLS[kind], 7)
        cv.gloss(b, 7, 45, 0.5)
        cv.gold_frame(b, 7, 2.2)
        cv.text(((b[0] + b[2]) / 2, (b[1] + b[3]) / 2 + 1), d.label, "bold", 33, P.IVORY, "mm",
                shadow=(0, 2, 1, 0.7))
    # latest winning number medallion
    lt = lay["latest"]
    mc = (lt.cx * W, lt.cy * H)
    mr = 0.068 * H
    md = (mc[0] - mr, mc[1] - mr, mc[0] + mr, mc[1] + mr)
    cv.shadow(md, 0, blur=10, offset=(0, 5), opacity=0.8, shape="ellipse")
    cv.rgrad(md, [(0, P.GOLD_HI), (0.8, P.GOLD_MID), (1, P.GOLD_DARK)], shape="ellipse", cx=0.4, cy=0.35, rx=0.8, ry=0.8)
    ri = mr * 0.86
    cv.rgrad((mc[0] - ri, mc[1] - ri, mc[0] + ri, mc[1] + ri), [(0, (255, 255, 250)), (0.8, P.IVORY), (1, P.IVORY_DARK)],
             shape="ellipse", cx=0.45, cy=0.4, rx=0.8, ry=0.8)
    caption(cv, mc[0] - mr - 14, mc[1], "RESULT", 18, "rm")
    # pot alcove
    pot = lay["pot"]
    pa = (pot.x0 * W - 8, pot.y0 * H - 8, pot.x1 * W + 8, pot.y1 * H + 8)
    cv.shadow(pa, 34, blur=10, offset=(0, 4), opacity=0.8)
    cv.rgrad(pa, [(0, (90, 30, 40)), (1, (20, 4, 12))], 34, cx=0.5, cy=0.6, rx=0.7, ry=0.7)
    cv.gold_frame(pa, 34, 3)
    Q.draw_pot(cv, (pa[0] + pa[2]) / 2, (pa[1] + pa[3]) / 2 + 14, 150)
    caption(cv, (pa[0] + pa[2]) / 2, pa[3] + 18, "DRAW POT", 17, "mm")
    # name
    cx = 0.905 * W
    P.draw_lantern(cv, cx, 0.245 * H, 0.11 * H)
    cv.gold_text((cx, 0.355 * H), "ZOZUV", "serifb", 64, "mm", tracking=0.06)
    cv.gold_text((cx, 0.435 * H), "100", "serifb", 76, "mm", tracking=0.06)
    cv.text((cx, 0.488 * H), "VELVET LANTERN", "bold", 16, P.IVORY_DARK, "mm", tracking=0.35)
    # chip panel frame (the screen lays its black panel inside)
    cp = lay["chip_panel"]
    cpp = (cp.x0 * W - 7, cp.y0 * H - 7, cp.x1 * W + 5, cp.y1 * H + 4)
    cv.shadow(cpp, 12, blur=8, offset=(0, 4), opacity=0.8)
    cv.vgrad(cpp, [(0, (22, 6, 14)), (1, (4, 1, 3))], 12)
    cv.gold_frame(cpp, 12, 3)
    caption(cv, cpp[0] + 10, cpp[1] - 14, "CHIPS", 18)
    # last results strip
    lw = lay["last_winners"]
    ls = (0.70 * W, cpp[3] + 4, 0.99 * W, lw.y1 * H + 5)
    cv.dark_plate(ls, 10, 2.5)
    caption(cv, ls[0] + 16, (ls[1] + ls[3]) / 2, "LAST RESULTS", 18)
    # bottom bar: total and message line (white text)
    cv.vgrad((0, H * 0.948, W, H), [(0, (40, 8, 24)), (1, (18, 3, 10))])
    rule(cv, H * 0.948, 0, W, 2.5)
    tb = (0.012 * W, 0.953 * H, 0.17 * W, 0.995 * H)
    cv.dark_plate(tb, 8, 2)
    caption(cv, tb[2] - 12, (tb[1] + tb[3]) / 2, "TOTAL", 16, "rm")
    mb = (0.44 * W, 0.953 * H, 0.905 * W, 0.995 * H)
    cv.dark_plate(mb, 8, 2)
    return cv.result("RGB")


# ----------------------------------------------------------- Duzir Oviri ---
def clock_dial(cv, cx, cy, r):
    cv.shadow((cx - r, cy - r, cx + r, cy + r), 0, blur=10, offset=(0, 5), opacity=0.8, shape="ellipse")
    cv.rgrad((cx - r, cy - r, cx + r, cy + r), [(0, (70, 20, 44)), (0.85, (28, 6, 18)), (1, (14, 2, 8))],
             shape="ellipse")
    cv.ring((cx - r, cy - r, cx + r, cy + r), 0, r * 0.07, P.GOLD_RAMP, "ellipse")
    d = cv.draw()
    S = cv.s
    for k in range(60):
        a = math.radians(k * 6)
        big = k % 5 == 0
        r0, r1 = r * (0.74 if big else 0.83), r * 0.88
        d.line([((cx + r0 * math.sin(a)) * S, (cy - r0 * math.cos(a)) * S),
                ((cx + r1 * math.sin(a)) * S, (cy - r1 * math.cos(a)) * S)],
               fill=P.rgba(P.GOLD if big else P.GOLD_DARK), width=int((3 if big else 1.5) * S))


def duzir_board():
    lay = L.duzir()
    cv = velvet_base(14, glow_at=(0.33, 0.5), pattern_alpha=10)
    # left column: date, clock, countdown, balance, winnings, Bet OK, total
    db = lay["date"]
    cv.dark_plate((db.x0 * W - 14, db.y0 * H - 10, db.x1 * W + 6, 0.113 * H), 10, 2.5)
    ccx, ccy = lay["clock_centre"]
    clock_dial(cv, ccx * W, ccy * H, 0.078 * H)
    for key, title in (("countdown", "NEXT DRAW"), ("balance", "BALANCE"), ("winnings", "WINNINGS")):
        b = lay[key]
        pb = (0.028 * W, b.y0 * H - 14, 0.152 * W, b.y1 * H + (6 if key != "winnings" else 2))
        cv.dark_plate(pb, 8, 2.5)
        caption(cv, pb[0] + 4, pb[1] - 14, title, 17)
    bo = to_px(L.D_BETOK_DRAWN)
    cv.shadow(bo, 10, blur=5, offset=(0, 3), opacity=0.7)
    cv.vgrad(bo, Q.STYLES["gold"][0], 10)
    cv.gloss(bo, 10, 70)
    cv.gold_frame(bo, 10, 2.5)
    cv.text(((bo[0] + bo[2]) / 2, (bo[1] + bo[3]) / 2 + 1), "BET OK", "bold", 21, P.INK, "mm", tracking=0.06)
    tb = (0.028 * W, 0.948 * H, 0.162 * W, 0.995 * H)
    cv.dark_plate(tb, 8, 2)
    caption(cv, tb[2] - 10, (tb[1] + tb[3]) / 2, "TOTAL", 15, "rm")
    # card table
    rec = (0.157 * W, 0.103 * H, 0.4935 * W, 0.918 * H)
    cv.vgrad(rec, [(0, (36, 8, 24)), (1, (16, 2, 10))], 14)
    cv.gold_frame(rec, 14, 3)
    cache = {}
    for r, c, fam, rank, hit, eff, dr in L.d_cards():
        b = to_px(dr)
        bw, bh = int(round(b[2] - b[0])), int(round(b[3] - b[1]))
        key = (fam, rank)
        if key not in cache:
            cache[key] = Q.card_image(fam, rank, bw * SS, bh * SS, 2)
        cv.shadow(b, bw * 0.075, blur=6, offset=(0, 4), opacity=0.75)
        cv.paste(cache[key], b[:2])
        # stake tab where the screen writes the points on this card
        lb = L.d_stake_label(r, c, 4)
        tab = (lb.x0 * W - 10, L.D_CHIP_Y[r] * H - 3, lb.x0 * W + 78, L.D_CHIP_Y[r] * H + 29)
        cv.shadow(tab, 6, blur=3, offset=(0, 2), opacity=0.6)
        cv.vgrad(tab, [(0, (255, 252, 240)), (1, P.IVORY_DARK)], 6)
        cv.ring(tab, 6, 1.6, [(0, P.GOLD), (1, P.GOLD_DARK)])
    # chip column
    x0, x1 = L.D_CHIP_COL
    col = (x0 * W - 6, 0.1 * H, x1 * W + 6, 0.895 * H)
    cv.vgrad(col, [(0, (36, 8, 24)), (1, (16, 2, 10))], 14)
    cv.gold_frame(col, 14, 3)
    caption(cv, (col[0] + col[2]) / 2, 0.116 * H, "CHIPS", 16, "mm")
    for v, band, disc in L.d_chip_bands():
        Q.draw_chip(cv, v, disc.cx * W, disc.cy * H, disc.w * W)
    # name and families
    cx = 0.845 * W
    P.draw_lantern(cv, cx, 0.12 * H, 0.12 * H)
    cv.gold_text((cx, 0.245 * H), "DUZIR OVIRI", "serifb", 62, "mm", tracking=0.06)
    cv.text((cx, 0.3 * H), "TWELVE CARDS  ·  FOUR FAMILIES", "bold", 17, P.IVORY_DARK, "mm", tracking=0.2)
    fam_box = (0.72 * W, 0.335 * H, 0.97 * W, 0.625 * H)
    cv.panel(fam_box, 14, frame=3, stops=[(0, (52, 12, 36)), (1, (26, 4, 16))])
    for i, fam in enumerate(L.D_FAMILIES):
        y = fam_box[1] + (i + 0.5) * (fam_box[3] - fam_box[1]) / 4
        disc = (0.74 * W, y - 24, 0.74 * W + 48, y + 24)
        cv.solid(disc, P.IVORY, shape="ellipse")
        cv.ring(disc, 0, 2, P.GOLD_RAMP, "ellipse")
        P.draw_suit(cv, fam, disc[0] + 24, y, 34, Q.FAMILY_INK[fam] if fam != "CHERRY" else None)
        cv.text((0.775 * W, y), fam, "bold", 26, P.IVORY, "lm", tracking=0.12, shadow=(0, 2, 1, 0.7))
        cv.text((0.955 * W, y), "J  Q  K", "serifb", 26, P.GOLD, "rm")
    # latest result frame and results tray
    lr = lay["latest"]
    lf = (lr.x0 * W - 8, lr.y0 * H - 8, lr.x1 * W + 8, lr.y1 * H + 8)
    cv.dark_plate(lf, 12, 3)
    caption(cv, (lf[0] + lf[2]) / 2, lf[1] - 16, "LAST RESULT", 17, "mm")
    rr = lay["results"]
    rf = (rr.x0 * W - 6, rr.y0 * H - 6, rr.x1 * W + 6, H + 12)
    cv.dark_plate(rf, 10, 2.5)
    caption(cv, rf[0] + 6, rf[1] - 14, "RESULTS", 16)
    mb = (0.443 * W, 0.935 * H, min(0.665 * W, rf[0] - 10), 0.992 * H)
    cv.dark_plate(mb, 8, 2)
    return cv.result("RGB")


# ------------------------------------------------------------------ tiles ---
def fan_of_cards(cv, cx, cy, h):
    w = h * L.CARD_PX[0] / L.CARD_PX[1]
    for ang, fam, rank, dx in ((16, "CHERRY", "J", -0.42), (-16, "SPADE", "K", 0.42), (0, "HEART", "Q", 0.0)):
        im = Q.card_image(fam, rank, int(w * cv.s), int(h * cv.s), 1)
        rot = im.rotate(ang, resample=Image.BICUBIC, expand=True)
        rw, rh = rot.width / cv.s, rot.height / cv.s
        x = cx + dx * w - rw / 2
        y = cy - rh / 2 + abs(dx) * h * 0.1
        cv.shadow((cx + dx * w - w * 0.45, cy - h * 0.45 + abs(dx) * h * 0.1, cx + dx * w + w * 0.45,
                   cy + h * 0.5 + abs(dx) * h * 0.1), 8, blur=h * 0.04, offset=(0, h * 0.03), opacity=0.55)
        cv.paste(rot, (x, y))


def pot_with_balls(cv, cx, cy, size):
    Q.draw_pot(cv, cx, cy + size * 0.12, size)
    for n, (dx, dy), col in ((27, (-0.32, -0.5), 0), (81, (0.02, -0.68), 1), (46, (0.34, -0.48), 3)):
        Q.draw_ball(cv, cx + dx * size, cy + dy * size, size * 0.14, n, Q.BALL_COLOURS[col])


def game_tile(w, h, game, s=3):
    cv = Canvas(w, h, s)
    pad = max(3, w * 0.02)
    b = (pad, pad, w - pad, h - pad)
    r = min(w, h) * 0.08
    cv.shadow(b, r, blur=min(w, h) * 0.025, offset=(0, min(w, h) * 0.015), opacity=0.7)
    cv.rgrad(b, [(0, (150, 34, 70)), (0.6, (78, 12, 38)), (1.1, (30, 4, 16))], r, cx=0.5, cy=0.35, rx=0.8, ry=0.9)
    lat = P.damask(int((b[2] - b[0]) * s), int((b[3] - b[1]) * s), int(min(w, h) * 0.22 * s), P.GOLD, 26)
    cv.paste(lat, b[:2], cv.mask(b, r))
    cv.glow((b[0], b[1] - h * 0.1, b[2], b[1] + h * 0.7), P.LANTERN, 70)
    title = "DUZIR OVIRI" if game == "patti" else "ZOZUV 100"
    band_h = h * 0.22
    ih = h - band_h - pad * 2
    # the picture is kept inside the tile's rounded frame
    art = Canvas(w, h, s)
    if game == "patti":
        fan_of_cards(art, w / 2, pad + ih * 0.53, min(ih * 0.72, (w - 2 * pad) * 0.42 / 0.89))
    else:
        pot_with_balls(art, w / 2, pad + ih * 0.56, ih * 0.62)
    cv.paste(art.im.crop(cv.box(b)), b[:2], cv.mask(b, r))
    band = (b[0], b[3] - band_h, b[2], b[3])
    cv.vgrad(band, [(0, (36, 8, 24)), (1, (14, 2, 8))], r)
    cv.solid((b[0], band[1], b[2], band[1] + r), (36, 8, 24))
    cv.vgrad((b[0], band[1] - 1, b[2], band[1] + 1.5), [(0, P.GOLD_HI), (1, P.GOLD_DARK)])
    size = band_h * 0.5
    while cv.text_size(title, "serifb", size)[0] > (b[2] - b[0]) * 0.88:
        size *= 0.95
    cv.gold_text((w / 2, (band[1] + band[3]) / 2), title, "serifb", size, "mm", tracking=0.04)
    cv.gold_frame(b, r, max(2.5, min(w, h) * 0.018))
    return cv.result()


def report_tile(w, h, title, icon, s=3):
    cv = Canvas(w, h, s)
    pad = max(3, h * 0.05)
    b = (pad, pad, w - pad, h - pad)
    r = h * 0.16
    cv.shadow(b, r, blur=h * 0.05, offset=(0, h * 0.03), opacity=0.7)
    cv.vgrad(b, [(0, (124, 50, 148)), (0.5, (72, 24, 96)), (1, (36, 10, 52))], r)
    cv.gloss(b, r, 55)
    cv.gold_frame(b, r, max(2.5, h * 0.03))
    icx, icy, isz = w / 2, h * 0.4, h * 0.36
    d = cv.draw()
    S = cv.s
    gold = P.rgba(P.GOLD_HI)
    if icon == "ticket":
        tb = (icx - isz * 0.8, icy - isz * 0.42, icx + isz * 0.8, icy + isz * 0.42)
        cv.vgrad(tb, [(0, P.GOLD_HI), (1, P.GOLD_MID)], isz * 0.1)
        for sx in (tb[0], tb[2]):
            cv.solid((sx - isz * 0.14, icy - isz * 0.14, sx + isz * 0.14, icy + isz * 0.14), (72, 24, 96), shape="ellipse")
        cv.text((icx, icy + 1), "#", "bold", isz * 0.6, P.VELVET, "mm")
    elif icon == "report":
        pb = (icx - isz * 0.36, icy - isz * 0.5, icx + isz * 0.36, icy + isz * 0.5)
        cv.vgrad(pb, [(0, (255, 252, 240)), (1, P.IVORY_DARK)], isz * 0.06)
        for k in range(4):
            y = icy - isz * 0.28 + k * isz * 0.19
            d.line([((icx - isz * 0.22) * S, y * S), ((icx + isz * (0.22 if k < 3 else 0.05)) * S, y * S)],
                   fill=P.rgba(P.VELVET), width=int(isz * 0.07 * S))
    else:
        # trophy cup
        cup = (icx - isz * 0.4, icy - isz * 0.5, icx + isz * 0.4, icy + isz * 0.3)
        d.chord((cup[0] * S, (cup[1] - isz * 0.3) * S, cup[2] * S, cup[3] * S), 0, 180, fill=gold)
        d.rectangle((cup[0] * S, cup[1] * S, cup[2] * S, (cup[1] + isz * 0.12) * S), fill=gold)
        for sx in (-1, 1):
            d.arc(((icx + sx * isz * 0.5 - isz * 0.18) * S, (icy - isz * 0.42) * S,
                   (icx + sx * isz * 0.5 + isz * 0.18) * S, (icy - isz * 0.02) * S),
                  -90 if sx > 0 else 90, 90 if sx > 0 else 270, fill=gold, width=int(isz * 0.07 * S))
        d.rectangle(((icx - isz * 0.07) * S, (icy + isz * 0.25) * S, (icx + isz * 0.07) * S, (icy + isz * 0.42) * S), fill=gold)
        d.rectangle(((icx - isz * 0.3) * S, (icy + isz * 0.42) * S, (icx + isz * 0.3) * S, (icy + isz * 0.54) * S), fill=gold)
        cv.text((icx, icy - isz * 0.12), "★", "sans", isz * 0.42, P.VELVET, "mm")
    size = h * 0.2
    while cv.text_size(title, "bold", size)[0] > (b[2] - b[0]) * 0.86:
        size *= 0.95
    cv.text((w / 2, h * 0.78), title, "bold", size, P.IVORY, "mm", shadow=(0, 2, 1, 0.7), tracking=0.1)
    return cv.result()
