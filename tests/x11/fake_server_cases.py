"""Runs gamma-reset against the fake X server, one scenario a case, all at
once, and checks what no real server can show: odd and mixed gamma sizes
get the exact identity, and every lie, cut, silence or flood ends in one
line and status 1 within the deadline, never in a crash, a hang or a false
success. The same for `gamma-reset --check`, which must read every ramp
exactly, never set one, and end lies in one line and status 2.

    fake_server_cases.py GAMMA_RESET [--kind reset|check|calibration] [--case NAME]

Each case takes a display number of its own, free when it starts, so that
runs beside each other never meet.
"""

import argparse
import errno
import os
import random
import socket
import struct
import subprocess
import tempfile
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from fake_x_server import FakeXServer, Scenario, identity  # noqa: E402
import icc_profiles  # noqa: E402

PROGRESS = b"Attempting to reset gamma ramp\nCalculating...\nSetting...\n"
DEADLINE = 5
# The display numbers the fake servers may take.
FIRST_DISPLAY, LAST_DISPLAY = 4200, 60000
LOST = 'the connection to the X display "{display}" was lost'
SILENT = 'the X display "{display}" did not answer within 5 seconds'
MALFORMED = 'the X server of "{display}" sent a malformed reply'
SETUP_LIE = 'the X server of "{display}" sent a malformed connection set-up'
NO_RANDR = 'the X display "{display}" has no RandR 1.2 or later'
UNTRUSTED = ('the X display "{display}" hides RandR from this untrusted connection (as ssh -X '
             'makes): use ssh -Y or a trusted X authority')

WARM = icc_profiles.formula("Warm desk", 1.0, 0.8)
DIM = icc_profiles.formula("Dim room", 2.2, 0.6)
TABLE = icc_profiles.table("Table tint")

