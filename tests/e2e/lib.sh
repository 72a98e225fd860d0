# Shared by the end-to-end tests: private X servers and Wine prefixes, all
# stopped when the test ends, whether it passed or not.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
SERVER_PIDS=()
WINE_PREFIXES=()

# Whether the process is this test's: one it started, or theirs. A process
# that ended long ago may have left its number to another test's (this
# machine may count to 32768 only), which must never be signalled.
is_ours() {
    local pid=$1 stat
    while [ "$pid" -gt 1 ]; do
        [ "$pid" -eq $$ ] && return 0
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
        # "4242 (name) S 4241 ...": the name may hold spaces and parentheses.
        stat=${stat##*) }
        stat=${stat#* }
        pid=${stat%% *}
    done
    return 1
}

stop_everything() {
    local prefix pid ours=()
    for prefix in "${WINE_PREFIXES[@]}"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    # Told before any is stopped: a process whose parent ends first is
    # no longer seen to be ours.
    for pid in "${SERVER_PIDS[@]}"; do
        is_ours "$pid" && ours+=("$pid")
    done
    for pid in "${ours[@]}"; do
        kill "$pid" 2>/dev/null || true
        # A server a test stopped must be able to end.
        kill -CONT "$pid" 2>/dev/null || true
    done
    for pid in "${ours[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap stop_everything EXIT
# A test stopped from outside cleans up too.
trap 'exit 143' TERM INT HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts an X server on a free display (it writes the number to a file we
# pass it) and points DISPLAY at it. -noreset keeps the server, and the
# ramps it holds, when its last client leaves.
start_x_server() {
    local name=$1 ready="$WORK/$1.display"
    shift
    : > "$ready"
    "$@" -noreset -nolisten tcp -displayfd 3 3>"$ready" >"$WORK/$name.log" 2>&1 &
    SERVER_PIDS+=($!)
    for _ in $(seq 200); do
        if [ -s "$ready" ]; then
            export DISPLAY=":$(tr -d '\n' < "$ready")"
            return 0
        fi
        kill -0 "$!" 2>/dev/null || break
        sleep 0.1
    done
    cat "$WORK/$name.log" >&2
    fail "$name did not start"
}

# Xvfb: RandR with one CRTC, but no VidMode.
start_xvfb() {
    start_x_server xvfb Xvfb "$@"
}

# Xvfb that asks for an X authority: a fresh MIT cookie, whose value is
# left in COOKIE and which the file $1 holds for the new DISPLAY. Server
# options may follow.
start_xvfb_with_cookie() {
    local client_file=$1
    shift
    COOKIE=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    xauth -q -f "$WORK/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$COOKIE" 2>/dev/null
    start_xvfb -auth "$WORK/server-auth" "$@"
    xauth -q -f "$client_file" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$COOKIE" 2>/dev/null
}

# Xorg with the dummy driver: VidMode, and RandR with 16 CRTCs. Another
# configuration may be named (depth30, two-screens), and server options
# may follow it.
start_xorg_dummy() {
    local config=xorg-dummy${1:+-$1}.conf
    shift || true
    start_x_server xorg Xorg "$@" -config "$E2E_DIR/$config" -logfile "$WORK/xorg-server.log"
}

# Weston's headless backend with Xwayland, on a private runtime directory.
# Weston starts Xwayland for the first X client and ends it with the last,
# so a client stays connected (xev on the root window) until the test ends.
start_weston_xwayland() {
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    weston --backend=headless-backend.so --xwayland --socket=gamma-reset-test --idle-time=0 \
        --log="$WORK/weston.log" </dev/null >/dev/null 2>&1 &
    SERVER_PIDS+=($!)
    local display=""
    for _ in $(seq 100); do
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" 2>/dev/null || true)
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { cat "$WORK/weston.log" >&2; fail "weston started no Xwayland"; }
    export DISPLAY=$display
    xev -root </dev/null >/dev/null 2>&1 &
    SERVER_PIDS+=($!)
    for _ in $(seq 100); do
        xrandr >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "Xwayland did not start"
}

# A session of its own for a Wayland desktop: HOME and XDG_RUNTIME_DIR in
# $WORK, set before the session bus starts, since the services it starts
# (dconf) take its environment; no X display.
start_session_bus() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$HOME"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
    unset DISPLAY XAUTHORITY
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
        </dev/null >/dev/null 2>"$WORK/bus.log" &
    SERVER_PIDS+=($!)
    wait_for "the session bus" test -S "$XDG_RUNTIME_DIR/bus"
}

# A system bus of the test's own (tests/e2e/system-bus.conf: anyone may
# own any name), in DBUS_SYSTEM_BUS_ADDRESS, for the services a test
# stands in for or starts (colord, logind).
start_system_bus() {
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/system-bus"
    dbus-daemon --config-file="$E2E_DIR/system-bus.conf" --address="$DBUS_SYSTEM_BUS_ADDRESS" --nofork --nopidfile \
        </dev/null >/dev/null 2>"$WORK/system-bus.log" &
    SERVER_PIDS+=($!)
    wait_for "the system bus" test -S "$WORK/system-bus"
}

# An X11 desktop's session: the Xorg dummy, and a session bus of its own
# as start_session_bus makes it, with DISPLAY kept.
start_x11_session() {
    start_xorg_dummy
    local x_display=$DISPLAY
    start_session_bus
    export DISPLAY=$x_display
}

# A property as the session bus gives it: "(<uint32 3500>,)".
bus_property() {
    gdbus call --session --dest "$1" --object-path "$2" --method org.freedesktop.DBus.Properties.Get "$3" "$4"
}

# Whether a name is owned on the session bus.
bus_has() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetNameOwner "$1"
}

# GNOME's colour daemon on the session bus, as bus_property takes it.
GNOME_COLOR=(org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color)

# The commands that gamma-reset prints to resume what --all switched off:
# GNOME's Night Light for the rest of the day, and KDE's (either release)
# through KWin's shortcut.
GNOME_RESUME='busctl --user set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b false'
KDE_RESUME='busctl --user call org.kde.kglobalaccel /component/kwin org.kde.kglobalaccel.Component invokeShortcut s "Toggle Night Color"'
GNOME_ALL_LINE="Night Light (GNOME): switched off until tomorrow (its setting stays on); to resume it, run: $GNOME_RESUME"
# Where the compositor owns gamma, --all does not wait for the fade.
GNOME_ALL_FADING_LINE="Night Light (GNOME): switched off until tomorrow (its setting stays on), fading back to neutral; to resume it, run: $GNOME_RESUME"
GNOME_RESUME_LINE="Night Light (GNOME): off until tomorrow: to resume it, run: $GNOME_RESUME"

# Runs the night-light tools and the program as the system's user $1 (one
# that no other test runs as, so that no other test's check sees its
# tools), with a home and a runtime folder of its own: leaves the command prefix in as_user,
# the program ($2, copied where that user can run it) in reset, and the
# same as one command in RESET_AS_USER, for helpers that take one.
# Commands, not functions: started in the background, a process id is the
# tool's own.
run_tools_as() {
    local user=$1
    chmod 0711 "$WORK"
    home="$WORK/tools"
    mkdir -m 0755 "$home"
    install -m 0755 "$2" "$home/gamma-reset"
    mkdir -m 0700 "$home/runtime"
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups env HOME="$home" XDG_RUNTIME_DIR="$home/runtime")
    reset=("${as_user[@]}" "$home/gamma-reset")
    RESET_AS_USER="$home/run-as-user"
    printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups env HOME="%s" XDG_RUNTIME_DIR="%s/runtime" "%s/gamma-reset" "$@"\n' \
        "$user" "$user" "$home" "$home" "$home" > "$RESET_AS_USER"
    chmod 0755 "$RESET_AS_USER"
    chown -R "$user:$user" "$home"
}

# Whether `$2 --check` ends with status $1.
check_status_is() {
    local want=$1 got=0
    "$2" --check > /dev/null 2>&1 || got=$?
    [ "$got" -eq "$want" ]
}

# Whether $OUT has the line $1.
expect_stdout_line() {
    grep -qxF -- "$1" "$OUT" || { cat "$OUT" >&2; fail "no line: $1"; }
}

# gamma-reset --all ($1) where GNOME's Night Light is on: status 0, its
# line; Night Light's own setting still on; a check right after and 5 s
# later neutral (status 0 on X11, $2 under a compositor, where the check
# says nothing of monitors), naming it off until tomorrow; the printed
# command brings it back.
expect_gnome_switched_off_for_today() {
    local reset=$1 neutral=$2
    run_captured "$reset" --all
    expect_status 0
    grep -qxF -e "$GNOME_ALL_LINE" -e "$GNOME_ALL_FADING_LINE" "$OUT" || { cat "$OUT" >&2; fail "no line: $GNOME_ALL_LINE"; }
    [ "$(gsettings get org.gnome.settings-daemon.plugins.color night-light-enabled)" = true ] ||
        fail "--all changed Night Light's setting"
    for wait in 0 5; do
        sleep "$wait"
        run_captured "$reset" --check
        expect_status "$neutral"
        expect_stdout_line "$GNOME_RESUME_LINE"
    done
    eval "$GNOME_RESUME"
    wait_for "Night Light back at 3500 K" gnome_temperature_is 3500
    echo "ok: --all switched GNOME's Night Light off until tomorrow, and its resume brought it back"
}

# Switches GNOME's Night Light on all day at $1 K, as a person does in
# Settings, and waits for its fade to reach it; gsd-color must be running.
gnome_night_light_on() {
    local schema=org.gnome.settings-daemon.plugins.color
    gsettings set $schema night-light-schedule-automatic false
    gsettings set $schema night-light-schedule-from 0.0
    gsettings set $schema night-light-schedule-to 23.99
    gsettings set $schema night-light-temperature "$1"
    gsettings set $schema night-light-enabled true
    wait_for "Night Light at $1 K" gnome_temperature_is "$1"
}
gnome_temperature_is() {
    bus_property "${GNOME_COLOR[@]}" Temperature | grep -q "uint32 $1>"
}

# Waits for KDE's night light on KWin's session bus, and leaves in
# KDE_NIGHT_LIGHT its object as bus_property takes it, in KDE_LIGHT its
# name and in KDE_UNDO its undo, in the words of KWin's release: Plasma 6's
# interface where KWin offers it, else Plasma 5's.
wait_for_kde_night_light() {
    wait_for KWin kde_night_light_found
}
kde_night_light_found() {
    if bus_property org.kde.KWin /org/kde/KWin/NightLight org.kde.KWin.NightLight running; then
        KDE_NIGHT_LIGHT=(org.kde.KWin /org/kde/KWin/NightLight org.kde.KWin.NightLight)
        KDE_LIGHT='Night Light (KDE)' KDE_UNDO='switch it off in System Settings > Colors & Themes > Night Light'
    elif bus_property org.kde.KWin /ColorCorrect org.kde.kwin.ColorCorrect running; then
        KDE_NIGHT_LIGHT=(org.kde.KWin /ColorCorrect org.kde.kwin.ColorCorrect)
        KDE_LIGHT='Night Color (KDE)' KDE_UNDO='switch it off in System Settings > Display and Monitor > Night Color'
    else
        return 1
    fi
}

# Switches KDE's night light as System Settings does (kwinrc, then the
# signal that it changed) and waits for KWin to take it: on all day at $1 K;
# "off"; or "day", on a schedule whose night is hours away, so that KWin
# runs at 6500 K.
kde_night_light() {
    mkdir -p "$HOME/.config"
    case $1 in
        off) printf '[NightColor]\nActive=false\n' ;;
        day)
            local now morning evening
            now=$(( 10#$(date +%H) * 60 + 10#$(date +%M) ))
            morning=$(( now < 120 ? 0 : now - 120 )) evening=$(( now + 180 > 1439 ? 1439 : now + 180 ))
            printf '[NightColor]\nActive=true\nMode=Times\nMorningBeginFixed=%02d%02d\nEveningBeginFixed=%02d%02d\nTransitionTime=1\nNightTemperature=3500\n' \
                $(( morning / 60 )) $(( morning % 60 )) $(( evening / 60 )) $(( evening % 60 )) ;;
        *) printf '[NightColor]\nActive=true\nMode=Constant\nNightTemperature=%s\n' "$1" ;;
    esac > "$HOME/.config/kwinrc"
    gdbus emit --session --object-path /kwinrc --signal org.kde.kconfig.notify.ConfigChanged \
        "{'NightColor': [b'Active', b'Mode', b'NightTemperature', b'MorningBeginFixed', b'EveningBeginFixed', b'TransitionTime']}" >/dev/null
    case $1 in
        off) wait_for "KDE's night light off" kde_night_light_is running '<false>' ;;
        # Plasma 5 does not tell whether it is day: its mode (2, by times)
        # and temperature must do.
        day) wait_for "KDE's night light on a schedule" kde_night_light_is mode 'uint32 2>'
             wait_for "KDE's night light at 6500 K" kde_night_light_is currentTemperature 'uint32 6500>' ;;
        *) wait_for "KDE's night light at $1 K" kde_night_light_is currentTemperature "uint32 $1>" ;;
    esac
}
kde_night_light_is() {
    bus_property "${KDE_NIGHT_LIGHT[@]}" "$1" | grep -qF "$2"
}

