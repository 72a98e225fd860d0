"""A scriptable fake X server: test fixture for what no real server does.

It speaks just enough of the X protocol (little-endian clients only) for a
RandR gamma tool: the connection set-up, QueryExtension, ListExtensions,
GetInputFocus, BIG-REQUESTS, and RandR's QueryVersion,
GetScreenResources(Current), GetOutputInfo, GetCrtcGammaSize, GetCrtcGamma
and SetCrtcGamma. Its output 0x60 (output_name) is driven by the first
CRTC, 0x40, and with second_output an output 0x61, DUMMY1, by the second,
0x41; the others drive none. A Scenario says how it
answers, where it lies, and where it stops; it records every ramp it is
sent, read as the server reads it: three channels back to back.
"""

import dataclasses
import socket
import struct
import threading
import time

RANDR_OPCODE = 140
# How long a "slow" answer is held back: most of the run's 5 s.
SLOW_SECONDS = 4.2
BIGREQ_OPCODE = 141
XWAYLAND_OPCODE = 142
QUERY_EXTENSION = 98
LIST_EXTENSIONS = 99
GET_INPUT_FOCUS = 43

# RandR minor opcodes
QUERY_VERSION = 0
GET_SCREEN_RESOURCES = 8
GET_OUTPUT_INFO = 9
GET_CRTC_GAMMA_SIZE = 22
GET_CRTC_GAMMA = 23
GET_OUTPUT_PROPERTY = 15
INTERN_ATOM, GET_PROPERTY = 16, 20
SET_CRTC_GAMMA = 24
GET_SCREEN_RESOURCES_CURRENT = 25

BAD_REQUEST, BAD_VALUE, BAD_LENGTH = 1, 2, 16
BAD_RANDR_CRTC = 148  # first RandR error (146) + 2
# The atoms of the output properties that colour past the ramp, and the
# values of Broadcast RGB.
COLOUR_ATOMS = ["Broadcast RGB", "CTM", "Automatic", "Full", "Limited 16:235"]