# (name, scenario, expected status: 0, 1 or None for either, error text)
CASES = [
    ("mixed and odd sizes", Scenario(gamma_sizes=[256, 1024, 1, 2, 3, 4096, 0, 255, 257]), 0, None),
    ("65535 entries, through BIG-REQUESTS", Scenario(gamma_sizes=[65535, 256]), 0, None),
    ("RandR 1.2 only", Scenario(randr=(1, 2), gamma_sizes=[256, 1024]), 0, None),
    ("two screens", Scenario(screens=2), 0, None),
    # A screen without a ramp is left out; the other is reset.
    ("a screen without a ramp beside one with", Scenario(screens=2, bare_screen=1), 0, None),
    ("no screen with a ramp", Scenario(screens=2, gamma_sizes=[0]), 1,
     'no screen of the X display "{display}" has a CRTC with a gamma ramp'),
    ("output name longer than its reply", Scenario(output_name_lie=200), 0, None),
    ("output reply shorter than its fields", Scenario(short_output_info=True), 0, None),
    ("no RandR", Scenario(randr=None), 1, NO_RANDR),
    ("an untrusted connection", Scenario(untrusted=True), 1, UNTRUSTED),
    ("RandR 0.9", Scenario(randr=(0, 9)), 1, NO_RANDR),
    ("RandR 1.1", Scenario(randr=(1, 1)), 1, NO_RANDR),
    ("a refused set", Scenario(gamma_sizes=[256, 256, 256], refuse_set_at=1), 1,
     "the X server refused the gamma ramp for CRTC 0x41 (X error 2)"),
    ("no CRTC with a ramp", Scenario(gamma_sizes=[0, 0]), 1,
     'the X display "{display}" has no CRTC with a gamma ramp'),
    ("no CRTC at all", Scenario(gamma_sizes=[]), 1,
     'the X display "{display}" has no CRTC with a gamma ramp'),
    ("an error for a gamma size", Scenario(gamma_sizes=[256, 256], size_error_at=1), 1,
     "the X server gave no gamma size for CRTC 0x41 (X error 148)"),
    ("Xwayland, by its extension", Scenario(xwayland=True, output_name=b"Meta-0"), 1,
     'the X display "{display}" is Xwayland'),
    ("Xwayland before its extension, by its outputs' names", Scenario(output_name=b"XWAYLAND0"), 1,
     'the X display "{display}" is Xwayland'),
    ("more CRTCs claimed than listed", Scenario(crtc_count_lie=1000), 1, MALFORMED),
    ("more outputs claimed than listed", Scenario(output_count_lie=1000), 1, MALFORMED),
    ("set-up: more screens than described", Scenario(setup_lie="screens"), 1, SETUP_LIE),
    ("set-up: vendor longer than the set-up", Scenario(setup_lie="vendor"), 1, SETUP_LIE),
    ("set-up: more visuals than described", Scenario(setup_lie="visuals"), 1, SETUP_LIE),
    ("refused set-up with terminal escapes",
     Scenario(refuse_setup=b"No \x1b[31mway\x1b]0;owned\x07 here\n"), 1,
     'the X display "{display}" refused the connection: No ?[31mway?]0;owned? here'),
    ("the least maximum request, no BIG-REQUESTS",
     Scenario(gamma_sizes=[256, 4096], max_request_words=4096, big_requests=False), 1,
     "the gamma ramp of CRTC 0x41 (4096 entries) is larger than the X server takes in one request"),
    ("the least maximum request, BIG-REQUESTS",
     Scenario(gamma_sizes=[256, 4096], max_request_words=4096), 0, None),
    ("a refused set of a named CRTC", Scenario(gamma_sizes=[256, 256], refuse_set_at=0), 1,
     "the X server refused the gamma ramp for DUMMY0 (CRTC 0x40, X error 2)"),
    # Only the names asked once a set was refused name DUMMY1: the sizes'
    # round trip asks the first output of each screen alone.
    ("a refused set of a CRTC named after the sizes",
     Scenario(gamma_sizes=[256, 256], refuse_set_at=1, second_output=True), 1,
     "the X server refused the gamma ramp for DUMMY1 (CRTC 0x41, X error 2)"),
    # Every set is read back: a CRTC that took the call but holds another
    # ramp is sent it again, ten tries in all; one that drives nothing is
    # held to it too.
    ("a CRTC that keeps no set", Scenario(gamma_sizes=[256, 256], unkept_at=0, held_ramps="warm"), 1,
     "DUMMY0 (CRTC 0x40) took the gamma ramp but holds another one, after 10 tries; 1 other took it"),
    ("an off CRTC that keeps no set", Scenario(gamma_sizes=[256, 256], unkept_at=1, held_ramps="warm"), 1,
     "CRTC 0x41 took the gamma ramp but holds another one, after 10 tries; 1 other took it"),
    ("a CRTC that keeps only its second set",
     Scenario(gamma_sizes=[256, 1024], unkept_at=1, unkept_sets=1, held_ramps="warm"), 0, None),
    ("a CRTC that keeps its tenth set",
     Scenario(gamma_sizes=[256, 1024], unkept_at=0, unkept_sets=9, held_ramps="warm"), 0, None),
    ("a CRTC that keeps no set, already at the identity", Scenario(gamma_sizes=[256], unkept_at=0), 0, None),
    ("a refused read-back", Scenario(gamma_sizes=[256, 256], gamma_error_at=0), 1,
     "the X server took the gamma ramp for DUMMY0 (CRTC 0x40, X error 148) but refused to read it back; "
     "1 other took it"),
    ("read-back: size lie", Scenario(gamma_reply_lie="size"), 1, MALFORMED),
    ("read-back: short reply", Scenario(gamma_reply_lie="short"), 1, MALFORMED),
    ("read-back: long reply", Scenario(gamma_sizes=[3], gamma_reply_lie="long"), 1, MALFORMED),
    # Answers out of step: an X error of code 0, which no server sends, or
    # no answer at all where the next request's came; never "X error 0",
    # nor a RandR that is not there.
    ("an error of code 0 for a gamma size", Scenario(stop_at="GammaSize", stop_how="zero error"), 1, MALFORMED),
    ("an error of code 0 for a ramp", Scenario(stop_at="GetCrtcGamma", stop_how="zero error"), 1, MALFORMED),
    ("RandR's version out of step", Scenario(stop_at="QueryVersion", stop_how="skip"), 1, MALFORMED),
]
# Below the protocol's minimum request length libxcb would wait on itself
# for ever inside the first request.
for words in (0, 1, 2, 3, 4095):
    for big in (False, True):
        CASES.append((f"maximum request {words}{' with BIG-REQUESTS' if big else ''}",
                      Scenario(max_request_words=words, big_requests=big), 1, SETUP_LIE))

