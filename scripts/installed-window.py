#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the installed musha with --demo on the X display it is given (scripts/package-test runs it under
xvfb-run), waits for its window, checks that its simulator is the installed musha-sites, and takes a
screenshot of the window with xwd: it must show more than one colour. Writes the screenshot as PNG to the
path given. Every wait is for a condition, bounded in time."""
import os
import struct
import subprocess
import sys
import time
import zlib

PROGRAM = "/usr/bin/musha"
SITES = "/usr/bin/musha-sites"


def wait_for(what, condition, seconds):
    """condition() until it gives something true, for at most `seconds`."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            sys.exit(f"installed-window: no {what} within {seconds} s")
        time.sleep(0.2)


def visible_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
    return found.stdout.split()[0] if found.stdout.split() else None


def children(pid):
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as f:
            names += f.read().split()
    return names


def sites_child(pid):
    for child in children(pid):
        try:
            if os.readlink(f"/proc/{child}/exe") == SITES:
                return child
        except OSError:
            pass
    return None


def read_xwd(data):
    """The width, height and RGB rows of an xwd dump of a 24- or 32-bit TrueColor window."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    if bits_per_pixel != 32:
        sys.exit(f"installed-window: xwd gave {bits_per_pixel} bits per pixel, 32 expected")
    pixels = data[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line: y * bytes_per_line + 4 * width]
        rgb = bytearray()
        for (value,) in struct.iter_unpack(order + "I", line):
            for mask in (red_mask, green_mask, blue_mask):
                rgb.append((value & mask) >> ((mask & -mask).bit_length() - 1))
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def colours(rows):
    seen = set()
    for row in rows:
        seen.update(row[i:i + 3] for i in range(0, len(row), 3))
    return len(seen)


def painted_screenshot(window):
    """The window's screenshot once it shows more than one colour (before its first paint it shows one)."""
    shot = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True)
    if shot.returncode != 0:
        return None
    width, height, rows = read_xwd(shot.stdout)
    return (width, height, rows) if colours(rows) > 1 else None


def main():
    png = sys.argv[1]
    musha = subprocess.Popen([PROGRAM, "--demo"], cwd="/tmp")
    try:
        def running_window():
            if musha.poll() is not None:
                sys.exit(f"installed-window: musha ended with {musha.returncode} before showing its window")
            return visible_window(musha.pid)

        window = wait_for("visible window of musha", running_window, 60)
        wait_for(f"child process {SITES}", lambda: sites_child(musha.pid), 30)
        width, height, rows = wait_for("painted window", lambda: painted_screenshot(window), 30)
        write_png(png, width, height, rows)
        print(f"window {window}: {width}x{height}, {colours(rows)} colours; simulator {SITES}")
    finally:
        if musha.poll() is None:
            musha.terminate()
        code = musha.wait(timeout=30)
    if code not in (0, -15):
        sys.exit(f"installed-window: musha ended with {code}")


if __name__ == "__main__":
    main()
