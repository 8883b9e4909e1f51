#!/usr/bin/python3
"""Draws every bitmap and icon of the language modules into resources/images/.

Every bitmap is drawn once for each common display scale, into images/100/, images/125/,
images/150/, images/175/ and images/200/ under the same file name: the windows pick the one
made for their monitor's DPI. Each icon holds images of 16, 20, 24, 32, 40, 48 and 64 pixels,
so that the system finds the small and large icon sizes of every scale in it.

The generated files are committed, so a build needs neither Python nor Pillow; run this
again (Debian's python3 with python3-pil) only after changing a picture here.

Button faces: the picture button treats the colour of a bitmap's top-left pixel as
transparent, so every face is drawn over a key colour close to the dialog background behind
it (the anti-aliased rim then blends into the background) and no pixel of the face itself
may carry that exact colour.
"""

import os
import struct

from PIL import Image, ImageChops, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")

# Everything is drawn this many times larger and then reduced, which smooths the edges.
SS = 4

BG_TOP = (241, 245, 249)
BG_BOTTOM = (204, 215, 229)
HEADER_LINE = (126, 146, 176)
WHITE = (255, 255, 255)

# The display scales, in percent, and the one being drawn (set by main()).
SCALES = (100, 125, 150, 175, 200)
K = 1.0
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64)


def px(value):
    """A length given for 100 % at the scale being drawn, rounded as the program rounds."""
    return int(value * K + 0.5)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(width, height, top, bottom):
    img = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(img)
    for y in range(height):
        draw.line([(0, y), (width, y)], fill=lerp(top, bottom, y / max(1, height - 1)))
    return img


def background(width, height, header):
    """Light blue-grey gradient with a thin rule under the title area (none when header is
    None: the window draws its own where its layout puts it)."""
    img = gradient(width, height, BG_TOP, BG_BOTTOM)
    draw = ImageDraw.Draw(img)
    margin = px(12)
    rule = max(1, px(1))
    if header is not None:
        draw.rectangle([margin, header, width - 1 - margin, header + rule - 1], fill=HEADER_LINE)
        draw.rectangle([margin, header + rule, width - 1 - margin, header + 2 * rule - 1],
                       fill=WHITE)
    draw.rectangle([0, 0, width - 1, height - 1], outline=HEADER_LINE, width=rule)
    return img


def supersampled(width, height):
    return Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))


def reduce(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.LANCZOS)


def shape_with_fill(width, height, top, bottom, shape):
    """A gradient-filled shape (round or rounded rectangle) on a transparent canvas, large."""
    w, h = width * SS, height * SS
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    inset = px(1) * SS  # leave one pixel (at this scale) for the soft rim
    box = [inset, inset, w - 1 - inset, h - 1 - inset]
    if shape == "round":
        md.ellipse(box, fill=255)
    else:
        md.rounded_rectangle(box, radius=px(7) * SS, fill=255)
    fill = gradient(w, h, top, bottom).convert("RGBA")
    fill.putalpha(mask)
    # A lighter inner rim at the top gives the face a little depth.
    rim = Image.new("L", (w, h), 0)
    rd = ImageDraw.Draw(rim)
    if shape == "round":
        rd.ellipse(box, outline=90, width=inset)
    else:
        rd.rounded_rectangle(box, radius=px(7) * SS, outline=90, width=inset)
    rim = ImageChops.multiply(rim, gradient(w, h, (255,) * 3, (0,) * 3).convert("L"))
    highlight = Image.new("RGBA", (w, h), WHITE + (0,))
    highlight.putalpha(rim)
    return Image.alpha_composite(fill, highlight)


def glyph_layer(width, height, painter, colour=WHITE):
    layer = supersampled(width, height)
    painter(ImageDraw.Draw(layer), width * SS, height * SS, colour)
    return layer


def chevron_down(draw, w, h, colour):
    """Hide into the notification area: a chevron pointing down onto a bar."""
    cx, cy, s = w / 2, h / 2, h * 0.16
    line = max(2, round(h * 0.09))
    draw.line([(cx - 1.6 * s, cy - 1.3 * s), (cx, cy + 0.2 * s), (cx + 1.6 * s, cy - 1.3 * s)],
              fill=colour, width=line, joint="curve")
    draw.line([(cx - 1.6 * s, cy + 1.5 * s), (cx + 1.6 * s, cy + 1.5 * s)], fill=colour, width=line)


