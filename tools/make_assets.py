#!/usr/bin/python3
"""Draw the program's pictures and icons into assets/.

Everything is painted from code with Pillow (Debian's python3-pil), with fixed
random seeds, so a rerun gives the same files. Run from anywhere:

    /usr/bin/python3 tools/make_assets.py
"""

import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets")

FONT_DIR = "/usr/share/fonts/truetype"
CHALK_FONT = os.path.join(FONT_DIR, "andika/Andika-Regular.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "liberation2/LiberationSerif-Bold.ttf")

JPEG_QUALITY = 85

# Pictures are painted this many times larger and scaled down at the end,
# which gives smooth edges without an antialiasing renderer.
S = 2


def font(path, px):
    return ImageFont.truetype(path, int(round(px)))


def sc(*values):
    """Design coordinates to canvas coordinates."""
    return [int(round(v * S)) for v in values]


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def vertical_gradient(size, stops):
    """An RGB image whose rows run through the (position, colour) stops."""
    w, h = size
    column = Image.new("RGB", (1, h))
    px = column.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                px[0, y] = lerp(c0, c1, (t - t0) / max(1e-9, t1 - t0))
                break
    return column.resize((w, h), Image.NEAREST)


def horizontal_ramp(size, start, end):
    """An 'L' mask rising from `start` to `end` (0..255) from left to right."""
    w, h = size
    row = Image.new("L", (w, 1))
    px = row.load()
    for x in range(w):
        px[x, 0] = int(round(start + (end - start) * x / max(1, w - 1)))
    return row.resize((w, h), Image.NEAREST)


def soft_spot(size, strength=255, power=2.0):
    """An 'L' mask: bright in the middle of an ellipse, fading to 0 at its rim."""
    # Pillow's radial gradient reaches 181 at the middle of each side (255 only
    # in the corners), so 181 is the rim.
    base = Image.radial_gradient("L").resize(size, Image.BILINEAR)
    return base.point(lambda v: int(strength * max(0.0, 1.0 - v / 181.0) ** power))


def glow(img, centre, radii, colour, strength, power=2.0):
    cx, cy = centre
    rx, ry = radii
    mask = soft_spot((int(2 * rx), int(2 * ry)), strength, power)
    img.paste(colour, (int(cx - rx), int(cy - ry)), mask)


def noise(size, seed, blur=0.0):
    rng = random.Random(seed)
    layer = Image.frombytes("L", size, rng.randbytes(size[0] * size[1]))
    if blur:
        layer = layer.filter(ImageFilter.GaussianBlur(blur))
        # Blurring squeezes the values towards grey; stretch them back.
        lo, hi = layer.getextrema()
        span = max(1, hi - lo)
        layer = layer.point(lambda v: (v - lo) * 255 // span)
    return layer


def texture(img, seed, amount, blur=0.0):
    """Soft-light a grey noise over the picture: paper, chalk dust, plaster."""
    layer = noise(img.size, seed, blur)
    layer = layer.point(lambda v: int(128 + (v - 128) * amount))
    return ImageChops.soft_light(img, Image.merge("RGB", (layer, layer, layer)))


def finish(img, size):
    return img.resize(size, Image.LANCZOS)


def save_jpeg(img, name):
    path = os.path.join(OUT, name)
    img.convert("RGB").save(path, "JPEG", quality=JPEG_QUALITY, optimize=True,
                            subsampling="4:2:0")
    return path


def rounded(draw, box, radius, **kw):
    draw.rounded_rectangle(sc(*box), radius=int(radius * S), **kw)


def chalk_text(img, text, pos, px, angle, alpha, seed, colour=(228, 232, 222)):
    """Faint, grainy chalk writing, slightly tilted."""
    f = font(CHALK_FONT, px * S)
    left, top, right, bottom = f.getbbox(text)
    pad = 8 * S
    layer = Image.new("L", (right - left + 2 * pad, bottom - top + 2 * pad), 0)
    ImageDraw.Draw(layer).text((pad - left, pad - top), text, font=f, fill=alpha)
    grain = noise(layer.size, seed, blur=0.6).point(lambda v: 90 + v * 165 // 255)
    layer = ImageChops.multiply(layer, grain)
    layer = layer.rotate(angle, resample=Image.BICUBIC, expand=True)
    layer = layer.filter(ImageFilter.GaussianBlur(0.6 * S))
    img.paste(colour, (int(pos[0] * S), int(pos[1] * S)), layer)


def chalk_stroke(img, points, width, alpha, colour=(228, 232, 222)):
    layer = Image.new("L", img.size, 0)
    ImageDraw.Draw(layer).line([tuple(sc(x, y)) for x, y in points], fill=alpha,
                               width=int(width * S), joint="curve")
    layer = layer.filter(ImageFilter.GaussianBlur(0.7 * S))
    img.paste(colour, (0, 0), layer)


def shadow(img, box, radius, blur, strength, offset=(0, 0)):
    layer = Image.new("L", img.size, 0)
    x0, y0, x1, y1 = box
    dx, dy = offset
    ImageDraw.Draw(layer).rounded_rectangle(sc(x0 + dx, y0 + dy, x1 + dx, y1 + dy),
                                            radius=int(radius * S), fill=strength)
    layer = layer.filter(ImageFilter.GaussianBlur(blur * S))
    img.paste((0, 0, 0), (0, 0), layer)


def wood(size, seed, base, dark, streaks=90, vertical=False):
    """A plank of wood: a base colour with long wavy darker grain lines."""
    w, h = size
    if vertical:
        w, h = h, w
    img = Image.new("RGB", (w, h), base)
    rng = random.Random(seed)
    layer = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(layer)
    for _ in range(streaks):
        y = rng.uniform(0, h)
        amp = rng.uniform(0.5, 3.0) * S
        period = rng.uniform(120, 400) * S
        phase = rng.uniform(0, 2 * math.pi)
        strength = rng.randint(40, 130)
        width = rng.choice([1, 1, 2, 3]) * S
        pts = [(x, y + amp * math.sin(phase + 2 * math.pi * x / period))
               for x in range(0, w + 8 * S, 8 * S)]
        d.line(pts, fill=strength, width=width)
    layer = layer.filter(ImageFilter.GaussianBlur(0.8 * S))
    img.paste(dark, (0, 0), layer)
    img = texture(img, seed + 1, 0.25, blur=0.5)
    if vertical:
        img = img.transpose(Image.ROTATE_90)
    return img


# ---------------------------------------------------------------------------
# The main window's background: a classroom at dusk.

def draw_background():
    W, H = 1206, 905
    img = vertical_gradient(sc(W, H), [(0.0, (30, 40, 46)), (0.55, (26, 34, 40)),
                                       (1.0, (18, 22, 26))])
    img = texture(img, 101, 0.18, blur=2.5 * S)
    d = ImageDraw.Draw(img)

    # Warm light from the window falling on the wall.
    glow(img, sc(1000, 330), sc(330, 300), (74, 70, 62), 70, power=1.6)

    # --- the window, right of the score oval -----------------------------------
    wx0, wy0, wx1, wy1 = 866, 120, 1144, 512
    sky = vertical_gradient(sc(wx1 - wx0, wy1 - wy0),
                            [(0.0, (24, 36, 66)), (0.55, (52, 62, 96)),
                             (0.85, (118, 92, 92)), (1.0, (142, 104, 88))])
    sd = ImageDraw.Draw(sky)
    rng = random.Random(7)
    for _ in range(18):
        x, y = rng.uniform(6, wx1 - wx0 - 6), rng.uniform(6, 170)
        r = rng.choice([0.8, 1.0, 1.3])
        sd.ellipse(sc(x - r, y - r, x + r, y + r), fill=(196, 200, 210))
    # A thin new moon.
    mx, my, mr = 212, 70, 17
    moon = Image.new("L", sky.size, 0)
    md = ImageDraw.Draw(moon)
    md.ellipse(sc(mx - mr, my - mr, mx + mr, my + mr), fill=210)
    md.ellipse(sc(mx - mr + 7, my - mr - 4, mx + mr + 7, my + mr - 4), fill=0)
    glow(sky, sc(mx, my), sc(60, 60), (80, 84, 110), 90)
    sky.paste((236, 228, 190), (0, 0), moon.filter(ImageFilter.GaussianBlur(0.6 * S)))
    # Far hills and a tree, in silhouette.
    hill = [(0, 318), (40, 300), (95, 308), (150, 290), (205, 302), (278, 296),
            (278, 392), (0, 392)]
    sd.polygon([tuple(sc(x, y)) for x, y in hill], fill=(34, 40, 50))
    hill2 = [(0, 345), (70, 330), (140, 340), (220, 326), (278, 334), (278, 392), (0, 392)]
    sd.polygon([tuple(sc(x, y)) for x, y in hill2], fill=(24, 30, 34))
    for cx, cy, r in [(52, 268, 34), (30, 292, 28), (78, 290, 30), (56, 240, 24)]:
        sd.ellipse(sc(cx - r, cy - r, cx + r, cy + r), fill=(20, 28, 26))
    sd.rectangle(sc(50, 300, 58, 345), fill=(20, 24, 22))
    img.paste(sky, tuple(sc(wx0, wy0)))

    frame = (78, 76, 72)
    d.rectangle(sc(wx0 - 12, wy0 - 12, wx1 + 12, wy0), fill=frame)
    d.rectangle(sc(wx0 - 12, wy1, wx1 + 12, wy1 + 6), fill=frame)
    d.rectangle(sc(wx0 - 12, wy0, wx0, wy1), fill=frame)
    d.rectangle(sc(wx1, wy0, wx1 + 12, wy1), fill=frame)
    midx = (wx0 + wx1) / 2
    d.rectangle(sc(midx - 4, wy0, midx + 4, wy1), fill=frame)
    for y in (250, 380):
        d.rectangle(sc(wx0, y - 3, wx1, y + 3), fill=frame)
    # Sill.
    d.rectangle(sc(wx0 - 24, wy1 + 6, wx1 + 24, wy1 + 18), fill=(96, 92, 86))
    d.rectangle(sc(wx0 - 24, wy1 + 18, wx1 + 24, wy1 + 22), fill=(52, 50, 48))
    # Curtains with soft folds, and their rod.
    for cx0, cx1 in ((832, 884), (1126, 1178)):
        curtain = Image.new("RGB", sc(cx1 - cx0, 520), (74, 34, 40))
        cd = ImageDraw.Draw(curtain)
        for i in range(5):
            x = (i + 0.5) * (cx1 - cx0) / 5
            cd.line(sc(x, 0, x + (i - 2) * 2, 520), fill=(52, 22, 28), width=int(4 * S))
        curtain = curtain.filter(ImageFilter.GaussianBlur(2.5 * S))
        mask = Image.new("L", curtain.size, 0)
        w = cx1 - cx0
        ImageDraw.Draw(mask).polygon([tuple(sc(x, y)) for x, y in
                                      [(0, 0), (w, 0), (w - 6, 260), (w + 2, 520),
                                       (-2, 520), (6, 260)]], fill=255)
        img.paste(curtain, tuple(sc(cx0, 100)), mask)
    d.rectangle(sc(820, 94, 1190, 100), fill=(60, 58, 56))

    # --- the chalkboard -----------------------------------------------------------
    bx0, by0, bx1, by1 = 16, 80, 636, 610
    board = vertical_gradient(sc(bx1 - bx0, by1 - by0), [(0.0, (24, 48, 37)),
                                                        (1.0, (20, 42, 32))])
    glow(board, sc((bx1 - bx0) * 0.45, (by1 - by0) * 0.5), sc(380, 320),
         (36, 66, 51), 160, power=1.3)
    board = texture(board, 202, 0.22, blur=3 * S)
    # Old, half-wiped chalk.
    rng = random.Random(11)
    smudge = Image.new("L", board.size, 0)
    sdraw = ImageDraw.Draw(smudge)
    for _ in range(9):
        x, y = rng.uniform(40, 580), rng.uniform(40, 490)
        rx, ry = rng.uniform(60, 160), rng.uniform(12, 30)
        sdraw.ellipse(sc(x - rx, y - ry, x + rx, y + ry), fill=rng.randint(8, 16))
    board.paste((200, 210, 200), (0, 0), smudge.filter(ImageFilter.GaussianBlur(14 * S)))
    img.paste(board, tuple(sc(bx0, by0)))

    # Faint enough that the orange, white and yellow captions over the board
    # stay the first thing one reads.
    words = [
        ("Good morning!", (46, 96), 40, -2.0, 34),
        ("ABC", (478, 94), 42, 3.0, 38),
        ("friend", (40, 218), 32, 1.5, 42),
        ("to read, to write", (230, 214), 30, -1.0, 40),
        ("apple", (56, 330), 36, 2.0, 44),
        ("school", (446, 318), 34, -3.0, 42),
        ("The cat is black.", (196, 392), 34, 1.0, 44),
        ("I like English", (40, 470), 42, -1.5, 48),
        ("red  green  blue", (372, 536), 28, 2.0, 42),
        ("Monday", (490, 456), 30, -2.0, 40),
    ]
    for i, (text, pos, px, angle, alpha) in enumerate(words):
        chalk_text(img, text, pos, px, angle, alpha, 300 + i)
    # A few chalk doodles: an underline, a star, a tick.
    chalk_stroke(img, [(52, 148), (140, 152), (236, 146), (300, 150)], 2.2, 32)
    star = [(600 + 14 * math.cos(math.pi / 2 + k * 4 * math.pi / 5),
             545 - 14 * math.sin(math.pi / 2 + k * 4 * math.pi / 5)) for k in range(6)]
    chalk_stroke(img, star, 2.0, 60, colour=(236, 226, 150))
    chalk_stroke(img, [(560, 130), (570, 142), (592, 112)], 2.4, 46)

    # Frame and chalk ledge.
    fcol, fhi, flo = (78, 54, 34), (104, 74, 48), (48, 32, 20)
    f = 12
    for box in ((bx0 - f, by0 - f, bx1 + f, by0), (bx0 - f, by1, bx1 + f, by1 + f),
                (bx0 - f, by0, bx0, by1), (bx1, by0, bx1 + f, by1)):
        d.rectangle(sc(*box), fill=fcol)
    d.rectangle(sc(bx0 - f, by0 - f, bx1 + f, by0 - f + 2), fill=fhi)
    d.rectangle(sc(bx0, by1 - 1, bx1, by1), fill=flo)
    d.rectangle(sc(bx0 - 1, by0, bx0, by1), fill=flo)
    ledge = (bx0 - 22, by1 + f, bx1 + 22, by1 + f + 12)
    d.rectangle(sc(*ledge), fill=(92, 64, 40))
    d.rectangle(sc(ledge[0], ledge[3] - 3, ledge[2], ledge[3]), fill=(44, 30, 20))
    for x, c in ((120, (214, 214, 206)), (160, (214, 200, 120)), (560, (206, 206, 200))):
        rounded(d, (x, by1 + f - 5, x + 30, by1 + f + 1), 2, fill=c)
    # Felt duster.
    rounded(d, (430, by1 + f - 14, 500, by1 + f), 3, fill=(90, 70, 52))
    d.rectangle(sc(430, by1 + f - 5, 500, by1 + f), fill=(60, 60, 64))

    # --- the desk ---------------------------------------------------------------
    dy0 = 716
    desk = wood(sc(W, H - dy0), 404, (62, 42, 28), (38, 25, 16), streaks=70)
    shade = vertical_gradient(desk.size, [(0.0, (255, 255, 255)), (1.0, (150, 150, 150))])
    desk = ImageChops.multiply(desk, shade)
    img.paste(desk, (0, dy0 * S))
    d.rectangle(sc(0, dy0, W, dy0 + 3), fill=(96, 68, 46))
    # Shadow of the wall onto the desk's back edge.
    shadow(img, (0, dy0 - 30, W, dy0 - 4), 0, 10, 60)

    # A stack of books with an apple on top.
    books = [  # (x0, x1, height, cover, band)
        (800, 1062, 30, (92, 34, 34), (168, 136, 70)),
        (812, 1046, 24, (34, 58, 92), (160, 150, 110)),
        (796, 1054, 28, (46, 82, 52), (170, 150, 80)),
        (820, 1034, 20, (132, 104, 52), (60, 40, 24)),
    ]
    shadow(img, (786, 770, 1080, 800), 10, 8, 120)
    y = 786
    for x0, x1, hgt, cover, band in books:
        y0 = y - hgt
        rounded(d, (x0, y0, x1, y), 4, fill=cover)
        d.rectangle(sc(x0 + 4, y0 + 2, x1 - 4, y0 + 4), fill=lerp(cover, (255, 255, 255), 0.18))
        for bx in (x0 + 22, x1 - 30):
            d.rectangle(sc(bx, y0 + 3, bx + 6, y - 3), fill=band)
        d.rectangle(sc((x0 + x1) / 2 - 40, y0 + hgt / 2 - 2, (x0 + x1) / 2 + 40,
                       y0 + hgt / 2 + 2), fill=lerp(cover, band, 0.55))
        y = y0
    ax, ay, ar = 930, y - 24, 24
    d.ellipse(sc(ax - ar, ay - ar + 2, ax + ar, ay + ar), fill=(150, 30, 30))
    glow(img, sc(ax - 9, ay - 8), sc(11, 9), (222, 120, 110), 150)
    d.line(sc(ax, ay - ar + 6, ax + 3, ay - ar - 8), fill=(70, 44, 24), width=int(3 * S))
    d.ellipse(sc(ax + 4, ay - ar - 10, ax + 22, ay - ar - 2), fill=(60, 110, 50))

    # A pencil pot with a ruler and pencils.
    px0, px1, py1 = 1094, 1140, 786
    for i, (dx, c) in enumerate(((-10, (196, 160, 50)), (4, (60, 100, 150)), (14, (150, 50, 50)))):
        top = py1 - 110 + i * 10
        d.line(sc(px0 + 22 + dx * 0.3, py1 - 40, px0 + 22 + dx, top), fill=c, width=int(6 * S))
    rounded(d, (px0, py1 - 58, px1, py1), 5, fill=(70, 78, 84))
    d.rectangle(sc(px0 + 3, py1 - 58, px1 - 3, py1 - 54), fill=(98, 106, 112))

    # An open exercise book at the front, in perspective.
    page = [(120, 800), (420, 796), (450, 884), (92, 890)]
    shadow(img, (96, 806, 450, 896), 4, 6, 110)
    book = vertical_gradient(img.size, [(0.0, (96, 94, 88)), (0.86, (96, 94, 88)),
                                        (1.0, (116, 113, 104))])
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).polygon([tuple(sc(x, y)) for x, y in page], fill=255)
    img.paste(book, (0, 0), mask)
    d.line(sc(271, 798, 272, 888), fill=(74, 72, 68), width=int(2 * S))
    for k in range(1, 7):
        t = k / 7
        yl = 800 + (890 - 800) * t
        xl0 = 120 + (92 - 120) * t
        xl1 = 420 + (450 - 420) * t
        d.line(sc(xl0 + 8, yl, xl1 - 8, yl - 4 * (1 - t)), fill=(80, 86, 98), width=S)
    # A pencil lying beside it.
    d.line(sc(500, 866, 690, 842), fill=(178, 140, 40), width=int(7 * S))
    d.line(sc(690, 842, 706, 840), fill=(200, 170, 130), width=int(6 * S))
    d.line(sc(486, 868, 500, 866), fill=(160, 90, 90), width=int(7 * S))

    # Vignette: corners darker, the right and bottom edges sink into the
    # window's black back colour.
    w, h = img.size
    dark = Image.new("L", img.size, 0)
    right = int(80 * S)
    dark.paste(horizontal_ramp((right, h), 0, 190), (w - right, 0))
    low = int(60 * S)
    bottom = Image.new("L", img.size, 0)
    bottom.paste(horizontal_ramp((low, w), 0, 170).transpose(Image.ROTATE_270), (0, h - low))
    dark = ImageChops.lighter(dark, bottom)
    big = (int(w * 1.45), int(h * 1.45))
    corners = soft_spot(big, 255, power=0.6).crop(((big[0] - w) // 2, (big[1] - h) // 2,
                                                   (big[0] - w) // 2 + w, (big[1] - h) // 2 + h))
    corners = corners.point(lambda v: int((255 - v) * 0.4))
    dark = ImageChops.lighter(dark, corners)
    img.paste((0, 0, 0), (0, 0), dark)

    return finish(img, (W, H))


# ---------------------------------------------------------------------------
# Button pictures. Only the middle of each shows on a button, so the notebook
# lines are laid out from the picture's centre.

def notebook_page(size, centre_y, paper, line, margin_x, margin, seed, spacing=32):
    """A lined page with a line 16 px above and below the centre row: a
    49 px high button shows its caption between two lines, clear of both."""
    w, h = size
    page = Image.new("RGB", sc(w, h), paper)
    glow(page, sc(w / 2, h / 2), sc(w * 0.75, h * 0.8),
         lerp(paper, (255, 255, 255), 0.35), 150, power=1.2)
    page = texture(page, seed, 0.12, blur=0.8 * S)
    d = ImageDraw.Draw(page)
    first = (centre_y - spacing / 2) % spacing
    y = first
    while y < h - 30:
        if y > 40:
            d.line(sc(0, y, w, y), fill=line, width=int(1.2 * S))
        y += spacing
    if margin_x is not None:
        d.line(sc(margin_x, 0, margin_x, h), fill=margin, width=int(1.6 * S))
    return page


def draw_face():
    W, H = 1024, 768
    paper, line = (247, 243, 229), (170, 194, 226)
    img = notebook_page((W, H), H / 2, paper, line, 96, (228, 150, 150), 501)
    d = ImageDraw.Draw(img)
    # Punched holes down the left edge.
    for k in range(7):
        y = 84 + k * 100
        d.ellipse(sc(30, y - 9, 48, y + 9), fill=(212, 208, 196))
        d.ellipse(sc(31, y - 8, 47, y + 6), fill=(228, 224, 212))
    # Pencil doodles in the corners, away from what the buttons show.
    doodle = (150, 160, 190)
    cx, cy, r = 940, 86, 26
    star = [(cx + r * math.cos(math.pi / 2 + k * 4 * math.pi / 5),
             cy - r * math.sin(math.pi / 2 + k * 4 * math.pi / 5)) for k in range(6)]
    d.line([tuple(sc(x, y)) for x, y in star], fill=doodle, width=int(2 * S), joint="curve")
    d.text(tuple(sc(880, 664)), "A+", font=font(CHALK_FONT, 46 * S), fill=(214, 120, 120))
    d.text(tuple(sc(140, 40)), "My English", font=font(CHALK_FONT, 26 * S), fill=doodle)
    return finish(img, (W, H))


def night_sky(size, seed, calm_box):
    w, h = size
    img = vertical_gradient(sc(w, h), [(0.0, (8, 14, 34)), (0.6, (16, 26, 56)),
                                       (1.0, (26, 36, 70))])
    glow(img, sc(w * 0.2, h * 0.15), sc(420, 300), (20, 34, 70), 120, power=1.5)
    img = texture(img, seed, 0.10, blur=3 * S)
    rng = random.Random(seed + 1)
    d = ImageDraw.Draw(img)
    cx0, cy0, cx1, cy1 = calm_box
    for _ in range(220):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        calm = cx0 <= x <= cx1 and cy0 <= y <= cy1
        r = rng.choice([0.6, 0.8, 1.0, 1.2]) * (0.7 if calm else 1.0)
        v = rng.randint(90, 150) if calm else rng.randint(140, 235)
        d.ellipse(sc(x - r, y - r, x + r, y + r), fill=(v, v, min(255, v + 14)))
    return img, rng


def draw_pressed1():
    W, H = 1260, 945
    # The top-left corner is the about box's background: keep it dark and quiet.
    img, rng = night_sky((W, H), 601, (0, 0, 400, 250))
    d = ImageDraw.Draw(img)
    for _ in range(9):
        x, y = rng.uniform(430, W - 40), rng.uniform(30, 260)
        glow(img, sc(x, y), sc(9, 9), (170, 180, 220), 140)
        d.line(sc(x - 6, y, x + 6, y), fill=(210, 214, 236), width=S)
        d.line(sc(x, y - 6, x, y + 6), fill=(210, 214, 236), width=S)
    # Crescent moon, top right.
    mx, my, mr = 1120, 130, 48
    glow(img, sc(mx, my), sc(150, 150), (44, 56, 96), 160, power=1.5)
    moon = Image.new("L", img.size, 0)
    md = ImageDraw.Draw(moon)
    md.ellipse(sc(mx - mr, my - mr, mx + mr, my + mr), fill=235)
    md.ellipse(sc(mx - mr + 22, my - mr - 10, mx + mr + 22, my + mr - 10), fill=0)
    img.paste((240, 232, 196), (0, 0), moon.filter(ImageFilter.GaussianBlur(0.8 * S)))

    # A moonlit notebook page in the middle: what the held button shows.
    box = (190, 296, 1070, 648)
    shadow(img, box, 10, 14, 170, offset=(8, 12))
    page = notebook_page((box[2] - box[0], box[3] - box[1]), H / 2 - box[1],
                         (186, 196, 218), (136, 154, 190), 60, (186, 128, 140), 602)
    mask = Image.new("L", page.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, page.size[0] - 1, page.size[1] - 1),
                                           radius=10 * S, fill=255)
    img.paste(page, tuple(sc(box[0], box[1])), mask)
    return finish(img, (W, H))


def draw_pressed2():
    W, H = 1260, 945
    img = wood(sc(W, H), 701, (74, 50, 32), (46, 30, 18), streaks=160)
    glow(img, sc(W / 2, H / 2), sc(800, 620), (104, 74, 50), 110, power=1.4)
    # Squared maths paper in a soft green.
    box = (176, 292, 1084, 652)
    shadow(img, box, 6, 12, 170, offset=(6, 10))
    pw, ph = box[2] - box[0], box[3] - box[1]
    page = Image.new("RGB", sc(pw, ph), (196, 220, 198))
    glow(page, sc(pw / 2, ph / 2), sc(pw * 0.7, ph * 0.8), (210, 230, 210), 150, power=1.2)
    page = texture(page, 702, 0.12, blur=0.8 * S)
    pd = ImageDraw.Draw(page)
    cell = 20
    cy = H / 2 - box[1]
    x = (pw / 2) % cell
    while x < pw:
        pd.line(sc(x, 0, x, ph), fill=(156, 188, 164), width=S)
        x += cell
    y = (cy + cell / 2) % cell
    while y < ph:
        pd.line(sc(0, y, pw, y), fill=(156, 188, 164), width=S)
        y += cell
    pd.line(sc(pw - 40, 0, pw - 40, ph), fill=(190, 128, 128), width=int(1.6 * S))
    img.paste(page, tuple(sc(box[0], box[1])))
    d = ImageDraw.Draw(img)
    # A pencil and a paper clip near the page, off the middle.
    shadow(img, (820, 216, 1180, 236), 6, 5, 120, offset=(4, 6))
    d.line(sc(820, 236, 1140, 214), fill=(204, 164, 44), width=int(14 * S))
    d.line(sc(820, 232, 1140, 210), fill=(226, 190, 70), width=int(4 * S))
    d.polygon([tuple(sc(x, y)) for x, y in [(1140, 207), (1140, 221), (1176, 212)]],
              fill=(216, 186, 140))
    d.line(sc(790, 238, 820, 236), fill=(206, 120, 130), width=int(14 * S))
    # And an eraser.
    shadow(img, (236, 690, 330, 728), 6, 5, 120, offset=(4, 6))
    rounded(d, (236, 690, 330, 728), 6, fill=(226, 220, 210))
    d.rectangle(sc(266, 690, 300, 728), fill=(70, 110, 170))
    return finish(img, (W, H))


# ---------------------------------------------------------------------------
# The about box's photograph: a scholarly owl on a book.

def draw_photo():
    W, H = 86, 103
    k = 8  # paint big, this one is tiny
    img = vertical_gradient((W * k, H * k), [(0.0, (40, 58, 100)), (1.0, (16, 24, 48))])
    glow(img, (43 * k, 42 * k), (46 * k, 46 * k), (78, 98, 146), 170, power=1.4)
    d = ImageDraw.Draw(img)

    def e(cx, cy, rx, ry, fill):
        d.ellipse((int((cx - rx) * k), int((cy - ry) * k), int((cx + rx) * k),
                   int((cy + ry) * k)), fill=fill)

    def poly(points, fill):
        d.polygon([(int(x * k), int(y * k)) for x, y in points], fill=fill)

    # Book under the owl.
    poly([(8, 90), (78, 90), (80, 99), (6, 99)], (150, 40, 40))
    poly([(10, 86), (76, 86), (78, 91), (8, 91)], (236, 228, 206))
    d.line((int(43 * k), int(86 * k), int(43 * k), int(91 * k)), fill=(170, 160, 140), width=k)
    # Body, wings, belly.
    e(43, 64, 25, 28, (118, 82, 50))
    e(20, 66, 8, 19, (94, 62, 36))
    e(66, 66, 8, 19, (94, 62, 36))
    e(43, 70, 16, 18, (200, 172, 128))
    for row in range(3):
        for col in range(3 - row % 2):
            x = 34 + col * 8 + (row % 2) * 4
            y = 64 + row * 7
            d.arc((int((x - 3) * k), int((y - 2) * k), int((x + 3) * k), int((y + 3) * k)),
                  20, 160, fill=(150, 116, 80), width=k)
    # Feet.
    for fx in (36, 50):
        for t in (-2, 0, 2):
            e(fx + t, 88, 1.4, 2.2, (226, 170, 60))
    # Head with ear tufts.
    poly([(20, 30), (24, 16), (31, 27)], (104, 72, 44))
    poly([(66, 30), (62, 16), (55, 27)], (104, 72, 44))
    e(43, 38, 25, 19, (130, 92, 58))
    # Facial discs and eyes.
    for ex in (32, 54):
        e(ex, 39, 11, 11, (236, 224, 200))
        e(ex, 39, 7, 7, (232, 164, 40))
        e(ex, 39, 3.6, 3.6, (20, 16, 14))
        e(ex + 1.6, 37.4, 1.3, 1.3, (255, 255, 255))
    poly([(40, 45), (46, 45), (43, 52)], (224, 146, 44))
    # Mortarboard with a tassel.
    poly([(43, 10), (67, 17), (43, 24), (19, 17)], (24, 24, 30))
    poly([(31, 20), (55, 20), (54, 26), (32, 26)], (34, 34, 42))
    d.line((int(43 * k), int(17 * k), int(62 * k), int(20 * k), int(62 * k), int(31 * k)),
           fill=(230, 190, 60), width=int(1.2 * k))
    e(62, 32, 1.8, 2.6, (230, 190, 60))
    return img.resize((W, H), Image.LANCZOS)


# ---------------------------------------------------------------------------
# Icons: an open book with "A" and "Я" on a chalkboard-green disc.

GOLD, GREEN, COVER = (222, 178, 58), (36, 100, 68), (40, 66, 150)
PAGE, RED, BLUE = (252, 250, 238), (204, 36, 36), (30, 60, 170)


def emblem_palette():
    """The emblem's own colours and the blends along their edges: sixteen
    colours chosen by hand keep the letters red and blue at 4 bits."""
    base = [GOLD, GREEN, COVER, PAGE, RED, BLUE]
    pairs = [(GOLD, GREEN), (GREEN, COVER), (COVER, PAGE), (PAGE, RED), (PAGE, BLUE),
             (GREEN, PAGE), (GOLD, (0, 0, 0)), (GREEN, (0, 0, 0))]
    return base + [lerp(a, b, 0.5) for a, b in pairs] + [lerp(PAGE, COVER, 0.25)]


def draw_emblem(n):
    k = 8
    size = n * k
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def p(x, y):
        return (x * size, y * size)

    d.ellipse((p(0.02, 0.02), p(0.98, 0.98)), fill=GOLD + (255,))
    d.ellipse((p(0.08, 0.08), p(0.92, 0.92)), fill=GREEN + (255,))
    # Cover, then the two pages rising from the spine.
    d.polygon([p(0.12, 0.36), p(0.50, 0.46), p(0.88, 0.36), p(0.88, 0.78),
               p(0.50, 0.86), p(0.12, 0.78)], fill=COVER + (255,))
    d.polygon([p(0.16, 0.30), p(0.49, 0.38), p(0.49, 0.80), p(0.16, 0.72)],
              fill=PAGE + (255,))
    d.polygon([p(0.84, 0.30), p(0.51, 0.38), p(0.51, 0.80), p(0.84, 0.72)],
              fill=PAGE + (255,))
    f = font(SERIF_BOLD, 0.34 * size)
    for text, cx, colour in (("A", 0.325, RED + (255,)), ("Я", 0.675, BLUE + (255,))):
        left, top, right, bottom = f.getbbox(text)
        d.text((cx * size - (left + right) / 2, 0.56 * size - (top + bottom) / 2), text,
               font=f, fill=colour)
    return img.resize((n, n), Image.LANCZOS)


def write_ico(img, bpp, name, palette=None):
    """One palettized BMP-style icon entry: XOR bitmap plus AND mask.

    Without a palette the colours are chosen by median cut."""
    n = img.width
    colours = 1 << bpp
    opaque = img.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    # Transparent pixels take a colour the emblem has anyway (its gold rim) so
    # that they cost no palette slot; the AND mask hides them.
    rgb = Image.new("RGB", img.size, GOLD)
    rgb.paste(img.convert("RGB"), (0, 0), opaque)
    # Index 0 is black, kept for the masked pixels.
    if palette is None:
        q = rgb.quantize(colors=colours - 1, method=Image.Quantize.MEDIANCUT,
                         dither=Image.Dither.NONE)
    else:
        assert len(palette) <= colours - 1
        fixed = Image.new("P", (1, 1))
        flat = [c for colour in palette for c in colour]
        # Pad with the first colour so that no stray black slot attracts pixels.
        fixed.putpalette(flat + list(palette[0]) * (256 - len(palette)))
        q = rgb.quantize(palette=fixed, dither=Image.Dither.NONE)
    palette = q.getpalette()[:3 * (colours - 1)]
    palette += [0] * (3 * (colours - 1) - len(palette))
    indices = q.load()
    mask = opaque.load()

    xor_row = ((n * bpp + 31) // 32) * 4
    and_row = ((n + 31) // 32) * 4
    xor = bytearray()
    andm = bytearray()
    for y in range(n - 1, -1, -1):  # bottom-up
        # Padding slots repeat colour 0 of the palette, i.e. file index 1.
        row = [(indices[x, y] if indices[x, y] < colours - 1 else 0) + 1 if mask[x, y] else 0
               for x in range(n)]
        line = bytearray()
        if bpp == 8:
            line.extend(row)
        elif bpp == 4:
            for x in range(0, n, 2):
                line.append((row[x] << 4) | (row[x + 1] if x + 1 < n else 0))
        else:
            raise ValueError(bpp)
        line.extend(b"\0" * (xor_row - len(line)))
        xor.extend(line)
        bits = bytearray(and_row)
        for x in range(n):
            if not mask[x, y]:
                bits[x // 8] |= 0x80 >> (x % 8)
        andm.extend(bits)

    pal = bytearray(b"\0\0\0\0")
    for i in range(colours - 1):
        r, g, b = palette[3 * i:3 * i + 3]
        pal.extend((b, g, r, 0))
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, bpp, 0, len(xor) + len(andm),
                         0, 0, 0, 0)
    body = header + bytes(pal) + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n % 256, n % 256, colours if colours < 256 else 0, 0,
                        1, bpp, len(body), 6 + 16)
    path = os.path.join(OUT, name)
    with open(path, "wb") as fh:
        fh.write(icondir + entry + body)
    return path


def main():
    os.makedirs(OUT, exist_ok=True)
    written = [
        save_jpeg(draw_background(), "form1_background.jpg"),
        save_jpeg(draw_face(), "button_face.jpg"),
        save_jpeg(draw_pressed1(), "button_pressed1.jpg"),
        save_jpeg(draw_pressed2(), "button_pressed2.jpg"),
        save_jpeg(draw_photo(), "about_photo.jpg"),
        write_ico(draw_emblem(48), 8, "form1.ico"),
        write_ico(draw_emblem(32), 4, "about.ico", emblem_palette()),
    ]
    for path in written:
        print(f"{os.path.relpath(path, ROOT)}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
