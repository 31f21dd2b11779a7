#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The pipeline of musha's sources written as an idiomatic Python script, for the benchmark report.

    python3 bench/peer.py SOURCES.json PAGE...

SOURCES.json is the manifest musha-report writes (each source's decoding, clean-up list, pattern and
display name, GBK text as hexadecimal); each PAGE is a file named "<Source>-<size>.page". For every page
it decodes (bytes.decode / str.encode with "gbk", or the \\u escapes of the JSON answer), cleans
(bytes.replace), matches (re with IGNORECASE and MULTILINE) and collates the rows, and prints one JSON
line: {"file": PAGE, "ms": best of three runs, "rows": rows made}.
"""
import json
import os
import re
import sys
import time

MAGNET = b"magnet:?xt=urn:btih:"
UNKNOWN = "未知".encode("gbk")
SIZE_MARKERS = {
    "Octopus": (b'text-align: right;">n', b"n</td>"),
    "Lesou": ("文件大小：".encode("gbk"), b"&"),
}
UNICODE_ESCAPE = re.compile(rb"\\u(.{0,4})", re.S)


def unescape_json(page):
    def decode(match):
        digits = match.group(1)
        try:
            value = int(digits, 16)
        except ValueError:
            return match.group(0)
        if len(digits) < 4 or value < 255:
            return match.group(0)
        return chr(value).encode("gbk", "ignore")

    return UNICODE_ESCAPE.sub(decode, page).replace(b"\\/", b"/")


def decode(page, decoding):
    if decoding == "json":
        return unescape_json(page)
    return page.decode("utf-8", "replace").encode("gbk", "replace")


def clean(text, steps):
    for step in steps:
        replacement = bytes.fromhex(step["replacement"])
        for word in bytes.fromhex(step["words"]).split(b" "):
            word = word.strip()
            if word:
                text = text.replace(word, replacement)
    return text


def sizes(text, left, right):
    """The i-th size field of the page for the i-th row."""
    found = []
    for match in re.finditer(re.escape(left), text, re.IGNORECASE):
        end = text.find(right, match.end())
        found.append(text[match.end():end] if end >= 0 else b"")
    return found


def collate(source, text, matches):
    display = bytes.fromhex(source["display"])
    name = source["id"]
    size_fields = sizes(text, *SIZE_MARKERS[name]) if name in SIZE_MARKERS else []
    rows = []
    for i, groups in enumerate(matches):
        if name == "H31bt":
            rows.append((groups[2], UNKNOWN, groups[3], display))
        elif name == "ResourceSea":
            rows.append((groups[1], groups[6], groups[0], display))
        else:
            size = size_fields[i] if i < len(size_fields) else "找不到左边的文本".encode("gbk")
            size = size if name in SIZE_MARKERS else UNKNOWN
            rows.append((groups[1], size, MAGNET + (groups[0] or b""), display))
    return rows


def pipeline(source, pattern, page):
    text = clean(decode(page, source["decoding"]), source["cleanUp"])
    if not text:
        return []
    return collate(source, text, [m.groups() for m in pattern.finditer(text)])


def main():
    with open(sys.argv[1]) as manifest:
        sources = {source["id"]: source for source in json.load(manifest)}
    patterns = {name: re.compile(bytes.fromhex(s["pattern"]), re.IGNORECASE | re.MULTILINE)
                for name, s in sources.items()}
    for path in sys.argv[2:]:
        name = os.path.basename(path).split("-")[0]
        with open(path, "rb") as f:
            page = f.read()
        best, rows = float("inf"), []
        for _ in range(3):
            start = time.perf_counter()
            rows = pipeline(sources[name], patterns[name], page)
            best = min(best, (time.perf_counter() - start) * 1000)
        print(json.dumps({"file": path, "ms": best, "rows": len(rows)}), flush=True)


if __name__ == "__main__":
    main()
