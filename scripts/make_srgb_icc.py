#!/usr/bin/env python3
"""Writes the sRGB IEC61966-2.1 display profile (ICC version 2, 3,144 bytes)
that PDF/A marking embeds as its output intent: the tag layout of the
profile published with the standard, values from the standard's primaries,
white point, viewing conditions and transfer function (a 1024-entry curve
shared by the three channels).

Usage: make_srgb_icc.py OUTPUT
"""
import struct
import sys


def s15(v):
    return struct.pack('>i', round(v * 65536))


def xyz(x, y, z):
    return b'XYZ ' + bytes(4) + s15(x) + s15(y) + s15(z)


def desc(text):
    ascii_bytes = text.encode('ascii') + b'\0'
    return (b'desc' + bytes(4) + struct.pack('>I', len(ascii_bytes)) + ascii_bytes +
            bytes(4) + bytes(4) + bytes(2) + bytes(1) + bytes(67))


def curve():
    values = []
    for i in range(1024):
        x = i / 1023
        y = x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4
        values.append(round(y * 65535))
    return b'curv' + bytes(4) + struct.pack('>I', 1024) + struct.pack('>1024H', *values)


def main():
    trc = curve()
    tags = [
        (b'cprt', b'text' + bytes(4) + b'Copyright (c) 1998 Hewlett-Packard Company\0'),
        (b'desc', desc('sRGB IEC61966-2.1')),
        (b'wtpt', xyz(0.9505, 1.0, 1.0891)),
        (b'bkpt', xyz(0, 0, 0)),
        (b'rXYZ', xyz(0.4361, 0.2225, 0.0139)),
        (b'gXYZ', xyz(0.3851, 0.7169, 0.0971)),
        (b'bXYZ', xyz(0.1431, 0.0606, 0.7141)),
        (b'dmnd', desc('IEC http://www.iec.ch')),
        (b'dmdd', desc('IEC 61966-2.1 Default RGB colour space - sRGB')),
        (b'vued', desc('Reference Viewing Condition in IEC61966-2.1')),
        (b'view', b'view' + bytes(4) + s15(19.6445) + s15(20.3718) + s15(16.8089) +
         s15(3.92889) + s15(4.07439) + s15(3.36179) + struct.pack('>I', 1)),
        (b'lumi', xyz(76.03647, 80, 87.12462)),
        (b'meas', b'meas' + bytes(4) + struct.pack('>I', 1) + bytes(12) + bytes(4) +
         struct.pack('>I', 0x28F) + struct.pack('>I', 2)),
        (b'tech', b'sig ' + bytes(4) + b'CRT '),
        (b'rTRC', trc),
        (b'gTRC', trc),
        (b'bTRC', trc),
    ]
    table_end = 128 + 4 + 12 * len(tags)
    entries = b''
    body = b''
    placed = {}
    for signature, data in tags:
        if data in placed:
            offset = placed[data]
        else:
            while (table_end + len(body)) % 4:
                body += b'\0'
            offset = table_end + len(body)
            placed[data] = offset
            body += data
        entries += signature + struct.pack('>II', offset, len(data))
    size = table_end + len(body)
    header = (struct.pack('>I', size) + b'Lino' + struct.pack('>I', 0x02100000) + b'mntr' +
              b'RGB ' + b'XYZ ' + struct.pack('>6H', 1998, 2, 9, 6, 49, 0) + b'acsp' +
              b'MSFT' + bytes(4) + b'IEC ' + b'sRGB' + bytes(8) + bytes(4) +
              s15(0.9642) + s15(1.0) + s15(0.8249) + b'HP  ')
    header += bytes(128 - len(header))
    profile = header + struct.pack('>I', len(tags)) + entries + body
    assert len(profile) == 3144, len(profile)
    with open(sys.argv[1], 'wb') as out:
        out.write(profile)


if __name__ == '__main__':
    main()