STEPS = ["QueryExtension", "QueryVersion", "resources", "GammaSize", "OutputInfo",
         "SetCrtcGamma", "GetCrtcGamma", "GetInputFocus"]
CASES += [("closed at set-up", Scenario(stop_at="setup", stop_how="close"), 1,
           'cannot open the X display "{display}"'),
          ("cut in the set-up", Scenario(stop_at="setup", stop_how="cut"), 1,
           'cannot open the X display "{display}"'),
          ("silent at set-up", Scenario(stop_at="setup", stop_how="silent"), 1, SILENT)]
for step in STEPS:
    CASES += [(f"closed at {step}", Scenario(stop_at=step, stop_how="close"), 1, LOST),
              (f"silent at {step}", Scenario(stop_at=step, stop_how="silent"), 1, SILENT),
              (f"flood at {step}", Scenario(stop_at=step, stop_how="flood"), 1, None)]
    if step != "SetCrtcGamma":
        CASES += [(f"cut at {step}", Scenario(stop_at=step, stop_how="cut"), 1, LOST),
                  (f"huge reply at {step}", Scenario(stop_at=step, stop_how="huge"), 1, None)]
    # A stray or repeated reply is a lie libxcb cannot always see; what
    # counts is that it neither crashes nor claims a ramp it did not set.
    CASES += [(f"stray reply at {step}", Scenario(stop_at=step, stop_how="stray"), None, None),
              (f"repeated reply at {step}", Scenario(stop_at=step, stop_how="repeat"), None, None)]


# A refused set with standard error closed: the failure line must not
# reach the X connection, which the server would read as requests.
CASES.append(("a refused set, standard error closed",
              Scenario(gamma_sizes=[256, 256], refuse_set_at=1, stderr_closed=True), 1, None))

# --check: (name, scenario, status, the lines expected on standard output
# or the reason on standard error).
# A CTM's nine S31.32 numbers, each two items, the low half first: the
# identity, and one that halves red (0.5 is 0x80000000 in the low half).
IDENTITY_CTM = [0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1]
HALF_RED_CTM = [0x80000000, 0] + IDENTITY_CTM[2:]
# Red made -1: the sign bit of its diagonal's high half.
NEGATIVE_RED_CTM = [0, 0x80000001] + IDENTITY_CTM[2:]