def letter_i(draw, w, h, colour):
    cx = w / 2
    stem = w * 0.13
    draw.ellipse([cx - stem * 0.75, h * 0.20, cx + stem * 0.75, h * 0.20 + stem * 1.5], fill=colour)
    draw.rounded_rectangle([cx - stem / 2, h * 0.43, cx + stem / 2, h * 0.78], radius=stem / 2,
                           fill=colour)


def cross(draw, w, h, colour):
    cx, cy = w / 2, h / 2
    s = min(w, h) * 0.2
    line = max(2, round(min(w, h) * 0.11))
    draw.line([(cx - s, cy - s), (cx + s, cy + s)], fill=colour, width=line)
    draw.line([(cx - s, cy + s), (cx + s, cy - s)], fill=colour, width=line)


def check(draw, w, h, colour):
    cx, cy = w / 2, h / 2
    s = h * 0.2
    line = max(2, round(h * 0.1))
    draw.line([(cx - 1.4 * s, cy), (cx - 0.4 * s, cy + s), (cx + 1.5 * s, cy - 1.1 * s)],
              fill=colour, width=line, joint="curve")


def button_face(width, height, key, top, bottom, shape, painter):
    """One button bitmap: the face over its key colour, flattened to 24-bit."""
    face = shape_with_fill(width, height, top, bottom, shape)
    face = Image.alpha_composite(face, glyph_layer(width, height, painter))
    return keyed(reduce(face), key)


def keyed(small, key):
    """A picture with alpha flattened over its key colour for the program's colour-key draw."""
    alpha = small.getchannel("A")
    flat = Image.new("RGB", small.size, key)
    flat.paste(small.convert("RGB"), mask=alpha)
    # Pixels outside the shape must be exactly the key; pixels inside must never be.
    pixels = flat.load()
    apx = alpha.load()
    for y in range(flat.size[1]):
        for x in range(flat.size[0]):
            if apx[x, y] == 0:
                pixels[x, y] = key
            elif pixels[x, y] == key:
                r, g, b = key
                pixels[x, y] = (r, g, b ^ 1)
    return flat


# Icons ---------------------------------------------------------------------------------

def printer(size, error):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 16.0  # drawing grid of 16 units
    body = (70, 86, 110, 255)
    body_light = (112, 130, 156, 255)
    paper = (255, 255, 255, 255)
    paper_edge = (150, 160, 176, 255)
    # Sheet entering at the top.
    d.rectangle([4 * u, 1 * u, 12 * u - 1, 7 * u], fill=paper, outline=paper_edge, width=max(1, round(u / 2)))
    # Printer body.
    d.rounded_rectangle([1 * u, 5.5 * u, 15 * u - 1, 12 * u], radius=1.6 * u, fill=body)
    d.rounded_rectangle([1 * u, 5.5 * u, 15 * u - 1, 7.5 * u], radius=1.2 * u, fill=body_light)
    # Ready light.
    d.ellipse([12 * u, 8.5 * u, 13.3 * u, 9.8 * u], fill=(96, 200, 120, 255))
    # Printed sheet leaving at the bottom.
    d.rectangle([4 * u, 10.5 * u, 12 * u - 1, 15 * u - 1], fill=paper, outline=paper_edge, width=max(1, round(u / 2)))
    for row in (12.2, 13.5):
        d.line([(5.3 * u, row * u), (10.7 * u, row * u)], fill=(170, 180, 194, 255), width=max(1, round(u / 2)))
    if error:
        # A red disc with a white cross over the lower right corner.
        d.ellipse([8 * u, 8 * u, 16 * u - 1, 16 * u - 1], fill=(214, 40, 40, 255),
                  outline=(255, 255, 255, 255), width=max(1, round(0.5 * u)))
        c, r = 12 * u, 1.7 * u
        w = max(2, round(1.1 * u))
        d.line([(c - r, c - r), (c + r, c + r)], fill=(255, 255, 255, 255), width=w)
        d.line([(c - r, c + r), (c + r, c - r)], fill=(255, 255, 255, 255), width=w)
    return img.resize((size, size), Image.LANCZOS)


