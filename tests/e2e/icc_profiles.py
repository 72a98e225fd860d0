"""ICC profiles for the tests, as a hand writes them: a header, a 'desc'
tag naming the profile and, where asked, a 'vcgt' calibration (a formula
or a table of two-byte entries); and the ramp each calibration should
give a CRTC of a size.

    icc_profiles.py formula NAME GAMMA MAXIMUM    a formula profile on standard output
    icc_profiles.py table NAME                    a table profile (a warm tint)
    icc_profiles.py inverted NAME                 a table profile that inverts the screen
    icc_profiles.py plain NAME                    a profile without a calibration
    icc_profiles.py mhc2 NAME                     one with an 'MHC2' tag (Windows' own calibration)
    icc_profiles.py expect KIND SIZE [GAMMA MAXIMUM]  the ramp, three channels, one line
"""

import struct
import sys


def _profile(name, vcgt=None, mhc2=None):
    desc = b"desc" + b"\0" * 4 + struct.pack(">I", len(name) + 1) + name.encode() + b"\0"
    tags = [(b"desc", desc)] + ([(b"vcgt", vcgt)] if vcgt else []) + ([(b"MHC2", mhc2)] if mhc2 else [])
    offset = 128 + 4 + 12 * len(tags)
    table, data = b"", b""
    for signature, body in tags:
        while (offset + len(data)) % 4:
            data += b"\0"
        table += signature + struct.pack(">II", offset + len(data), len(body))
        data += body
    header = bytearray(128)
    header[36:40] = b"acsp"
    header[8:12] = struct.pack(">I", 0x02100000)
    header[12:24] = b"mntrRGB XYZ "
    body = bytes(header) + struct.pack(">I", len(tags)) + table + data
    return struct.pack(">I", len(body)) + body[4:]


def formula(name, gamma, maximum):
    numbers = b"".join(struct.pack(">iii", round(gamma * 65536), 0, round(maximum * 65536)) for _ in range(3))
    return _profile(name, b"vcgt" + b"\0" * 4 + struct.pack(">I", 1) + numbers)


WARM = (1.0, 0.85, 0.7)  # each channel's top, in the table's warm tint


def _table_profile(name, entries, entry):
    """A table profile of two-byte entries, three channels: entry(channel,
    i) is entry i of a channel."""
    values = b"".join(struct.pack(">H", entry(channel, i)) for channel in range(3) for i in range(entries))
    return _profile(name, b"vcgt" + b"\0" * 4 + struct.pack(">IHHH", 0, 3, entries, 2) + values)


def table(name, entries=256):
    return _table_profile(name, entries, lambda channel, i: round(65535 * WARM[channel] * i / (entries - 1)))


def inverted(name, entries=256):
    """A table that runs from white to black, which Wine's driver refuses."""
    return _table_profile(name, entries, lambda channel, i: round(65535 * (entries - 1 - i) / (entries - 1)))


def plain(name):
    return _profile(name)


def mhc2(name):
    # Its body is Windows' business: only the tag is looked for.
    return _profile(name, mhc2=b"MHC2" + bytes(32))


def expected(kind, size, gamma=1.0, maximum=1.0):
    """The three channels the calibration gives `size` entries, in order."""
    ramp = []
    for channel in range(3):
        for i in range(size):
            x = i / (size - 1) if size > 1 else 1.0
            if kind == "formula":
                value = 65535 * maximum * x ** gamma
            elif kind == "table":
                # The table's own entries, rounded, then interpolated.
                position = x * 255
                low = int(position)
                high = min(low + 1, 255)
                step = lambda k: round(65535 * WARM[channel] * k / 255)
                value = step(low) + (step(high) - step(low)) * (position - low)
            else:
                value = 65535 * x
            ramp.append(int(min(65535, max(0, value)) + 0.5))
    return ramp


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "formula":
        sys.stdout.buffer.write(formula(sys.argv[2], float(sys.argv[3]), float(sys.argv[4])))
    elif command == "table":
        sys.stdout.buffer.write(table(sys.argv[2]))
    elif command == "inverted":
        sys.stdout.buffer.write(inverted(sys.argv[2]))
    elif command == "plain":
        sys.stdout.buffer.write(plain(sys.argv[2]))
    elif command == "mhc2":
        sys.stdout.buffer.write(mhc2(sys.argv[2]))
    elif command == "expect":
        numbers = [float(n) for n in sys.argv[4:6]]
        print(" ".join(map(str, expected(sys.argv[2], int(sys.argv[3]), *numbers))))
    else:
        sys.exit(__doc__)