CHECK_CASES = [
    ("check: identity", Scenario(gamma_sizes=[256, 0, 1024]), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity",
      "1 CRTC that drives no monitor: neutral"]),
    ("check: odd sizes", Scenario(gamma_sizes=[1, 2, 3, 255, 257, 4096]), 0,
     ["DUMMY0 (CRTC 0x40): 1 entries, exact identity",
      "5 CRTCs that drive no monitor: all neutral"]),
    ("check: near", Scenario(gamma_sizes=[256, 1024], held_ramps="near"), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, near the identity (off by at most 255)",
      "1 CRTC that drives no monitor: neutral"]),
    ("check: warm", Scenario(gamma_sizes=[256], held_ramps="warm"), 1,
     ["DUMMY0 (CRTC 0x40): 256 entries, not the identity: a warm tint of about 3700 K, as night-light tools "
      "set, off by up to 26214 at input 100%, top red 100% green 80% blue 60%"]),
    # The X server takes most of the run's time, then the bus is silent:
    # one deadline for both, and the bus that was not asked is said.
    ("check: a slow X server, then a silent bus",
     Scenario(gamma_sizes=[256], held_ramps="warm", stop_at="resources", stop_how="slow", silent_bus=True), 1,
     ["DUMMY0 (CRTC 0x40): 256 entries, not the identity: a warm tint of about 3700 K, as night-light tools "
      "set, off by up to 26214 at input 100%, top red 100% green 80% blue 60%",
      "Desktop night light: cannot be told (the session bus did not answer within 5 s)"]),
    # Output properties that colour past the ramp: said on the monitor's
    # line; with the ramps neutral, status 3. Full, the identity matrix and
    # properties an output does not have are nothing.
    ("check: Broadcast RGB limited", Scenario(colour_properties={0x60: {"Broadcast RGB": "Limited 16:235"}}), 3,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity; Broadcast RGB is \"Limited 16:235\", which washes colours "
      "out: xrandr --output DUMMY0 --set \"Broadcast RGB\" Full"]),
    # A name in a command to paste is quoted for the shell.
    ("check: an output name the shell would split",
     Scenario(output_name=b"DP-1;touch x'", colour_properties={0x60: {"Broadcast RGB": "Limited 16:235"}}), 3,
     ["DP-1;touch x' (CRTC 0x40): 256 entries, exact identity; Broadcast RGB is \"Limited 16:235\", which washes "
      "colours out: xrandr --output 'DP-1;touch x'\\''' --set \"Broadcast RGB\" Full"]),
    ("check: Broadcast RGB of another value", Scenario(colour_properties={0x60: {"Broadcast RGB": "Video"}}), 3,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity; Broadcast RGB is \"another value than Full\", which washes "
      "colours out: xrandr --output DUMMY0 --set \"Broadcast RGB\" Full"]),
    ("check: Broadcast RGB full, the identity matrix",
     Scenario(colour_properties={0x60: {"Broadcast RGB": "Full", "CTM": IDENTITY_CTM}}), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity"]),
    ("check: a colour matrix", Scenario(colour_properties={0x60: {"CTM": HALF_RED_CTM}}), 3,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity; a colour matrix (CTM) is set past the ramp: "
      "xrandr --output DUMMY0 --set CTM 0,1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1"]),
    ("check: a colour matrix of the wrong length", Scenario(colour_properties={0x60: {"CTM": HALF_RED_CTM[:9]}}), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity"]),
    ("check: a colour matrix whose diagonal is -1", Scenario(colour_properties={0x60: {"CTM": NEGATIVE_RED_CTM}}), 3,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity; a colour matrix (CTM) is set past the ramp: "
      "xrandr --output DUMMY0 --set CTM 0,1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1"]),
    # Its count is the server's word, and the reply's length too: what it
    # does not carry is not read.
    ("check: a colour matrix shorter than its count",
     Scenario(colour_properties={0x60: {"CTM": HALF_RED_CTM}}, colour_reply_short=True), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity"]),
    ("check: limited beside a warm ramp",
     Scenario(held_ramps="warm", colour_properties={0x60: {"Broadcast RGB": "Limited 16:235"}}), 1,
     ["DUMMY0 (CRTC 0x40): 256 entries, not the identity: a warm tint of about 3700 K, as night-light tools set, "
      "off by up to 26214 at input 100%, top red 100% green 80% blue 60%; Broadcast "
      "RGB is \"Limited 16:235\", which washes colours out: xrandr --output DUMMY0 --set \"Broadcast RGB\" Full"]),
    ("check: size lie", Scenario(gamma_reply_lie="size"), 2, MALFORMED),
    ("check: short reply", Scenario(gamma_reply_lie="short"), 2, MALFORMED),
    ("check: long reply", Scenario(gamma_sizes=[3], gamma_reply_lie="long"), 2, MALFORMED),
    ("check: an error of code 0 for a ramp", Scenario(stop_at="GetCrtcGamma", stop_how="zero error"), 2,
     MALFORMED),
    ("check: cut reply", Scenario(stop_at="GetCrtcGamma", stop_how="cut"), 2, LOST),
    ("check: silent", Scenario(stop_at="GetCrtcGamma", stop_how="silent"), 2, SILENT),
    ("check: huge reply", Scenario(stop_at="GetCrtcGamma", stop_how="huge"), 2, None),
    ("check: untrusted", Scenario(untrusted=True), 2, UNTRUSTED),
    ("check: Xwayland, by its extension", Scenario(xwayland=True, output_name=b"HEADLESS-1"), 2,
     ('the X display "{display}" is Xwayland', ["Desktop night light: cannot be told (there is no session bus)"])),
    ("check: Xwayland before its extension", Scenario(output_name=b"XWAYLAND0"), 2,
     ('the X display "{display}" is Xwayland', ["Desktop night light: cannot be told (there is no session bus)"])),
    ("check: no RandR", Scenario(randr=None), 2,
     'the X display "{display}" has no RandR 1.2 or later, which gamma-reset needs to read gamma'),
    ("check: two outputs", Scenario(gamma_sizes=[256, 256, 256], second_output=True), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity",
      "DUMMY1 (CRTC 0x41): 256 entries, exact identity",
      "1 CRTC that drives no monitor: neutral"]),
    ("check: two screens", Scenario(screens=2), 0,
     ["DUMMY0 on {display}.0 (CRTC 0x40): 256 entries, exact identity",
      "DUMMY0 on {display}.1 (CRTC 0x40): 256 entries, exact identity"]),
    ("check: a screen without a ramp", Scenario(screens=2, bare_screen=1), 0,
     ["DUMMY0 on {display}.0 (CRTC 0x40): 256 entries, exact identity",
      'screen 1 of the X display "{display}": no gamma ramp']),
    ("check: a calibration not loaded", Scenario(output_profiles={0x60: WARM}), 0,
     ["DUMMY0 (CRTC 0x40): 256 entries, exact identity; the calibration of its profile \"Warm desk\" is not "
      "loaded (gamma-reset --calibration loads it)"]),
    # One CRTC's refused read hides none of the others.
    ("check: an error for a ramp", Scenario(gamma_sizes=[256, 256, 256], gamma_error_at=0, second_output=True), 2,
     ("DUMMY0 (CRTC 0x40): the X server refused to give it (X error 148)",
      ["DUMMY0 (CRTC 0x40): could not be read: the X server refused to give it (X error 148)",
       "DUMMY1 (CRTC 0x41): 256 entries, exact identity",
       "1 CRTC that drives no monitor: neutral"])),
]


