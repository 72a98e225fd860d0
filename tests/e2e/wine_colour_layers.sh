#!/usr/bin/env bash
# Under Wine on the Xorg dummy, with the registry written as Windows keeps
# it: the check names Night light (switched on, on by its schedule around
# the time now, on a schedule away from it, on beside settings that cannot
# be read, a state that cannot be read, under either of its keys) and the
# colour filters (each type, with and without the hotkey), in its lines, its
# document and its status; a plain reset reads none of these keys, and
# --all names Night light with its page, which it cannot switch off.
# Usage: wine_colour_layers.sh GAMMA_RESET_EXE
. "$(dirname "$0")/lib.sh"
exe=$1

start_xorg_dummy
start_wine_prefix
wine "$exe" > /dev/null || fail "could not reset"

store='HKCU\Software\Microsoft\Windows\CurrentVersion\CloudStore\Store\DefaultAccount\'
cloud="${store}Current\\default\$windows.data.bluelightreduction."
filters='HKCU\Software\Microsoft\ColorFiltering'
put_blob() {  # NAME HEX: a Night light blob, as Windows writes it
    wine reg add "$cloud$1\\windows.data.bluelightreduction.$1" /v Data /t REG_BINARY /d "$2" /f > /dev/null ||
        fail "could not write the $1 blob"
}
put_dword() {  # NAME VALUE
    wine reg add "$filters" /v "$1" /t REG_DWORD /d "$2" /f > /dev/null || fail "could not write $1"
}
# A payload (hex) in the envelope the two blobs share.
wrapped() {
    python3 -c 'import sys; p = bytes.fromhex(sys.argv[1])
print((bytes.fromhex("434201000A0201002A06ECA0F4BE062A2B0E") + bytes([len(p)]) + p + bytes(3)).hex().upper())' "$1"
}
# Settings with set hours from FROM to TO minutes after midnight, 3500 K.
set_hours() {
    python3 -c 'import sys
def time(m):
    h, m = divmod(m % 1440, 60)
    return (bytes([0x0E, h]) if h else b"") + (bytes([0x2E, m]) if m else b"") + b"\0"
body = bytes.fromhex("434201000201C20A00") + b"\xCA\x14" + time(int(sys.argv[1])) + b"\xCA\x1E" + time(int(sys.argv[2]))
print((body + bytes.fromhex("CF28D836") + b"\0").hex())' "$1" "$2"
}
check() {  # STATUS LINE: the check's status, and a line it writes whole (empty: none of these; ?: not asked)
    run_captured wine "$exe" --check
    tr -d '\r' < "$OUT" > "$WORK/check"
    expect_status "$1"
    if [ "$2" = "?" ]; then
        :
    elif [ -n "$2" ]; then
        grep -qxF "$2" "$WORK/check" || { cat "$WORK/check" >&2; fail "no line: $2"; }
    elif grep -qE '^(Night light|Colour filter|Calibration loading):' "$WORK/check"; then
        cat "$WORK/check" >&2
        fail "a layer was said where none colours the screen"
    fi
}
check_json() {  # CONDITION on the document
    run_captured wine "$exe" --check --json
    tr -d '\r' < "$OUT" > "$WORK/json" && mv "$WORK/json" "$OUT"
    expect_json "$1"
}

check 0 ""
check_json 'brief("Night light") == {"state": "off", "detail": None, "undo": None} and layer("Colour filter")["state"] == "off" and layer("Calibration loading") is None'
echo "ok: nothing set"

page='Settings > System > Display > Night light (start ms-settings:nightlight)'
undo="switch it off in $page"
state_on=$(wrapped 4342010010020000C61480800400)
state_off=$(wrapped 43420100C61480800400)
# The documented settings blob: set hours 01:15 to 00:00, 2790 K.
example=434201000A0201002A06ECA0F4BE062A2B0E26434201000201C20A00CA140E012E0F00CA1E00CF28CC2BCA320E132E1700CA3C0E072E0C0000000000
# Switched off, the documented settings: on a schedule, off now, whatever
# the time.
put_blob bluelightreductionstate "$state_off"
put_blob settings "$example"
check 0 "Night light: on a schedule, off now (2790 K, 01:15 to 00:00)"
check_json 'd["status"] == 0 and brief("Night light") == {"state": "on a schedule, off now", "detail": "2790 K, 01:15 to 00:00", "undo": None}'
echo "ok: the documented blob"

