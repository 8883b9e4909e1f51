#!/usr/bin/env python3
"""Writes the seed corpus of the snmpv3_reply target (fuzz/corpus/snmpv3_reply/): exchanges as
a printer would answer them under the fuzz target's stand-in crypto (zero digests, AES-CFB as
XOR with the IV), so that the fuzzer starts from replies that reach every step.
Usage: make-snmpv3-seeds.py"""
import os
import struct

OBJECT = bytes([0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6, 0x11, 0x01, 0x01, 0x03, 0x10, 0x02])
ENGINE = bytes([0x80, 0x00, 0x1F, 0x88, 0x04]) + b'fuzz'
MAC_LENGTH = {0: 12, 1: 12, 2: 24, 3: 32, 4: 48}  # MD5, SHA-1, SHA-256, SHA-384, SHA-512


def tlv(tag, contents):
    n = len(contents)
    if n < 0x80:
        head = bytes([tag, n])
    elif n < 0x100:
        head = bytes([tag, 0x81, n])
    else:
        head = bytes([tag, 0x82, n >> 8, n & 0xFF])
    return head + contents


def integer(value):
    return tlv(0x02, value.to_bytes(max(1, (value.bit_length() + 8) // 8), 'big', signed=True))


def scoped(pdu_tag, oid, value_tag, value, engine=ENGINE):
    binding = tlv(0x30, tlv(0x06, oid) + tlv(value_tag, value))
    pdu = tlv(pdu_tag, integer(0) + integer(0) + integer(0) + tlv(0x30, binding))
    return tlv(0x30, tlv(0x04, engine) + tlv(0x04, b'') + pdu)


def message(flags, boots, time, user, mac_length, data, salt=b''):
    usm = tlv(0x30, tlv(0x04, ENGINE) + integer(boots) + integer(time) + tlv(0x04, user) +
              tlv(0x04, bytes(mac_length)) + tlv(0x04, salt))
    glob = tlv(0x30, integer(0) + integer(1472) + tlv(0x04, bytes([flags])) + integer(3))
    if flags & 2:
        iv = struct.pack('>II', boots, time) + salt
        data = tlv(0x04, bytes(b ^ iv[i % 16] for i, b in enumerate(data)))
    return tlv(0x30, integer(3) + glob + tlv(0x04, usm) + data)


def report(stat, flags=0, user=b'', mac_length=0, boots=1, time=100):
    oid = bytes([0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01, stat, 0x00])
    return message(flags, boots, time, user, mac_length, scoped(0xA8, oid, 0x41, b'\x01'))


def response(protocol, privacy, boots=1, time=100):
    block = bytes(range(60))
    flags = 3 if privacy else 1
    salt = bytes(8) if privacy else b''
    return message(flags, boots, time, b'fuzz-user', MAC_LENGTH[protocol],
                   scoped(0xA2, OBJECT, 0x04, block), salt)


def seed(setup, *datagrams):
    out = bytes([setup])
    for d in datagrams:
        out += struct.pack('>H', len(d)) + d
    return out


seeds = {
    'sha256-authpriv-answer': seed(2 << 1, report(4), response(2, True)),
    'sha1-authnopriv-answer': seed(1 | (1 << 1), report(4), response(1, False)),
    'sha512-time-window': seed(4 << 1, report(4), report(2, 1, b'fuzz-user', 48, 2, 7),
                               response(4, True, 2, 7)),
    'md5-wrong-digest': seed(0, report(4), report(5)),
}
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'snmpv3_reply')
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