# --calibration, then a check on the same server: (name, scenario, status,
# each CRTC's expected ramp by id (a kind for icc_profiles.expected, with
# its numbers, or None for one left alone), the reason on standard error,
# the check's lines after it).
CALIBRATION_CASES = [
    ("calibration: the output's profile, an off CRTC gets the identity",
     Scenario(gamma_sizes=[256, 1024], output_profiles={0x60: WARM}), 0,
     {0x40: ("formula", 1.0, 0.8), 0x41: ("identity",)}, None,
     ["DUMMY0 (CRTC 0x40): 256 entries, the calibration of its profile \"Warm desk\"",
      "1 CRTC that drives no monitor: neutral"]),
    ("calibration: the root window's, by monitor",
     Scenario(gamma_sizes=[256, 1024], second_output=True,
              root_profiles={"_ICC_PROFILE": TABLE, "_ICC_PROFILE_1": DIM}), 0,
     {0x40: ("table",), 0x41: ("formula", 2.2, 0.6)}, None,
     ["DUMMY0 (CRTC 0x40): 256 entries, the calibration of its profile \"Table tint\"",
      "DUMMY1 (CRTC 0x41): 1024 entries, the calibration of its profile \"Dim room\""]),
    ("calibration: the output's profile wins over the root window's",
     Scenario(gamma_sizes=[256], output_profiles={0x60: WARM}, root_profiles={"_ICC_PROFILE": DIM}), 0,
     {0x40: ("formula", 1.0, 0.8)}, None,
     ["DUMMY0 (CRTC 0x40): 256 entries, the calibration of its profile \"Warm desk\""]),
    ("calibration: a profile without one is the identity",
     Scenario(gamma_sizes=[256], held_ramps="warm", output_profiles={0x60: icc_profiles.plain("Plain")}), 0,
     {0x40: ("identity",)}, None, ["DUMMY0 (CRTC 0x40): 256 entries, exact identity"]),
    ("calibration: a damaged profile leaves its monitor, the others are loaded",
     Scenario(gamma_sizes=[256, 256], second_output=True, held_ramps="warm",
              output_profiles={0x60: WARM[:-1], 0x61: DIM}), 1,
     {0x40: None, 0x41: ("formula", 2.2, 0.6)},
     "DUMMY0 (CRTC 0x40) was left as it is: its profile (the output's _ICC_PROFILE) is damaged; "
     "the other monitors were loaded",
     ["DUMMY0 (CRTC 0x40): 256 entries, not the identity: a warm tint of about 3700 K, as night-light tools "
      "set, off by up to 26214 at input 100%, top red 100% green 80% blue 60%; its "
      "profile \"the output's _ICC_PROFILE\" is damaged",
      "DUMMY1 (CRTC 0x41): 256 entries, the calibration of its profile \"Dim room\""]),
    # Replies that lie: a value longer than the reply is a profile that
    # cannot be read, and its monitor is left as it is; one with bytes
    # left after it is read as far as the profile says it goes.
    ("calibration: a property longer than its reply",
     Scenario(gamma_sizes=[256], held_ramps="warm", output_profiles={0x60: WARM}, profile_reply_lie="long"), 1,
     {0x40: None}, "DUMMY0 (CRTC 0x40) was left as it is: its profile (the output's _ICC_PROFILE) cannot be read: "
     "the X server's reply is malformed",
     ["DUMMY0 (CRTC 0x40): 256 entries, not the identity: a warm tint of about 3700 K, as night-light tools "
      "set, off by up to 26214 at input 100%, top red 100% green 80% blue 60%; its "
      "profile \"the output's _ICC_PROFILE\" cannot be read: the X server's reply is malformed"]),
    # Only CRTCs that drive a monitor count as others loaded.
    ("calibration: a damaged profile on the only monitor, beside an off CRTC",
     Scenario(gamma_sizes=[256, 256], held_ramps="warm", output_profiles={0x60: WARM[:-1]}), 1,
     {0x40: None}, "DUMMY0 (CRTC 0x40) was left as it is: its profile (the output's _ICC_PROFILE) is damaged",
     None),
    ("calibration: a property with more left",
     Scenario(gamma_sizes=[256], output_profiles={0x60: WARM}, profile_reply_lie="more"), 0,
     {0x40: ("formula", 1.0, 0.8)}, None, None),
    ("calibration: a property of 32-bit items",
     Scenario(gamma_sizes=[256], output_profiles={0x60: WARM}, profile_reply_lie="format"), 0,
     {0x40: ("formula", 1.0, 0.8)}, None, None),
]


