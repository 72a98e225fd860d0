#!/usr/bin/env bash
# What a reset costs, measured side by side in one run on private X servers
# that this script starts and stops: whole runs against xrandr and against
# the least any RandR tool must do, the cost per CRTC, a check against a
# reset, the ramp's instruction count, the Windows program under Wine,
# peak memory, and what --keep costs while idle and how soon it puts back.
# Prints a table; exits 1 when a goal is missed, naming it.
# Run after scripts/install-deps.sh all has installed what is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

for preset in native windows; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --parallel "$(nproc)" >/dev/null
done
native=$root/build/native
windows=$root/build/windows

. tests/e2e/lib.sh
RUNS=${BENCH_RUNS:-1000}
WINE_RUNS=${BENCH_WINE_RUNS:-40}

# Commands run on one core of their own, so that the scheduler moving them
# about does not show up as cost; the X servers run on the others (pinned
# below, once started), as a desktop's server and client would.
BENCH_CORE=$(( $(nproc) - 1 ))
ROUNDS=10

# median_times FILE RUNS WARMUP COMMAND...: the commands timed by hyperfine
# in ROUNDS rounds, one command after another in each, so that a slow
# stretch of the machine hits all of them; leaves each command's median of
# its round medians, in seconds, one a line, in FILE. With PREPARE set (an
# array, one command for each), each run of a command follows its own,
# untimed.
PREPARE=()
median_times() {
    local file=$1 runs=$2 warmup=$3 column prepare=()
    shift 3
    for command in "${PREPARE[@]}"; do
        prepare+=(--prepare "$command")
    done
    : > "$WORK/rounds"
    for _ in $(seq "$ROUNDS"); do
        # Its warnings about outliers are kept out of the table; medians
        # are what is compared.
        taskset -c "$BENCH_CORE" hyperfine -N --style none --warmup "$warmup" "${prepare[@]}" \
            --runs $(( (runs + ROUNDS - 1) / ROUNDS )) --export-csv "$WORK/times.csv" "$@" \
            >/dev/null 2>"$WORK/hyperfine.err" || { cat "$WORK/hyperfine.err" >&2; exit 1; }
        tail -n +2 "$WORK/times.csv" | cut -d, -f4 | paste -sd' ' >> "$WORK/rounds"
    done
    : > "$file"
    for column in $(seq $#); do
        cut -d' ' -f"$column" "$WORK/rounds" | sort -g | sed -n "$(( (ROUNDS + 1) / 2 ))p" >> "$file"
    done
}
nth() { sed -n "$2p" "$1"; }
calc() { awk "BEGIN { printf \"%.${2:-3}f\", $1 }"; }
ms() { calc "$1 * 1000" 3; }

start_xvfb
xvfb_display=$DISPLAY
start_xorg_dummy
add_second_monitor
dummy_display=$DISPLAY
if [ "$BENCH_CORE" -gt 0 ]; then
    for pid in "${SERVER_PIDS[@]}"; do
        taskset -apc "0-$(( BENCH_CORE - 1 ))" "$pid" >/dev/null
    done
fi

# 1. Whole runs on the two-monitor dummy server.
DISPLAY=$dummy_display median_times "$WORK/dummy" "$RUNS" 20 \
    "$native/gamma-reset" \
    "xrandr --output DUMMY0 --gamma 1:1:1 --output DUMMY1 --gamma 1:1:1" \
    "$native/bench/floor" \
    "$native/bench/floor 100" \
    "$native/gamma-reset --check" \
    "$native/bench/floor sets 100" \
    "$native/bench/floor sets-read 100"
ours_d=$(nth "$WORK/dummy" 1) xrandr_t=$(nth "$WORK/dummy" 2)
floor_d=$(nth "$WORK/dummy" 3) floor_100=$(nth "$WORK/dummy" 4)
check_d=$(nth "$WORK/dummy" 5)
floor_sets=$(nth "$WORK/dummy" 6) floor_sets_read=$(nth "$WORK/dummy" 7)

# 1b. A reset over a tinted screen (both monitors skewed before each run),
#     which after it took looks for what tinted it, against one over a
#     neutral screen after a read of the same ramps.
PREPARE=("$native/tools/crtc-gamma skew" "$native/tools/crtc-gamma show")
DISPLAY=$dummy_display median_times "$WORK/tinted" "$RUNS" 20 "$native/gamma-reset" "$native/gamma-reset"
PREPARE=()
tinted=$(nth "$WORK/tinted" 1) untinted=$(nth "$WORK/tinted" 2)

# 2. The same on Xvfb's single CRTC, for the cost of the other 15.
DISPLAY=$xvfb_display median_times "$WORK/xvfb" "$RUNS" 20 "$native/gamma-reset" "$native/bench/floor"
ours_x=$(nth "$WORK/xvfb" 1) floor_x=$(nth "$WORK/xvfb" 2)
round_trip=$(calc "($floor_100 - $floor_d) / 100" 9)
per_crtc=$(calc "(($ours_d - $floor_d) - ($ours_x - $floor_x)) / 15" 9)

# 3. Instructions of one ramp build: a count, not a clock.
valgrind --tool=callgrind --toggle-collect='build_linear_ramp*' \
    --callgrind-out-file="$WORK/callgrind.out" "$native/bench/ramp-once" 2>/dev/null
ramp_instructions=$(sed -n 's/^summary: //p' "$WORK/callgrind.out")

# 4. The Windows program under Wine against an exe that only reaches the
#    screen's device context.
export DISPLAY=$dummy_display
start_wine_prefix
# The check reads the registry and loads advapi32.dll, which a reset
# never does: its cost is told, with no goal.
median_times "$WORK/wine.times" "$WINE_RUNS" 3 "wine $windows/gamma-reset.exe" "wine $windows/bench/floor-windows.exe" \
    "wine $windows/gamma-reset.exe --check"
wine_ours=$(nth "$WORK/wine.times" 1) wine_floor=$(nth "$WORK/wine.times" 2) wine_check=$(nth "$WORK/wine.times" 3)
# After the first run every display holds the identity, so each run above
# sends the ramp a step off first: one set more for each of its three
# contexts (the screen's and the two displays'), far less than the noise
# of whole runs, so it is timed as sets, in one process.
set_cost=$(wine "$windows/tests/gamma-probe.exe" set-cost | tr -d '\r')
exe_size=$(stat -c %s "$windows/gamma-reset.exe")

# 5. Peak resident memory.
peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'; }
rss_ours=$(peak_kib "$native/gamma-reset") rss_floor=$(peak_kib "$native/bench/floor")

# 6. --keep on the dummy: its CPU time while nothing happens, over
#    KEEP_SECONDS (a minute), and its resident memory then; how long a tint
#    that another program loads stays (the longest of ten, each at its own
#    point of the second between read-backs); how soon a monitor switched
#    on with a tint in one xrandr call is put back (the median of five,
#    from before the call).
KEEP_SECONDS=${BENCH_KEEP_SECONDS:-60}
export DISPLAY=$dummy_display
taskset -c "$BENCH_CORE" "$native/gamma-reset" --keep </dev/null >"$WORK/keep.log" 2>&1 &
keep_pid=$!
wait_for "--keep's start" grep -q '^gamma-reset: keeping ' "$WORK/keep.log"
# Its time on a CPU, in milliseconds, as the scheduler counts it.
cpu_ms() { sed -n 's/^se.sum_exec_runtime *: *//p' "/proc/$keep_pid/sched"; }
ms_before=$(cpu_ms)
sleep "$KEEP_SECONDS"
keep_idle=$(calc "($(cpu_ms) - $ms_before) / 1000 / $KEEP_SECONDS * 100" 3)
keep_rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$keep_pid/status")
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# until_neutral: the milliseconds from $1 until a check finds every
# monitor neutral (5000 at most: then it never came).
until_neutral() {
    while ! "$native/gamma-reset" --check >/dev/null 2>&1 && [ $(( $(now_ms) - $1 )) -lt 5000 ]; do
        sleep 0.005
    done
    echo $(( $(now_ms) - $1 ))
}
tint_stays=0
# Two tints in turn: one tint again and again within a minute is a fight,
# which --keep names and leaves.
for offset in 0 100 200 300 400 500 600 700 800 900; do
    sleep "0.$(printf %03d "$offset")"
    started=$(now_ms)
    "$native/tools/crtc-gamma" "$( [ $(( offset / 100 % 2 )) -eq 0 ] && echo skew || echo scurve )" >/dev/null
    took=$(until_neutral "$started")
    [ "$took" -gt "$tint_stays" ] && tint_stays=$took
done
: > "$WORK/event.times"
for _ in 1 2 3 4 5; do
    xrandr --output DUMMY1 --off
    sleep 1.5
    started=$(now_ms)
    xrandr --output DUMMY1 --mode 1280x960 --right-of DUMMY0 --gamma 0.6:0.6:0.6
    until_neutral "$started" >> "$WORK/event.times"
    sleep 1.5
done
event_put_back=$(sort -n "$WORK/event.times" | sed -n 3p)
kill "$keep_pid"
wait "$keep_pid" || true

vs_xrandr=$(calc "$ours_d / $xrandr_t")
vs_floor=$(calc "$ours_d / $floor_d")
crtc_in_rt=$(calc "$per_crtc / $round_trip")
vs_wine=$(calc "$wine_ours / $wine_floor")
check_vs_reset=$(calc "$check_d / $ours_d")

missed=()
# goal VARIABLE NAME CONDITION: sets VARIABLE to "met" or "MISSED".
goal() {
    if awk "BEGIN { exit !($3) }"; then
        printf -v "$1" met
    else
        printf -v "$1" MISSED
        missed+=("$2")
    fi
}
goal g1 "ours/xrandr <= 0.4" "$vs_xrandr <= 0.4"
# The reset reads back every ramp it sends, which costs about what sending
# does.
goal g2 "ours/floor <= 1.3" "$vs_floor <= 1.3"
goal g3 "per CRTC < 0.75 round trip" "$crtc_in_rt < 0.75"
goal g4 "ramp <= 1000 instructions" "$ramp_instructions <= 1000"
goal g5 "Wine ours/floor <= 1.1" "$vs_wine <= 1.1"
# One round trip fewer than a reset; it reads the 16 ramps, which a reset
# sends and reads back, and asks the 16 outputs' names, which a reset does
# not.
goal g6 "check/reset <= 1.15" "$check_vs_reset <= 1.15"
tinted_vs_neutral=$(calc "$tinted / $untinted")
# Over a tinted screen the reset looks for the programs (and, with a
# session bus, the desktop's night light) that set it again.
goal g7 "tinted/neutral reset <= 2" "$tinted_vs_neutral <= 2"
# --keep: idle, its read-back once a second costs three round trips.
goal g8 "--keep idle <= 0.1 % of a core" "$keep_idle <= 0.1"
goal g9 "--keep resident <= 4 MiB" "$keep_rss <= 4096"
goal g10 "a tint kept <= 1.2 s" "$tint_stays <= 1200"
goal g11 "an event put back <= 100 ms" "$event_put_back <= 100"

cat <<TABLE
gamma-reset benchmark, $(nproc) cores; $RUNS runs of each native command and $WINE_RUNS under Wine, in $ROUNDS rounds (median of round medians)

| what | measured | goal | |
|---|---|---|---|
| gamma-reset, dummy Xorg, 2 monitors (16 CRTCs) | $(ms "$ours_d") ms | | |
| xrandr --gamma 1:1:1 on both monitors | $(ms "$xrandr_t") ms | | |
| floor (connect, setup, one RandR request) | $(ms "$floor_d") ms | | |
| ours / xrandr | $vs_xrandr | <= 0.4 | $g1 |
| ours / floor | $vs_floor | <= 1.3 | $g2 |
| reading back 16 ramps behind their sets (floor sets-read - floor sets, per set of 16) | $(calc "($floor_sets_read - $floor_sets) / 100 * 1000000" 1) us | | |
| gamma-reset over a tinted screen, dummy Xorg | $(ms "$tinted") ms | | |
| gamma-reset over a neutral screen, the same way | $(ms "$untinted") ms | | |
| tinted / neutral | $tinted_vs_neutral | <= 2 | $g7 |
| gamma-reset, Xvfb (1 CRTC) | $(ms "$ours_x") ms | | |
| floor, Xvfb | $(ms "$floor_x") ms | | |
| one X round trip (floor with 100 more, per trip) | $(calc "$round_trip * 1000000" 1) us | | |
| extra cost per CRTC | $(calc "$per_crtc * 1000000" 1) us | | |
| per CRTC in round trips | $crtc_in_rt | < 0.75 | $g3 |
| gamma-reset --check, dummy Xorg (16 CRTCs) | $(ms "$check_d") ms | | |
| check / reset | $check_vs_reset | <= 1.15 | $g6 |
| build_linear_ramp, instructions (callgrind) | $ramp_instructions | <= 1000 | $g4 |
| gamma-reset.exe under Wine, dummy Xorg | $(ms "$wine_ours") ms | | |
| floor exe (GetDC, ReleaseDC) under Wine | $(ms "$wine_floor") ms | | |
| Wine: ours / floor | $vs_wine | <= 1.1 | $g5 |
| gamma-reset.exe --check under Wine (the registry read, advapi32.dll loaded) | $(ms "$wine_check") ms | | |
| Wine: check / reset | $(calc "$wine_check / $wine_ours") | | |
| the step-off ramp under Wine: one SetDeviceGammaRamp (median of 1000) x 3 contexts | $(calc "$set_cost * 3" 1) us | | |
| gamma-reset.exe size | $exe_size bytes | | |
| peak resident size, gamma-reset / floor | $rss_ours / $rss_floor KiB | | |
| gamma-reset --keep, idle: CPU time over $KEEP_SECONDS s | $keep_idle % of a core | <= 0.1 % | $g8 |
| gamma-reset --keep, resident | $keep_rss KiB | <= 4096 KiB | $g9 |
| a tint another program loads, kept at most (of ten) | $tint_stays ms | <= 1200 ms | $g10 |
| a monitor switched on with a tint, put back (median of five, from before xrandr) | $event_put_back ms | <= 100 ms | $g11 |

TABLE

if [ ${#missed[@]} -gt 0 ]; then
    printf 'Missed: %s\n' "${missed[@]}"
    exit 1
fi
echo "All goals met."
