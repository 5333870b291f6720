#!/usr/bin/env python3
"""Writes the one-page cover that new portfolios start with.

Usage: make-portfolio-cover.py OUTPUT.pdf
"""
import sys

WIDTH, HEIGHT = 612, 792

CONTENT = b"""q
0.93 0.94 0.96 rg 0 0 612 792 re f
0.20 0.36 0.60 rg 0 640 612 152 re f
0.85 0.87 0.91 RG 2 w 156 220 300 300 re S
0.20 0.36 0.60 rg 186 250 240 210 re f
0.93 0.94 0.96 rg 196 260 220 170 re f
0.20 0.36 0.60 rg 186 460 96 24 re f
Q
BT /F1 40 Tf 1 1 1 rg 56 700 Td (Portfolio) Tj ET
BT /F1 14 Tf 0.25 0.27 0.31 rg 56 160 Td (Pick a file or a folder in the navigator to show it here.) Tj ET
"""


def main(path):
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
        b"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>" % (WIDTH, HEIGHT),
        b"<< /Length %d >>\nstream\n" % len(CONTENT) + CONTENT + b"endstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