# gamma-reset --all ($1) where KDE's night light is on: status 0, its
# line; KWin's own `inhibited` true; a check right after and 5 s later
# neutral (status $2), naming it suspended; the printed command resumes it.
expect_kde_suspended_by_all() {
    local reset=$1 neutral=$2
    run_captured "$reset" --all
    expect_status 0
    # Where the compositor owns gamma, --all does not wait for the fade.
    local line="$KDE_LIGHT: suspended until its shortcut is pressed again (its setting stays on)"
    grep -qxF -e "$line; to resume it, run: $KDE_RESUME" -e "$line, fading back to neutral; to resume it, run: $KDE_RESUME" \
        "$OUT" || { cat "$OUT" >&2; fail "no line: $line"; }
    kde_night_light_is inhibited '<true>' || fail "KWin's night light not inhibited after --all"
    for wait in 0 5; do
        sleep "$wait"
        run_captured "$reset" --check
        expect_status "$neutral"
        expect_stdout_line "$KDE_LIGHT: suspended: to resume it, run: $KDE_RESUME"
    done
    eval "$KDE_RESUME"
    wait_for "KDE's night light resumed" kde_night_light_is inhibited '<false>'
    echo "ok: --all suspended KDE's night light through its shortcut, and its resume brought it back"
}

