#!/usr/bin/env python3
"""Prints the stage position (x y) of the centre of an item of the artwork, for driving the real window.

usage: where.py artwork.json PATH
PATH is a "/" separated path of instance names below the root symbol; each step may carry the frame that
its clip shows as "@N" (default 1), e.g. "AppShell@1/intro@95/play_btn". The first step names the root.
"""
import json
import math
import sys


def placing_at(item, frame):
    keys = item.get("keys") or [{"frame": item.get("frames", [1])[0]}]
    key = keys[0]
    for k in keys:
        if k.get("frame", 1) <= frame:
            key = k
    return key


def matrix(p):
    r = math.radians(p.get("rotation", 0))
    sx, sy = p.get("scaleX", 1), p.get("scaleY", 1)
    return (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy, p.get("x", 0), p.get("y", 0))


def mul(m, n):
    a, b, c, d, tx, ty = m
    a2, b2, c2, d2, tx2, ty2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * tx2 + c * ty2 + tx, b * tx2 + d * ty2 + ty)


def apply(m, x, y):
    a, b, c, d, tx, ty = m
    return a * x + c * y + tx, b * x + d * y + ty


def content_box(symbols, name, frame):
    """Union of the boxes of the shapes and texts on a frame of a symbol, in its own coordinates."""
    xs, ys = [], []
    for item in symbols[name].get("items", []):
        first, last = item.get("frames", [1, symbols[name].get("frames", 1)])
        if not first <= frame <= last:
            continue
        p = placing_at(item, frame)
        kind = item.get("kind")
        if kind == "shape":
            s = item["shape"]
            if s.get("points"):
                pts = s["points"]
            else:
                pts = [(s.get("x", 0), s.get("y", 0)), (s.get("x", 0) + s.get("w", 0), s.get("y", 0) + s.get("h", 0))]
        elif kind == "text":
            t = item["text"]
            pts = [(0, 0), (t.get("w", 100), t.get("h", 20))]
        else:
            continue
        for x, y in pts:
            xs.append(x + p.get("x", 0))
            ys.append(y + p.get("y", 0))
    if not xs:
        return 0, 0, 0, 0
    return min(xs), min(ys), max(xs), max(ys)


def main():
    art = json.load(open(sys.argv[1]))
    symbols = art["symbols"]
    steps = sys.argv[2].split("/")
    name, _, frame = steps[0].partition("@")
    frame = int(frame or 1)
    symbol = name
    m = (1, 0, 0, 1, 0, 0)
    found = None
    for step in steps[1:]:
        child, _, child_frame = step.partition("@")
        found = None
        for item in symbols[symbol].get("items", []):
            first, last = item.get("frames", [1, symbols[symbol].get("frames", 1)])
            if item.get("name") == child and first <= frame <= last:
                found = item
                break
        if not found:
            sys.exit("no item %s in %s on frame %d" % (child, symbol, frame))
        m = mul(m, matrix(placing_at(found, frame)))
        symbol = found.get("symbol")
        frame = int(child_frame or 1)
    if symbol is None and found and found.get("kind") == "text":
        # A text field: its own box.
        x0, y0, x1, y1 = 0, 0, found["text"].get("w", 100), found["text"].get("h", 20)
    else:
        x0, y0, x1, y1 = content_box(symbols, symbol, frame)
    x, y = apply(m, (x0 + x1) / 2, (y0 + y1) / 2)
    print(int(round(x)), int(round(y)))


main()