@dataclasses.dataclass
class Scenario:
    gamma_sizes: list = dataclasses.field(default_factory=lambda: [256])
    randr: tuple = (1, 6)           # None: no RandR extension
    untrusted: bool = False         # shows the connection only two extensions
    output_name: bytes = b"DUMMY0"
    xwayland: bool = False          # offers the XWAYLAND extension, as Xwayland 23.1 and later do
    second_output: bool = False     # DUMMY1, on the second CRTC
    screens: int = 1                # real screens in the set-up
    bare_screen: int = None         # a screen whose resources list no CRTC and no output
    refuse_setup: bytes = None      # the reason of a refused set-up
    setup_lie: str = None           # "screens", "vendor", "visuals"
    max_request_words: int = 65535
    big_requests: bool = True
    crtc_count_lie: int = 0         # more CRTCs claimed than listed
    output_count_lie: int = 0
    output_name_lie: int = 0        # a name longer than the reply
    short_output_info: bool = False # an output reply shorter than its fields
    size_error_at: int = None       # which CRTC's gamma size is an error
    gamma_error_at: int = None      # which CRTC's GetCrtcGamma is an error
    refuse_set_at: int = None       # which CRTC's set gets BadValue
    # Which CRTC takes sets without an error and keeps none of them, or
    # only those after its first `unkept_sets` (None: it keeps none).
    unkept_at: int = None
    unkept_sets: int = None
    # The ramps the CRTCs hold until they are set: "identity", "near"
    # (entries k * 256, as other tools leave a "reset" screen) or "warm"
    # (green and blue dimmed).
    held_ramps: str = "identity"
    # How a GetCrtcGamma reply lies: "size" (a size that is not the CRTC's),
    # "short" or "long" (a length that disagrees with the size).
    gamma_reply_lie: str = None
    stderr_closed: bool = False     # the program is started with descriptor 2 closed
    # ICC profiles: the root windows' properties by name ("_ICC_PROFILE",
    # "_ICC_PROFILE_1") and the outputs' _ICC_PROFILE by output id, as
    # bytes; and how a property reply lies: "long" (a value longer than
    # the reply), "format" (format 32), "more" (bytes left after it).
    root_profiles: dict = dataclasses.field(default_factory=dict)
    output_profiles: dict = dataclasses.field(default_factory=dict)
    # Output properties that colour past the ramp, by output id:
    # {"Broadcast RGB": "Limited 16:235" (an atom's name), "CTM": [18 items]}.
    colour_properties: dict = dataclasses.field(default_factory=dict)
    colour_reply_short: bool = False  # a CTM reply claims its items, and carries half of them
    profile_reply_lie: str = None
    # Where it stops: a step name ("setup", "QueryExtension", "QueryVersion",
    # "resources", "GammaSize", "OutputInfo", "SetCrtcGamma", "GetCrtcGamma",
    # "GetInputFocus") and what it does there: "close" (before answering),
    # "cut" (half an answer, then close), "silent", "flood" (endless
    # events), "huge" (a reply header claiming gigabytes), "stray" (a
    # reply to a request that has none, before the answer), "repeat" (the
    # answer twice), "slow" (the answer after SLOW_SECONDS), "zero error"
    # (an X error of code 0, which no server sends), "skip" (the answer
    # numbered as the next request's).
    stop_at: str = None
    stop_how: str = None
    # The run is given a session bus that takes its connection and never
    # answers.
    silent_bus: bool = False


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def identity(size):
    """The identity ramp of `size` entries, rounded to nearest."""
    if size == 1:
        return (65535,)
    return tuple((k * 65535 * 2 + (size - 1)) // (2 * (size - 1)) for k in range(size))


def held_ramp(kind, size):
    """Three channels of a ramp the server holds before any set."""
    level = identity(size)
    if kind == "identity":
        return (level, level, level)
    if kind == "near":
        near = tuple(max(0, v - v // 257) for v in level)
        return (near, near, near)
    if kind == "warm":
        return (level, tuple(v * 8 // 10 for v in level), tuple(v * 6 // 10 for v in level))
    raise ValueError(kind)


def reply(sequence, data_byte=0, body=b""):
    """A reply: 32 bytes at least, the length field counting the rest."""
    body = body.ljust(24, b"\0")
    extra = pad(body[24:])
    return struct.pack("<BBHI", 1, data_byte, sequence & 0xFFFF, len(extra) // 4) + body[:24] + extra


def error(sequence, code, bad=0, minor=0, major=0):
    return struct.pack("<BBHIHB21x", 0, code, sequence & 0xFFFF, bad, minor, major)


class FakeXServer:
    def __init__(self, address, scenario):
        self.address = address
        self.scenario = scenario
        self.ramps = []          # (crtc, size, red, green, blue) as received
        self.held = {}           # crtc: (red, green, blue) as last set
        self.requests = []       # names of the requests seen, in order
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(address)
        self.listener.listen(4)
        self.done = threading.Event()
        # How many clients it has heard to the end of what they sent.
        self.finished = 0
        self.finished_changed = threading.Condition()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def wait_for_client(self, before, timeout):
        """Waits until a client after the `before` first has been heard to
        the end (its socket read until it closed), or `timeout` seconds."""
        with self.finished_changed:
            self.finished_changed.wait_for(lambda: self.finished > before, timeout)

    def close(self):
        """Stops listening, and lets the conversation read what the client
        sent before it went."""
        self.done.set()
        try:
            self.listener.close()
        except OSError:
            pass
        self.thread.join(timeout=2)

    # ---- plumbing

    def _serve(self):
        # One client after another, each seeing the ramps the ones before
        # it left.
        while not self.done.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connection = connection
            try:
                self._converse()
            except (OSError, EOFError, struct.error):
                pass
            finally:
                connection.close()
                with self.finished_changed:
                    self.finished += 1
                    self.finished_changed.notify_all()

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.connection.recv(count - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def _send(self, data):
        self.connection.sendall(data)

    def _stall(self):
        """Silence: read and drop whatever comes until the client goes."""
        while not self.done.is_set() and self.connection.recv(65536):
            pass
        raise EOFError

    def _flood(self, sequence):
        # PropertyNotify, numbered as the last request read, as events are.
        event = struct.pack("<BxH28x", 28, sequence & 0xFFFF)
        batch = event * 512
        while not self.done.is_set():
            self._send(batch)
        raise EOFError

    def _answer(self, step, sequence, answer):
        """Sends the answer to one step, or stops there as the scenario says."""
        s = self.scenario
        if s.stop_at != step:
            self._send(answer)
            return
        how = s.stop_how
        if how == "close":
            raise EOFError
        if how == "cut":
            self._send(answer[: max(1, len(answer) // 2)])
            raise EOFError
        if how == "silent":
            self._stall()
        if how == "flood":
            self._flood(sequence)
        if how == "huge":
            self._send(struct.pack("<BBHI", 1, 0, sequence & 0xFFFF, 0x3FFFFFFF) + b"\0" * 24)
            self._stall()
        if how == "stray":
            # A reply to a request that was due none: the void request
            # itself, or the one before (the last set, before the sync).
            self._send(reply(sequence if not answer else sequence - 1, 0, b""))
            self._send(answer)
            return
        if how == "repeat":
            self._send(answer)
            self._send(answer)
            return
        if how == "slow":
            time.sleep(SLOW_SECONDS)
            self._send(answer)
            return
        if how == "zero error":
            self._send(error(sequence, 0))
            return
        if how == "skip":
            # The answer numbered as the next request's: this one's is never
            # given, though no error came.
            self._send(answer[:2] + struct.pack("<H", (sequence + 1) & 0xFFFF) + answer[4:])
            return
        raise ValueError(how)

    # ---- the conversation

    def _converse(self):
        s = self.scenario
        order, _, _, _, name_len, data_len = struct.unpack("<BBHHHH2x", self._read(12))
        if order != ord("l"):
            raise EOFError
        self._read(len(pad(b"\0" * name_len)) + len(pad(b"\0" * data_len)))
        if s.refuse_setup is not None:
            reason = pad(s.refuse_setup)
            self._answer("setup", 0, struct.pack("<BBHHH", 0, len(s.refuse_setup), 11, 0, len(reason) // 4) + reason)
            raise EOFError
        self._answer("setup", 0, self._setup())

        sequence = 0
        big_requests = False
        while True:
            opcode, data_byte, length = struct.unpack("<BBH", self._read(4))
            known = (QUERY_EXTENSION, LIST_EXTENSIONS, GET_INPUT_FOCUS, BIGREQ_OPCODE, RANDR_OPCODE,
                     INTERN_ATOM, GET_PROPERTY)
            if opcode not in known:
                # Noted before its body is read: bytes that are no request
                # of the client's may never make a whole one.
                self.requests.append(f"unknown {opcode}")
            if length == 0 and big_requests:
                (length,) = struct.unpack("<I", self._read(4))
                body = self._read(length * 4 - 8)
            else:
                body = self._read(length * 4 - 4)
            sequence += 1
            if opcode == QUERY_EXTENSION:
                (name_len,) = struct.unpack("<H2x", body[:4])
                name = body[4 : 4 + name_len]
                self.requests.append("QueryExtension " + name.decode())
                if name == b"RANDR" and s.randr and not s.untrusted:
                    present = struct.pack("<BBBB", 1, RANDR_OPCODE, 89, 146)
                elif name == b"XWAYLAND" and s.xwayland and not s.untrusted:
                    present = struct.pack("<BBBB", 1, XWAYLAND_OPCODE, 0, 0)
                elif name == b"BIG-REQUESTS" and s.big_requests:
                    present = struct.pack("<BBBB", 1, BIGREQ_OPCODE, 0, 0)
                else:
                    present = struct.pack("<BBBB", 0, 0, 0, 0)
                self._answer("QueryExtension", sequence, reply(sequence, 0, present))
            elif opcode == LIST_EXTENSIONS:
                self.requests.append("ListExtensions")
                names = [b"BIG-REQUESTS", b"XC-MISC"]
                if not s.untrusted:
                    names += [b"MIT-SHM", b"XKEYBOARD"] + ([b"RANDR"] if s.randr else [])
                    names += [b"XWAYLAND"] if s.xwayland else []
                listed = b"".join(bytes([len(n)]) + n for n in names)
                self._send(reply(sequence, len(names), b"\0" * 24 + listed))
            elif opcode == INTERN_ATOM:
                (name_len,) = struct.unpack("<H2x", body[:4])
                name = body[4 : 4 + name_len].decode()
                self.requests.append("InternAtom " + name)
                # Only if it exists: the properties the scenario has.
                names = ["_ICC_PROFILE"] * bool(s.output_profiles) + list(s.root_profiles)
                names += COLOUR_ATOMS * bool(s.colour_properties)
                atom = self._atom(name) if name in names else 0
                self._send(reply(sequence, 0, struct.pack("<I", atom)))
            elif opcode == GET_PROPERTY:
                window, atom = struct.unpack("<II", body[:8])
                self.requests.append(f"GetProperty {window:#x}")
                names = {self._atom(n): n for n in s.root_profiles}
                self._send(self._property(sequence, s.root_profiles.get(names.get(atom))))
            elif opcode == GET_INPUT_FOCUS:
                self.requests.append("GetInputFocus")
                self._answer("GetInputFocus", sequence, reply(sequence, 1, struct.pack("<I", 1)))
            elif opcode == BIGREQ_OPCODE and s.big_requests:
                self.requests.append("BigReqEnable")
                big_requests = True
                self._send(reply(sequence, 0, struct.pack("<I", 4 * 1024 * 1024)))
            elif opcode == RANDR_OPCODE and s.randr:
                self._randr(data_byte, body, sequence)
            else:
                self._send(error(sequence, BAD_REQUEST, 0, data_byte, opcode))

    def _setup(self):
        s = self.scenario
        vendor = b"fake gamma test server"
        formats = struct.pack("<BBB5x", 24, 32, 32)
        screens = b""
        for number in range(s.screens):
            visual = struct.pack("<IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0xFF00, 0xFF)
            depth = struct.pack("<BxH4x", 24, 1) + visual
            screens += struct.pack("<IIIIIHHHHHHIBBBB", 0x100 + number, 0x20, 0xFFFFFF, 0, 0,
                                   1024, 768, 300, 200, 1, 1, 0x21, 0, 0, 24, 1) + depth
        screen_count, vendor_len = s.screens, len(vendor)
        if s.setup_lie == "screens":
            screen_count += 5
        elif s.setup_lie == "vendor":
            vendor_len = 60000
        elif s.setup_lie == "visuals":
            screens = screens[:42] + struct.pack("<H", 60000) + screens[44:]
        fixed = struct.pack("<IIIIHHBBBBBBBB4x", 11, 0x200000, 0x1FFFFF, 256, vendor_len,
                            s.max_request_words, screen_count, 1, 0, 0, 32, 32, 8, 255)
        rest = fixed + pad(vendor) + formats + screens
        return struct.pack("<BxHHH", 1, 11, 0, len(rest) // 4) + rest

    @staticmethod
    def _atom(name):
        if name in COLOUR_ATOMS:
            return 0x300 + COLOUR_ATOMS.index(name)
        return 0x200 + (0 if name == "_ICC_PROFILE" else int(name.rsplit("_", 1)[1]))

    def _colour_property(self, sequence, output, atom):
        """Broadcast RGB (an atom) or CTM (18 integers), or none."""
        name = COLOUR_ATOMS[atom - 0x300]
        value = self.scenario.colour_properties.get(output, {}).get(name)
        if value is None:
            return reply(sequence, 0, struct.pack("<IIi", 0, 0, 0))
        items = [self._atom(value) if value in COLOUR_ATOMS else 0x3FF] if name == "Broadcast RGB" else value
        kind = 4 if name == "Broadcast RGB" else 19  # ATOM, INTEGER
        carried = items[: len(items) // 2] if name == "CTM" and self.scenario.colour_reply_short else items
        return reply(sequence, 32, struct.pack(f"<III12x{len(carried)}I", kind, 0, len(items), *carried))

    def _property(self, sequence, value):
        """A property reply holding `value` (bytes, format 8), or none."""
        if value is None:
            return reply(sequence, 0, struct.pack("<IIi", 0, 0, 0))
        lie = self.scenario.profile_reply_lie
        units, after, fmt = len(value), 0, 8
        if lie == "long":
            units += 4096
        elif lie == "more":
            after = 100
        elif lie == "format":
            fmt, units = 32, len(value) // 4
        return reply(sequence, fmt, struct.pack("<III12x", 6, after, units) + value)

    def _crtc_ids(self):
        return [0x40 + i for i in range(len(self.scenario.gamma_sizes))]

    def _randr(self, minor, body, sequence):
        s = self.scenario
        if minor == QUERY_VERSION:
            self.requests.append("QueryVersion")
            answer = reply(sequence, 0, struct.pack("<II", *s.randr))
            self._answer("QueryVersion", sequence, answer)
        elif minor in (GET_SCREEN_RESOURCES, GET_SCREEN_RESOURCES_CURRENT):
            current = minor == GET_SCREEN_RESOURCES_CURRENT
            self.requests.append("GetScreenResourcesCurrent" if current else "GetScreenResources")
            if current and s.randr < (1, 3):
                self._answer("resources", sequence, error(sequence, BAD_REQUEST, 0, minor, RANDR_OPCODE))
                return
            crtcs = self._crtc_ids()
            outputs = [0x60, 0x61] if s.second_output else [0x60]
            (window,) = struct.unpack("<I", body[:4])
            if s.bare_screen is not None and window == 0x100 + s.bare_screen:
                crtcs, outputs = [], []
            body = struct.pack("<IIHHHH8x", 1, 1, len(crtcs) + s.crtc_count_lie,
                               len(outputs) + s.output_count_lie, 0, 0)
            body += b"".join(struct.pack("<I", c) for c in crtcs)
            body += b"".join(struct.pack("<I", o) for o in outputs)
            self._answer("resources", sequence, reply(sequence, 0, body))
        elif minor == GET_OUTPUT_INFO:
            self.requests.append("GetOutputInfo")
            (output,) = struct.unpack("<I", body[:4])
            name, crtc = (b"DUMMY1", 0x41) if output == 0x61 else (s.output_name, 0x40)
            fixed = struct.pack("<IIIIBBHHHHH", 1, crtc, 300, 200, 0, 0, 0, 0, 0, 0,
                                len(name) + s.output_name_lie)
            answer = reply(sequence, 0, fixed + name)
            if s.short_output_info:
                answer = answer[:4] + struct.pack("<I", 0) + answer[8:32]
            self._answer("OutputInfo", sequence, answer)
        elif minor == GET_CRTC_GAMMA_SIZE:
            (crtc,) = struct.unpack("<I", body[:4])
            self.requests.append(f"GetCrtcGammaSize {crtc:#x}")
            index = self._crtc_ids().index(crtc) if crtc in self._crtc_ids() else None
            if index is None or index == s.size_error_at:
                answer = error(sequence, BAD_RANDR_CRTC, crtc, minor, RANDR_OPCODE)
            else:
                answer = reply(sequence, 0, struct.pack("<H", s.gamma_sizes[index]))
            self._answer("GammaSize", sequence, answer)
        elif minor == GET_CRTC_GAMMA:
            (crtc,) = struct.unpack("<I", body[:4])
            self.requests.append(f"GetCrtcGamma {crtc:#x}")
            if crtc not in self._crtc_ids() or self._crtc_ids().index(crtc) == s.gamma_error_at:
                self._answer("GetCrtcGamma", sequence, error(sequence, BAD_RANDR_CRTC, crtc, minor, RANDR_OPCODE))
                return
            size = s.gamma_sizes[self._crtc_ids().index(crtc)]
            red, green, blue = self.held.get(crtc) or held_ramp(s.held_ramps, size)
            data = struct.pack(f"<{3 * size}H", *red, *green, *blue)
            answer = reply(sequence, 0, struct.pack("<H22x", size + (s.gamma_reply_lie == "size")) + data)
            length = len(answer) // 4 - 8
            if s.gamma_reply_lie == "short" and length:
                answer = answer[:4] + struct.pack("<I", length - 1) + answer[8:-4]
            elif s.gamma_reply_lie == "long":
                answer = answer[:4] + struct.pack("<I", length + 1) + answer[8:] + b"\0" * 4
            self._answer("GetCrtcGamma", sequence, answer)
        elif minor == GET_OUTPUT_PROPERTY:
            output, atom = struct.unpack("<II", body[:8])
            self.requests.append(f"GetOutputProperty {output:#x}")
            if 0x300 <= atom < 0x300 + len(COLOUR_ATOMS):
                self._send(self._colour_property(sequence, output, atom))
            else:
                self._send(self._property(sequence, s.output_profiles.get(output)))
        elif minor == SET_CRTC_GAMMA:
            crtc, size = struct.unpack("<IH2x", body[:8])
            self.requests.append(f"SetCrtcGamma {crtc:#x}")
            data = body[8:]
            if len(data) < 6 * size or len(data) - 6 * size >= 4:
                self._send(error(sequence, BAD_LENGTH, 0, minor, RANDR_OPCODE))
                return
            channels = struct.unpack(f"<{3 * size}H", data[: 6 * size])
            self.ramps.append((crtc, size, channels[:size], channels[size : 2 * size], channels[2 * size :]))
            index = self._crtc_ids().index(crtc) if crtc in self._crtc_ids() else None
            sets = sum(1 for ramp in self.ramps if ramp[0] == crtc)
            if index is None or index != s.unkept_at or (s.unkept_sets is not None and sets > s.unkept_sets):
                self.held[crtc] = self.ramps[-1][2:]
            if index is not None and index == s.refuse_set_at:
                self._send(error(sequence, BAD_VALUE, size, minor, RANDR_OPCODE))
            elif s.stop_at == "SetCrtcGamma" and len(self.ramps) == 1:
                # Void requests have no answer; stopping here means the
                # next answer, the confirmation, never comes as it should.
                self._answer("SetCrtcGamma", sequence, b"")
        else:
            self.requests.append(f"RandR {minor}")
            self._send(error(sequence, BAD_REQUEST, 0, minor, RANDR_OPCODE))