# Pictures of the status dialog -----------------------------------------------------------

def badge(size, kind):
    """The state mark in the lower right corner of the printer: a disc or a triangle."""
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 16.0
    white = (255, 255, 255, 255)
    outline = max(1, round(0.5 * u))
    if kind == "warning":
        d.polygon([(12 * u, 7.2 * u), (16 * u - 1, 15.6 * u), (8 * u, 15.6 * u)], fill=white)
        d.polygon([(12 * u, 8.3 * u), (15.2 * u, 15 * u), (8.8 * u, 15 * u)], fill=(232, 160, 24, 255))
        d.rounded_rectangle([11.55 * u, 10 * u, 12.45 * u, 12.9 * u], radius=0.4 * u, fill=white)
        d.ellipse([11.5 * u, 13.3 * u, 12.5 * u, 14.3 * u], fill=white)
        return img
    colours = {"ready": (46, 160, 86, 255), "error": (214, 40, 40, 255),
               "offline": (128, 136, 148, 255)}
    d.ellipse([8 * u, 8 * u, 16 * u - 1, 16 * u - 1], fill=colours[kind], outline=white, width=outline)
    c, r = 12 * u, 1.7 * u
    w = max(2, round(1.1 * u))
    if kind == "ready":
        d.line([(c - 1.9 * u, c + 0.1 * u), (c - 0.5 * u, c + 1.5 * u), (c + 2 * u, c - 1.3 * u)],
               fill=white, width=w, joint="curve")
    elif kind == "error":
        d.line([(c - r, c - r), (c + r, c + r)], fill=white, width=w)
        d.line([(c - r, c + r), (c + r, c - r)], fill=white, width=w)
    else:
        d.line([(c - r, c), (c + r, c)], fill=white, width=w)
    return img


def state_picture(size, kind, key):
    """A printer with the mark of its state; an offline printer is drawn faded."""
    body = printer(size, False)
    if kind == "offline":
        r, g, b, a = body.split()
        grey = body.convert("L").point(lambda v: 110 + v * 0.5)
        body = Image.merge("RGBA", (grey, grey, grey, a.point(lambda v: v * 0.75)))
    mark = badge(size, kind).resize((size, size), Image.LANCZOS)
    return keyed(Image.alpha_composite(body, mark), key)


def gauge(width, height, key, top, bottom, track):
    """The toner gauge: a sunken track, or the bar that fills it to the toner percentage."""
    w, h = width * SS, height * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = [0, 0, w - 1, h - 1]
    radius = h / 2
    edge = px(1) * SS
    if track:
        d.rounded_rectangle(box, radius=radius, fill=(126, 146, 176, 255))
        inner = [edge, edge, w - 1 - edge, h - 1 - edge]
        fill = gradient(w, h, (214, 221, 231), (250, 251, 253)).convert("RGBA")
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle(inner, radius=radius - edge, fill=255)
        fill.putalpha(mask)
        img = Image.alpha_composite(img, fill)
    else:
        fill = gradient(w, h, top, bottom).convert("RGBA")
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
        fill.putalpha(mask)
        img = fill
    return keyed(reduce(img), key)


def write_ico(path, images):
    """32-bit icons with alpha plus the 1-bit mask that older shells still read."""
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for img in images:
        w, h = img.size
        px = img.load()
        rows = []
        for y in range(h - 1, -1, -1):
            rows.append(b"".join(struct.pack("<BBBB", px[x, y][2], px[x, y][1], px[x, y][0], px[x, y][3])
                                 for x in range(w)))
        mask_stride = ((w + 31) // 32) * 4
        mask_rows = []
        for y in range(h - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(w):
                if px[x, y][3] < 128:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask_rows.append(bytes(bits))
        xor = b"".join(rows)
        and_mask = b"".join(mask_rows)
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
        blob = header + xor + and_mask
        entries.append(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)))
        f.write(b"".join(entries))
        f.write(b"".join(blobs))