# Starts the global-shortcut service, through which --all presses KWin's
# shortcut: Plasma 6's kglobalacceld, or Plasma 5's kglobalaccel5, which
# kwin_x11 needs running; kwin_wayland holds its own.
start_global_shortcuts() {
    local daemon
    for daemon in /usr/lib/*/libexec/kglobalacceld /usr/bin/kglobalaccel5; do
        [ -x "$daemon" ] || continue
        "$daemon" </dev/null >"$WORK/kglobalaccel.log" 2>&1 &
        SERVER_PIDS+=($!)
        wait_for "the global-shortcut service" bus_has org.kde.kglobalaccel
        return
    done
    fail "no global-shortcut service"
}

# Suspends KDE's night light as a program does, through $1, the
# hold-inhibit helper, which holds inhibit()'s cookie until it is killed;
# its process id is left in INHIBITOR.
kde_night_light_inhibit() {
    "$1" "${KDE_NIGHT_LIGHT[1]}" "${KDE_NIGHT_LIGHT[2]}" </dev/null >"$WORK/inhibit.cookie" 2>"$WORK/inhibit.log" &
    INHIBITOR=$!
    SERVER_PIDS+=("$INHIBITOR")
    wait_for "KDE's night light suspended" kde_night_light_is inhibited '<true>'
}

# Whether a check's words hold the text $2, whatever its status; $1 is the
# program.
check_says() {
    "$1" --check > "$WORK/check" || true
    grep -qF -- "$2" "$WORK/check"
}

# The check on the Xorg dummy once a desktop's night light ($2, "Night
# Light (GNOME)") has set DUMMY0 warm at 3500 K: status 1, DUMMY0's line
# naming it with its undo ($3), and the document's layer of it. $1 is the
# program.
expect_dummy0_set_by_desktop() {
    local reset=$1 light=$2 undo=$3 line
    wait_for "$light's ramp on DUMMY0" check_says "$reset" "$light is on (3500 K)"
    run_captured "$reset" --check
    expect_status 1
    line=$(head -n 1 "$OUT")
    [[ $line == "DUMMY0 (CRTC 0x3e): 256 entries, not the identity: a warm tint of about 3500 K, as night-light tools set, "*"; $light is on (3500 K) and sets this ramp: $undo" ]] ||
        { cat "$OUT" >&2; fail "DUMMY0's line does not name $light"; }
    run_captured "$reset" --check --json
    expect_json 'd["status"] == 1 and brief("'"$light"'") == {"state": "on", "detail": "3500 K", "undo": "'"$undo"'"}'
}

# A program for a compositor to start once its Xwayland is up, which
# reports the X display and authority it was given into the folder $1
# (WORK where none is given); its path is left in X11_REPORTER.
# wait_for_x11_report then leaves them in XWAYLAND_DISPLAY and
# XWAYLAND_AUTHORITY.
make_x11_reporter() {
    X11_REPORT="${1:-$WORK}/x11"
    X11_REPORTER="${1:-$WORK}/report-x11"
    printf '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" > "%s.new" && mv "%s.new" "%s"\n' \
        "$X11_REPORT" "$X11_REPORT" "$X11_REPORT" > "$X11_REPORTER"
    chmod 0755 "$X11_REPORTER"
}
wait_for_x11_report() {
    wait_for "the compositor's Xwayland" test -s "$X11_REPORT"
    read -r XWAYLAND_DISPLAY XWAYLAND_AUTHORITY < "$X11_REPORT" || true
}

# The compositor's Xwayland, on the display $1, which the command (the
# words after $4) is pointed at: a reset there would change only
# Xwayland's own ramp, which nobody sees. It says so, as where there is no
# X display, with what the check says of the desktop ($2, "; Night Light
# (GNOME): on (3500 K): ..."), status 1. The check then ends with status
# $3 and says $4 (printf format) of the desktop, and where nothing colours
# the screen (status 2) that the compositor owns gamma.
expect_xwayland_refused() {
    local display=$1 desktop=$2 status=$3 lines=$4
    shift 4
    run_captured "$@"
    expect_status 1
    expect_stdout "$PROGRESS"
    expect_error_line "could not set the gamma ramp: the X display \"$display\" is Xwayland, where the Wayland compositor owns gamma: use its night-light or colour settings$desktop"
    run_captured "$@" --check
    expect_status "$status"
    expect_stdout "$lines"
    if [ "$status" -eq 2 ]; then
        expect_error_line "could not read the gamma ramps: the X display \"$display\" is Xwayland"
    else
        expect_no_stderr
    fi
}

# Runs the command until it succeeds, for up to ten seconds; $1 names what
# is waited for.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$what did not come"
}

# Turns a second CRTC of the dummy server on, beside the first.
# The full query afterwards makes the server probe, so that clients that
# read only the current resources (Wine) see the second monitor too.
add_second_monitor() {
    xrandr --addmode DUMMY1 1280x960
    xrandr --output DUMMY1 --mode 1280x960 --right-of DUMMY0
    [ "$(xrandr --listactivemonitors | head -n 1)" = "Monitors: 2" ] || fail "no second monitor"
    xrandr >/dev/null
}

# A Wine prefix of the test's own. Its wineserver is made to stay until the
# end, and it and the prefix's background processes are started with their
# chatter sent to a log, so that later runs' standard error holds only what
# the program writes.
# Wine reads the X server's monitor layout when the prefix boots.
start_wine_prefix() {
    local name=${1:-wine}
    # Wine reads arguments, the environment and file names in the locale's
    # character set, and the tests hand it UTF-8: without a UTF-8 locale
    # (a bare root, cron) it would read them as single bytes.
    case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
        *UTF-8* | *utf8* | *utf-8*) ;;
        *) export LANG=C.UTF-8; unset LC_ALL LC_CTYPE ;;
    esac
    # No Mono or Gecko: their installers would ask on screen.
    export WINEPREFIX="$WORK/$name" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    WINE_PREFIXES+=("$WINEPREFIX")
    mkdir -p "$WINEPREFIX"
    { wineserver -p && wineboot -i; } >"$WORK/$name.log" 2>&1 ||
        { cat "$WORK/$name.log" >&2; fail "could not start Wine"; }
}

stop_wine_prefix() {
    wineserver -k 2>/dev/null || true
}

# Makes the Debian package of build tree $1 (version $2) with cpack; its
# path is left in DEB.
make_deb() {
    DEB="$1/gamma-reset_${2}_$(dpkg --print-architecture).deb"
    rm -f "$DEB"
    (cd "$1" && cpack -G DEB >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
    [ -f "$DEB" ] || fail "cpack made no $DEB"
}

# The check's JSON document in $OUT, held to what scripts rely on: ASCII,
# and valid against the document's schema (doc/gamma-reset.schema.json,
# by python3-jsonschema); then the Python expression $1 must hold of it
# (as `d`), where layer(NAME) is the layer of that name (None where there
# is none) and brief(NAME) its state, detail and undo alone.
expect_json() {
    /usr/bin/python3 - "$OUT" "$1" "$E2E_DIR/../../doc/gamma-reset.schema.json" <<'PYTHON' || fail "the JSON document: $1"
import json, sys
import jsonschema
raw = open(sys.argv[1], "rb").read()
raw.decode("ascii")
d = json.loads(raw)
schema = json.load(open(sys.argv[3]))
jsonschema.Draft202012Validator.check_schema(schema)
jsonschema.Draft202012Validator(schema).validate(d)
def layer(name):
    return next((one for one in d["layers"] if one["name"] == name), None)
def brief(name):
    one = layer(name)
    return one and {key: one[key] for key in ("state", "detail", "undo")}
assert eval(sys.argv[2]), json.dumps(d, indent=1)
PYTHON
}

# Runs a command; leaves its status in STATUS and its output in OUT and ERR.
OUT="$WORK/stdout"
ERR="$WORK/stderr"
run_captured() {
    STATUS=0
    "$@" </dev/null >"$OUT" 2>"$ERR" || STATUS=$?
}

expect_status() {
    [ "$STATUS" -eq "$1" ] || { cat "$ERR" >&2; fail "status $STATUS, expected $1"; }
}

# Standard output must be exactly these bytes (printf format).
expect_stdout() {
    # shellcheck disable=SC2059
    printf "$1" > "$WORK/expected"
    cmp -s "$OUT" "$WORK/expected" || {
        echo "got:" >&2; od -c "$OUT" >&2
        fail "standard output differs"
    }
}

expect_no_stderr() {
    [ ! -s "$ERR" ] || { cat "$ERR" >&2; fail "standard error is not empty"; }
}

# Runs the command (a check), which must end with status $1 and write
# exactly $2 (printf format) on standard output, nothing on standard error.
expect_run_says() {
    local status=$1 lines=$2
    shift 2
    run_captured "$@"
    expect_status "$status"
    expect_stdout "$lines"
    expect_no_stderr
}

# Standard error must be one line that contains $1.
expect_error_line() {
    [ "$(wc -l < "$ERR")" -eq 1 ] || { cat "$ERR" >&2; fail "expected one line on standard error"; }
    grep -qF -- "$1" "$ERR" || { cat "$ERR" >&2; fail "standard error lacks: $1"; }
}

PROGRESS='Attempting to reset gamma ramp\nCalculating...\nSetting...\n'
PROGRESS_CRLF='Attempting to reset gamma ramp\r\nCalculating...\r\nSetting...\r\n'
