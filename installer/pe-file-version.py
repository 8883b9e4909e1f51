#!/usr/bin/env python3
"""pe-file-version.py FILE: prints the file version of a Windows program or library, as its
version resource's fixed part holds it ("7.1.3.1"), or nothing when it has none."""
import struct
import sys

SIGNATURE = struct.pack('<I', 0xFEEF04BD)

data = open(sys.argv[1], 'rb').read()
at = data.find(SIGNATURE)
if at >= 0:
    # VS_FIXEDFILEINFO: signature, structure version, then the file version's high and low
    # double words.
    high, low = struct.unpack_from('<II', data, at + 8)
    print('%d.%d.%d.%d' % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF))