def run_calibration_case(case):
    name, scenario, status, wanted, reason, check_lines = case
    server, number = open_server(scenario)
    if server is None:
        return name, [number]
    exit_code, out, lines, problems = run_program(server, number, ["--calibration"])
    if exit_code != status:
        problems.append(f"status {exit_code}, expected {status}")
    if out != PROGRESS:
        problems.append(f"standard output {out!r}")
    if reason and (len(lines) != 1 or not lines[0].endswith(reason)):
        problems.append(f"standard error {lines!r}")
    if not reason and lines:
        problems.append(f"standard error {lines!r}")
    got = {crtc: red + green + blue for crtc, size, red, green, blue in server.ramps}
    for crtc, expected in wanted.items():
        if expected is None:
            if crtc in got:
                problems.append(f"CRTC {crtc:#x} was set")
            continue
        size = scenario.gamma_sizes[crtc - 0x40]
        ramp = icc_profiles.expected(expected[0], size, *expected[1:])
        if crtc not in got or len(got[crtc]) != len(ramp) or max(abs(a - b) for a, b in zip(got[crtc], ramp)) > 1:
            problems.append(f"CRTC {crtc:#x} did not get its calibration")
    if check_lines is not None:
        _, check_out, _, check_problems = run_program(server, number, ["--check"])
        problems += check_problems
        shown = check_out.decode(errors="replace").splitlines()
        if shown != check_lines:
            problems.append(f"a check after it: {shown!r}")
    server.close()
    return name, finish(problems, server)


def open_server(scenario):
    """A fake server on a display number of its own: the first free one
    from a random start, claimed by binding its socket, so that runs beside
    each other (two ctest runs, two checkouts) never share one. Gives the
    server and its number, or None and the reason."""
    start = random.randrange(FIRST_DISPLAY, LAST_DISPLAY)
    for offset in range(LAST_DISPLAY - FIRST_DISPLAY):
        number = FIRST_DISPLAY + (start - FIRST_DISPLAY + offset) % (LAST_DISPLAY - FIRST_DISPLAY)
        try:
            return FakeXServer(f"\0/tmp/.X11-unix/X{number}", scenario), number
        except OSError as failure:
            if failure.errno != errno.EADDRINUSE:
                return None, f"cannot listen: {failure}"
    return None, "no display number is free"