def write_bmp(img, path):
    """A picture of few colours (the backgrounds) as an 8-bit run-length bitmap, which keeps
    the five scales of a large gradient small; any other picture as a plain 24-bit bitmap."""
    colours = img.getcolors(256)
    if colours is None:
        img.save(path)
        return
    palette = [c for _, c in colours]
    index = {c: i for i, c in enumerate(palette)}
    w, h = img.size
    px_ = img.load()
    data = bytearray()
    for y in range(h - 1, -1, -1):
        x = 0
        while x < w:
            c = index[px_[x, y]]
            run = 1
            while x + run < w and run < 255 and index[px_[x + run, y]] == c:
                run += 1
            data += bytes((run, c))
            x += run
        data += b"\x00\x00"  # end of line
    data[-2:] = b"\x00\x01"  # end of bitmap
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(data), 2835, 2835,
                       len(palette), 0)
    offset = 14 + len(info) + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset))
        f.write(info + table + bytes(data))


def draw_bitmaps(folder):
    """Every bitmap at the scale K, into folder."""
    def save(img, name):
        write_bmp(img, os.path.join(folder, name + ".bmp"))

    # Window backgrounds, drawn at the pixel size of their dialogs with the default dialog font;
    # the windows stretch them to whatever size they really have.
    save(background(px(645), px(325), px(38)), "monitor_background")
    save(background(px(360), px(195), px(34)), "dialog_background")

    blue = {"normal": ((92, 140, 204), (50, 96, 162)),
            "pressed": ((40, 78, 134), (58, 106, 170)),
            "hover": ((120, 168, 228), (70, 120, 190))}
    green = {"normal": ((88, 176, 120), (44, 132, 80)),
             "pressed": ((34, 104, 62), (52, 140, 88)),
             "hover": ((116, 204, 148), (60, 156, 100))}
    grey = {"normal": ((150, 164, 184), (104, 120, 144))}
    red = {"pressed_hover": ((230, 84, 84), (182, 38, 38))}

    # Key colours: the background near each button, each a little different so that no two
    # faces share a key and none matches the face colours above.
    top_key = (238, 242, 247)
    bottom_key = (211, 221, 233)
    bottom_key_2 = (210, 220, 234)

    def button_set(name, width, height, key, shape, painter, looks):
        for look, (top, bottom) in looks.items():
            save(button_face(px(width), px(height), key, top, bottom, shape, painter),
                 "%s_%s" % (name, look))

    button_set("hide", 96, 28, bottom_key, "rect", chevron_down, blue)
    button_set("about", 24, 24, top_key, "round", letter_i, blue)
    button_set("close", 24, 24, (239, 243, 248), "round", cross, {**grey, **red})
    button_set("ok", 96, 28, bottom_key_2, "rect", check, green)
    button_set("msgclose", 96, 28, (212, 221, 232), "rect", cross, {**grey, **red})

    # The status dialog: its background, the state pictures in the title area and the toner
    # gauge's track and bars (the program fills the track from its leading edge).
    # The status window draws its title area's rule itself, between the status text and the
    # toner row in any language and at any scale; a rule in the picture would be stretched
    # with it to wherever the client area's height puts it.
    save(background(px(390), px(416), None), "status_background")
    picture_key = (233, 238, 245)
    for kind in ("ready", "warning", "error", "offline"):
        save(state_picture(px(48), kind, picture_key), "state_%s" % kind)
    gauge_key = (229, 235, 242)
    save(gauge(px(120), px(14), gauge_key, None, None, True), "gauge_track")
    save(gauge(px(120), px(14), gauge_key, (120, 204, 140), (46, 150, 84), False), "gauge_normal")
    save(gauge(px(120), px(14), gauge_key, (250, 196, 90), (222, 140, 20), False), "gauge_low")


def main():
    global K
    for scale in SCALES:
        K = scale / 100.0
        folder = os.path.join(OUT, str(scale))
        os.makedirs(folder, exist_ok=True)
        draw_bitmaps(folder)
    K = 1.0
    write_ico(os.path.join(OUT, "printer.ico"), [printer(n, False) for n in ICON_SIZES])
    write_ico(os.path.join(OUT, "printer_error.ico"), [printer(n, True) for n in ICON_SIZES])


if __name__ == "__main__":
    main()
