"""What the X screen shows, read through GDK (GObject introspection, already there for AT-SPI): whole
screenshots, and how many pixels of a box differ between two of them."""

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402


class Shot:
    """One screenshot of the whole screen, kept as raw pixels."""

    def __init__(self, pixbuf):
        self.pixbuf = pixbuf
        self.width = pixbuf.get_width()
        self.height = pixbuf.get_height()
        self.stride = pixbuf.get_rowstride()
        self.channels = pixbuf.get_n_channels()
        self.pixels = pixbuf.get_pixels()

    def save(self, path):
        self.pixbuf.savev(path, "png", [], [])

    def clip(self, box):
        x, y, width, height = box
        left, top = max(0, x), max(0, y)
        right, bottom = min(self.width, x + width), min(self.height, y + height)
        return left, top, max(0, right - left), max(0, bottom - top)


class Screen:
    def __init__(self):
        if not Gdk.init_check([])[0]:
            raise RuntimeError("GDK cannot open the display")
        self.root = Gdk.get_default_root_window()

    def shot(self):
        return Shot(Gdk.pixbuf_get_from_window(self.root, 0, 0, self.root.get_width(), self.root.get_height()))


def inside(box, x, y):
    return box is not None and box[0] <= x < box[0] + box[2] and box[1] <= y < box[1] + box[3]


def changed_pixels(before, after, box, leaving=None):
    """How many pixels inside the box differ between two screenshots of the same screen, not counting
    those inside `leaving` (where the control the focus left drops its own ring)."""
    left, top, width, height = before.clip(box)
    count = 0
    step = before.channels
    for row in range(top, top + height):
        start = row * before.stride + left * step
        end = start + width * step
        old, new = before.pixels[start:end], after.pixels[start:end]
        if old == new:
            continue
        for index in range(0, width * step, step):
            if old[index:index + step] != new[index:index + step] and not inside(leaving, left + index // step, row):
                count += 1
    return count