def run_program(server, number, arguments):
    """Runs the program against `server`, which is left running; gives the
    exit code, both outputs and the problems with how it ran."""
    display = f":{number}"
    scenario = server.scenario
    # No session bus: where the compositor owns gamma, a check then says so.
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")}
    # The sanitizers' own exit codes tell their reports from a status of 1;
    # AddressSanitizer's quarantine of freed memory is kept small, so that
    # dropped events do not read as growth.
    environment.update(DISPLAY=display, XAUTHORITY="/nonexistent",
                       ASAN_OPTIONS="detect_leaks=1:exitcode=86:quarantine_size_mb=16",
                       UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1")
    if scenario.silent_bus:
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        path = f"{tempfile.mkdtemp()}/silent-bus"
        silent.bind(path)
        silent.listen(1)
        environment["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={path}"
    started = time.monotonic()
    heard = server.finished
    closed = scenario.stderr_closed
    child = subprocess.Popen([GAMMA_RESET] + arguments, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL if closed else subprocess.PIPE, env=environment,
                             preexec_fn=(lambda: os.close(2)) if closed else None)
    killer = threading.Timer(3 * DEADLINE, child.kill)
    killer.start()
    out, err = child.stdout.read(), b"" if closed else child.stderr.read()
    _, wait_status, usage = os.wait4(child.pid, 0)
    killer.cancel()
    took = time.monotonic() - started
    if scenario.silent_bus:
        silent.close()
    # What the client sent before it went is judged whole: the server reads
    # its socket to the end first.
    server.wait_for_client(heard, 5)
    exit_code = os.waitstatus_to_exitcode(wait_status)

    problems = []
    if exit_code < 0:
        problems.append(f"died by signal {-exit_code}")
    # The deadline, and the second of grace its clock gives; one more for
    # a loaded machine. Every wait shares it, the bus's too.
    if took > DEADLINE + 2:
        problems.append(f"took {took:.1f} s")
    if usage.ru_maxrss > 64 * 1024:
        problems.append(f"grew to {usage.ru_maxrss // 1024} MiB")
    if any(request.startswith("unknown") for request in server.requests):
        problems.append("the server was sent what is no request of the program's")
    return exit_code, out, err.decode(errors="replace").splitlines(), problems


def finish(problems, server):
    if problems and server:
        problems.append("server saw: " + ", ".join(server.requests[:12]))
    return problems


def run_case(case):
    name, scenario, status, text = case
    server, number = open_server(scenario)
    if server is None:
        return name, [number]
    display = f":{number}"
    exit_code, out, lines, problems = run_program(server, number, [])
    # A plain reset reads no profile.
    if any(request.startswith(("InternAtom", "GetProperty", "GetOutputProperty")) for request in server.requests):
        problems.append("a plain reset asked for profiles")
    if exit_code >= 0 and status is not None and exit_code != status:
        problems.append(f"status {exit_code}, expected {status}")
    elif exit_code not in (0, 1):
        problems.append(f"status {exit_code}")
    if out != PROGRESS:
        problems.append(f"standard output {out!r}")
    if exit_code == 0:
        if lines:
            problems.append(f"standard error {lines!r}")
        # Success means every CRTC with a ramp got the exact identity.
        wanted = {0x40 + i: size for i, size in enumerate(scenario.gamma_sizes) if size}
        got = {crtc: (size, red, green, blue) for crtc, size, red, green, blue in server.ramps}
        for crtc, size in wanted.items():
            if crtc not in got:
                problems.append(f"CRTC {crtc:#x} got no ramp")
            elif got[crtc][0] != size or any(ch != identity(size) for ch in got[crtc][1:]):
                problems.append(f"CRTC {crtc:#x} ({size} entries) got a wrong ramp")
        # A CRTC that kept its ramp is sent no other, one that kept none
        # a set each try.
        for index, crtc in enumerate(wanted):
            sets = sum(1 for ramp in server.ramps if ramp[0] == crtc)
            expected = 1 + (scenario.unkept_sets or 0) * (index == scenario.unkept_at)
            if sets != expected and scenario.screens == 1:
                problems.append(f"CRTC {crtc:#x} was set {sets} times, expected {expected}")
        # What the reset left is what a check then sees.
        if scenario.stop_at is None:
            check_status, check_out, _, check_problems = run_program(server, number, ["--check"])
            problems += check_problems
            shown = check_out.decode().splitlines()
            if check_status != 0 or not all(line.endswith(("exact identity", " neutral", ": no gamma ramp"))
                                            for line in shown):
                problems.append(f"a check after it: status {check_status}, {check_out!r}")
    elif exit_code == 1 and not scenario.stderr_closed:
        prefix = "gamma-reset: could not set the gamma ramp: "
        if len(lines) != 1 or not lines[0].startswith(prefix):
            problems.append(f"standard error {lines!r}")
        elif text and text.format(display=display) not in lines[0]:
            problems.append(f"reason {lines[0][len(prefix):]!r}")
        if "malformed" in (text or "") and server.ramps and scenario.gamma_reply_lie is None:
            problems.append("sent ramps after a malformed reply")
    if any(sum(1 for ramp in server.ramps if ramp[0] == crtc) > 10 for crtc, *_ in server.ramps):
        problems.append("a CRTC was set more than ten times")
    server.close()
    return name, finish(problems, server)


def run_check_case(case):
    name, scenario, status, expected = case
    server, number = open_server(scenario)
    if server is None:
        return name, [number]
    display = f":{number}"
    exit_code, out, lines, problems = run_program(server, number, ["--check"])
    server.close()
    if exit_code != status:
        problems.append(f"status {exit_code}, expected {status}")
    if any(request.startswith("SetCrtcGamma") for request in server.requests):
        problems.append("a check set a ramp")
    shown = out.decode(errors="replace").splitlines()
    if status == 2:
        prefix = "gamma-reset: could not read the gamma ramps: "
        # Some monitors read: their lines, and the reason for the others.
        expected, lines_read = expected if isinstance(expected, tuple) else (expected, [])
        if shown != lines_read:
            problems.append(f"standard output {shown!r}")
        if len(lines) != 1 or not lines[0].startswith(prefix):
            problems.append(f"standard error {lines!r}")
        elif expected and expected.format(display=display) not in lines[0]:
            problems.append(f"reason {lines[0][len(prefix):]!r}")
    else:
        if lines:
            problems.append(f"standard error {lines!r}")
        # Every line is listed: one a monitor, one for the CRTCs that drive nothing.
        if len(shown) != len(expected):
            problems.append(f"{len(shown)} lines, expected {len(expected)}: {shown!r}")
        for line in expected:
            line = line.format(display=display)
            if line not in shown:
                problems.append(f"no line {line!r} in {shown!r}")
    return name, finish(problems, server)


def main():
    global GAMMA_RESET
    arguments = argparse.ArgumentParser(description="gamma-reset against the fake X server")
    arguments.add_argument("gamma_reset")
    arguments.add_argument("--kind", choices=("reset", "check", "calibration"),
                           help="only the cases of this kind")
    arguments.add_argument("--case", help="only the case of this name")
    chosen = arguments.parse_args()
    GAMMA_RESET = chosen.gamma_reset
    kinds = {"reset": (run_case, CASES), "check": (run_check_case, CHECK_CASES),
             "calibration": (run_calibration_case, CALIBRATION_CASES)}
    runs = [(runner, case) for kind, (runner, cases) in kinds.items() if chosen.kind in (None, kind)
            for case in cases if chosen.case in (None, case[0])]
    if not runs:
        print(f"no case named {chosen.case!r}")
        return 2
    with ThreadPoolExecutor(max_workers=len(runs)) as pool:
        results = list(pool.map(lambda run: run[0](run[1]), runs))
    failed = 0
    for name, problems in results:
        print(("FAIL: " if problems else "ok: ") + name + ("" if not problems else ": " + "; ".join(problems)))
        failed += bool(problems)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