# Switched on outside its hours, then inside them.
now=$(( 10#$(date +%H) * 60 + 10#$(date +%M) ))
put_blob bluelightreductionstate "$state_on"
put_blob settings "$(wrapped "$(set_hours $((now + 120)) $((now + 180)))")"
check 3 "?"
grep -qE '^Night light: on \(3500 K, [0-9:]+ to [0-9:]+\): switch it off in Settings ' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "not on"; }
check_json 'd["status"] == 3 and layer("Night light")["state"] == "on" and layer("Night light")["undo"] == "'"$undo"'"'
put_blob settings "$(wrapped "$(set_hours $((now - 60)) $((now + 60)))")"
check 3 "?"  # the line's hours are the clock's: matched below
grep -qE '^Night light: on by its schedule \(3500 K, [0-9]{2}:[0-9]{2} to [0-9]{2}:[0-9]{2}\): switch it off, and "Schedule night light" with it, in ' "$WORK/check" ||
    { cat "$WORK/check" >&2; fail "not on by its schedule"; }
put_blob bluelightreductionstate "$state_off"
put_blob settings "$(wrapped "$(set_hours $((now + 120)) $((now + 180)))")"
check 0 "?"
grep -qE '^Night light: on a schedule, off now \(3500 K, [0-9:]+ to [0-9:]+\)$' "$WORK/check" || { cat "$WORK/check" >&2; fail "not on a schedule"; }
check_json 'd["status"] == 0 and layer("Night light")["state"] == "on a schedule, off now" and layer("Night light")["undo"] is None'
echo "ok: a schedule around the time now, and away from it"

# The state alone says on, beside settings cut short; a state cut short
# cannot be told, and says where to look.
put_blob bluelightreductionstate "$state_on"
put_blob settings "${example:0:60}"
check 3 "Night light: on (its settings cannot be read): $undo"
put_blob bluelightreductionstate "${state_on:0:30}"
check 0 "Night light: cannot be told (its state in the registry cannot be read): see $page"
check_json 'brief("Night light") == {"state": "cannot be told", "detail": "its state in the registry cannot be read", "undo": "see '"$page"'"}'
wine reg delete "${cloud}settings\\windows.data.bluelightreduction.settings" /f > /dev/null
put_blob bluelightreductionstate "$state_off"
check 0 ""
echo "ok: settings cut short, a state cut short, and Night light off"

# Some machines keep the blobs under Cloud, not Current.
wine reg delete "${cloud}bluelightreductionstate" /f > /dev/null
cloud="${store}Cloud\\default\$windows.data.bluelightreduction."
put_blob bluelightreductionstate "$state_on"
check 3 "Night light: on: $undo"
echo "ok: the blobs under Cloud"

# --all: Night light has no switch that a program may use, so it is named
# with its page and left on, status 1; the ramps are reset all the same.
run_captured wine "$exe" --all
tr -d '\r' < "$OUT" > "$WORK/all"
expect_status 1
[ "$(head -n 3 "$WORK/all")" = "$(printf "$PROGRESS")" ] || { cat "$WORK/all" >&2; fail "--all did not reset"; }
grep -qxF "Night light: left on: Windows gives programs no way to switch it off; $undo" "$WORK/all" ||
    { cat "$WORK/all" >&2; fail "--all did not name Night light with its page"; }
check 3 "Night light: on: $undo"
put_blob bluelightreductionstate "$state_off"
echo "ok: --all names Night light, which it cannot switch off"

put_dword Active 1
put_dword HotkeyEnabled 1
names=(Grayscale Inverted "Grayscale inverted" "Red-green (green weak, deuteranopia)" "Red-green (red weak, protanopia)"
       "Blue-yellow (tritanopia)")
pages='use Settings > Accessibility > Color filters (Windows 10: Ease of Access > Color filters)'
for type in 0 1 2 3 4 5; do
    put_dword FilterType "$type"
    check_json 'd["status"] == 3 and brief("Colour filter") == {"state": "on", "detail": "'"${names[$type]}"'", "undo": "press Win+Ctrl+C, or '"$pages"'"}'
done
check 3 "Colour filter: on (Blue-yellow (tritanopia)): press Win+Ctrl+C, or $pages"
put_dword HotkeyEnabled 0
check 3 "Colour filter: on (Blue-yellow (tritanopia)): $pages"
put_dword Active 0
check 0 ""
echo "ok: each colour filter, with and without its hotkey, and off"

# What Wine reads of the registry, key by key: a check reads these keys, a
# plain reset none of them.
put_dword Active 1
WINEDEBUG=trace+reg wine "$exe" --check > /dev/null 2> "$WORK/check-trace" || true
grep -q 'bluelightreduction' "$WORK/check-trace" && grep -q 'ColorFiltering' "$WORK/check-trace" ||
    fail "the trace shows no read of the keys by a check"
WINEDEBUG=trace+reg wine "$exe" > /dev/null 2> "$WORK/reset-trace" || fail "could not reset"
! grep -qiE 'bluelightreduction|ColorFiltering' "$WORK/reset-trace" || fail "a plain reset read the check's keys"
echo "PASS: Night light and the colour filters named under Wine, and a plain reset reads neither"
