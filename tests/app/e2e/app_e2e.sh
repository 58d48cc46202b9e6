#!/usr/bin/env bash
# End-to-end test of the program: the test build's ovra-vantry runs in a
# temporary program folder on a private Xvfb screen with openbox, driven by
# xdotool through XTest (real pointer and key events, never --window), and is
# read through its log, its settings file, screen dumps and the test build's
# state dump ("user/state_dump.json", written on SIGUSR1).
#
#   app_e2e.sh BUILD_FOLDER XWD_TOOL [ARTEFACT_FOLDER]
#
# Steps:
#   1. start-up: "# app ready +", the log's header and marks in order, one
#      window "Ovra Vantry 6.072", maximised ("full window on start" is on
#      by default: wider than 1280 and taller than 720, its default size);
#   2. a second start exits by itself with status 1 and the message (on
#      standard error and in the dialog), leaving the first log unchanged;
#   3. a left drag over the viewport draws: the snapshots along the drag
#      differ and none is blank; the dump shows vertices and one more undo
#      step (the modal welcome screen is closed first);
#   4. Caps Lock on, '[' twice: the brush radius x 0.64; Shift_L and
#      Control_R held leave no 'p' or 's' held;
#   5. Alt+F4: status 0, no "terminate called", no sanitizer report, the
#      settings file's line 1 "U 0";
#   6. a second run with the settings' second "I" line set to 4 keeps it 4.
# Every wait polls with a limit; no step waits a fixed time for a result.
set -uo pipefail

build="$(cd "$1" && pwd)"
xwd_tool="$2"
artefacts="${3:-$build/e2e-artefacts}"
mkdir -p "$artefacts"
rm -f "$artefacts"/*.png

work="$(mktemp -d)"
prog="$work/prog"
fb="$work/fb"
fakes="$work/bin"
mkdir -p "$prog" "$fb" "$fakes"
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
die() {
    echo "FAIL: $*"
    [ -f "$prog/user/log_file.txt" ] && { echo "---- log"; cat "$prog/user/log_file.txt"; }
    for f in "$work"/run*.err; do [ -s "$f" ] && { echo "---- $f"; tail -50 "$f"; }; done
    exit 1
}
# poll LIMIT_SECONDS COMMAND...: true as soon as the command succeeds.
poll() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while [ $SECONDS -lt $end ]; do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}

# ---- the program folder: only the program and its read-only folders -------------------
cp "$build/ovra-vantry" "$prog/" || die "no test build of ovra-vantry in $build"
for folder in data matcaps brushes; do
    cp -r "$build/$folder" "$prog/" || die "no $folder folder in $build"
done

# ---- fake dialogs and opener, first on PATH ---------------------------------------------
cat >"$fakes/zenity" <<EOF
#!/bin/sh
# Records the dialog; a message box is closed with OK, a chooser is cancelled.
printf '%s\n' "\$*" >>"$work/zenity.log"
case "\$*" in *--info*|*--error*|*--warning*) exit 0 ;; esac
exit 1
EOF
cat >"$fakes/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/xdg-open.log"
exit 0
EOF
chmod +x "$fakes/zenity" "$fakes/xdg-open"
export PATH="$fakes:$PATH"

# ---- the X server and the window manager -------------------------------------------------
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
: "${ASAN_OPTIONS:=detect_leaks=1:abort_on_error=0}"
: "${UBSAN_OPTIONS:=print_stacktrace=1:halt_on_error=1}"
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "$0")/../../.." && pwd)/tools/lsan-suppressions.txt:print_suppressions=0}"
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

Xvfb -displayfd 3 -screen 0 1920x1080x24 -fbdir "$fb" -nolisten tcp -noreset +extension GLX \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
poll 30 test -s "$work/displayfd" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/displayfd" | tr -d '[:space:]')"
screen="$fb/Xvfb_screen0"
poll 10 test -s "$screen" || die "Xvfb keeps no screen dump in $fb"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

# ---- helpers over the running program ------------------------------------------------------
log="$prog/user/log_file.txt"
settings="$prog/user/settings_6_072.txt"
dump="$prog/user/state_dump.json"

start_program() {  # start_program RUN_NAME
    (cd "$work" && exec "$prog/ovra-vantry" >"$work/$1.out" 2>"$work/$1.err") &
    app_pid=$!
}
ready() { grep -q '^# app ready +' "$log" 2>/dev/null; }
window_ids() { xdotool search --name '^Ovra Vantry 6\.072$' 2>/dev/null; }
window_geometry() {  # sets win_x win_y win_w win_h of the one window
    local id
    id="$(window_ids | head -n1)"
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/win_\1=/p')"
    win_x=$win_X win_y=$win_Y win_w=$win_WIDTH win_h=$win_HEIGHT
}
# dump_state: asks the program for its state and waits for the new file.
dump_state() {
    rm -f "$dump"
    kill -USR1 "$app_pid" || return 1
    # The main tick writes it; a loaded machine (the whole test suite at
    # once, a software renderer) can hold the tick back for a while.
    poll 60 test -s "$dump"
}
json_number() { sed -n "s/^ *\"$1\": \\(-\\?[0-9.e+-]*\\).*/\\1/p" "$dump" | head -n1; }
json_list() { sed -n "s/^ *\"$1\": \\[\\(.*\\)\\].*/\\1/p" "$dump" | head -n1; }
total_vertices() { sed -n 's/.*"vertices": \([0-9]*\).*/\1/p' "$dump" | awk '{s += $1} END {print s + 0}'; }
# wait_exit PID LIMIT: sets exit_status, false when the process did not end.
wait_exit() {
    local pid=$1 limit=$2
    poll "$limit" sh -c "! kill -0 $pid 2>/dev/null" || return 1
    wait "$pid"
    exit_status=$?
}
# A window showing panels beside the viewport background is far from one
# colour; a flat fill with only the pointer's sprite (Xvfb draws it into the
# dump) is one colour to 99.9 %. A snapshot whose most common colour covers
# this share (per mille) or more counts as blank.
k_blank_share=990
blank_snapshot() {  # blank_snapshot NAME: true when the snapshot is blank
    local share
    share="$("$xwd_tool" dominant "$work/$1.xwd" "$win_x" "$win_y" "$win_w" "$win_h")"
    [ "${share:-1000}" -ge $k_blank_share ]
}
snapshot() {  # snapshot NAME: copies the screen dump and keeps a PNG of it
    cp "$screen" "$work/$1.xwd"
    "$xwd_tool" png "$work/$1.xwd" "$artefacts/$1.png" >/dev/null 2>&1
}
close_program() {  # Alt+F4 to the focused window, then the exit checks of step 5
    local run=$1
    window_geometry || return 1
    xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 2))
    xdotool key alt+F4
    wait_exit "$app_pid" 60 || { fail "$run: the program did not end after Alt+F4"; return 1; }
    app_pid=""
    [ "$exit_status" -eq 0 ] || fail "$run: exit status $exit_status after Alt+F4"
    if grep -q 'terminate called' "$work/$run.err" "$work/$run.out"; then fail "$run: terminate called at exit"; fi
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|ThreadSanitizer' "$work/$run.err"; then
        fail "$run: sanitizer report at exit"
        grep -A30 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/$run.err" | head -60
    fi
    return 0
}

# ---- 1. start-up ------------------------------------------------------------------------------
start_program run1
poll 120 ready || die "no \"# app ready +\" in the log within 120 s"
head -c 18 "$log" | grep -q '^\[ Ovra log file | ' || fail "the log does not start with \"[ Ovra log file | \""
grep -q '^Program version: Ovra Vantry 6.072' "$log" || fail "no \"Program version\" line"
grep -q '^Program path: ' "$log" || fail "no \"Program path\" line"
previous=0
for mark in "settings load" "init" "window created" "glew init" "callbacks init" "timers init" \
    "textures load" "color swatches load" "ui init" "app ready"; do
    line="$(grep -n "^# $mark +\$" "$log" | head -n1 | cut -d: -f1)"
    if [ -z "$line" ]; then
        fail "no mark \"# $mark +\" in the log"
    elif [ "$line" -le "$previous" ]; then
        fail "the mark \"# $mark +\" is out of order"
    else
        previous=$line
    fi
done
poll 20 window_geometry || die "no window \"Ovra Vantry 6.072\""
[ "$(window_ids | wc -l)" -eq 1 ] || fail "$(window_ids | wc -l) windows named \"Ovra Vantry 6.072\""
maximised() { window_geometry && [ "$win_w" -gt 1280 ] && [ "$win_h" -gt 720 ]; }
poll 20 maximised || fail "the window is ${win_w}x${win_h}, not maximised on the 1920x1080 screen"
# The first frames after the window is maximised may still be black.
shows_something() { snapshot started && ! blank_snapshot started; }
poll 20 shows_something || fail "the running window is blank"

# ---- 2. a second start ------------------------------------------------------------------------
cp "$log" "$work/log_before_second.txt"
start=$SECONDS
"$prog/ovra-vantry" >"$work/second.out" 2>"$work/second.err" &
second_pid=$!
# A second start that stays up is caught within the same 20 s as the other
# waits here: under a full test run (software GL and the kill tests on every
# core) its start-up once took longer than 5 s.
if wait_exit "$second_pid" 20; then
    [ "$exit_status" -eq 1 ] || fail "the second start ended with status $exit_status, not 1"
else
    kill "$second_pid" 2>/dev/null
    fail "the second start did not end within 20 s ($((SECONDS - start)) s)"
fi
grep -q 'Ovra Vantry is already running' "$work/second.err" || fail "the second start wrote no message on stderr"
grep -q 'Ovra Vantry is already running' "$work/zenity.log" 2>/dev/null || fail "the second start showed no dialog"
cmp -s "$log" "$work/log_before_second.txt" || fail "the second start changed the first instance's log"

# ---- 3. a left drag over the viewport -----------------------------------------------------------
# The modal welcome screen covers the window at start: its first start button
# ("basic brushes", the first of seven equal cells across the middle of its
# three rows) closes it.
xdotool mousemove $((win_x + win_w / 14)) $((win_y + win_h / 2))
xdotool click 1
dump_state || die "no state dump"
xdotool mousemove $((win_x + win_w / 2)) $((win_y + win_h / 2))
drawing_allowed() {
    dump_state || return 1
    [ "$(json_number draw_blocked_by)" = "0" ]
}
poll 60 drawing_allowed || fail "a press over the viewport may not draw (test $(json_number draw_blocked_by) of can_draw_now; panels under the pointer: $(json_list panels_under_pointer))"
undo_before="$(json_number undo_count)"
vertices_before="$(total_vertices)"
cx=$((win_x + win_w / 2))
cy=$((win_y + win_h / 2))
xdotool mousemove $((cx - 150)) $((cy - 40))
xdotool mousedown 1
for i in $(seq 1 20); do
    xdotool mousemove $((cx - 150 + i * 15)) $((cy - 40 + (i % 5) * 8))
    sleep 0.03
    snapshot "drag_$(printf %02d "$i")"
done
xdotool mouseup 1
blank=0
for i in $(seq 1 20); do
    if blank_snapshot "drag_$(printf %02d "$i")"; then blank=$((blank + 1)); fi
done
[ $blank -eq 0 ] || fail "$blank snapshots of the drag are blank"
changed="$("$xwd_tool" differ "$work/drag_01.xwd" "$work/drag_20.xwd" "$win_x" "$win_y" "$win_w" "$win_h")"
# More than the pointer's sprite at two places (about 2 x 12 x 19 pixels).
[ "${changed:-0}" -gt 2000 ] || fail "the snapshots do not change along the drag (${changed:-0} pixels)"
undo_after="$undo_before"
stroke_done() {
    dump_state || return 1
    undo_after="$(json_number undo_count)"
    [ "$undo_after" = "$((undo_before + 1))" ]
}
poll 60 stroke_done || fail "the drag gave $undo_after undo steps, not $((undo_before + 1))"
[ "$(total_vertices)" -gt "$vertices_before" ] || fail "the drag added no vertices ($(total_vertices))"

# ---- 4. Caps Lock and the bracket keys; held modifiers -------------------------------------------
dump_state || die "no state dump"
radius_before="$(json_number brush_radius)"
xdotool key Caps_Lock
xdotool key bracketleft
xdotool key bracketleft
xdotool key Caps_Lock
expected="$(awk -v r="$radius_before" 'BEGIN { printf "%.6g", r * 0.64 }')"
radius_is_expected() {
    dump_state || return 1
    awk -v a="$(json_number brush_radius)" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-3 * b) }'
}
poll 60 radius_is_expected || fail "the radius is $(json_number brush_radius) after Caps Lock and '[' twice, not $expected"
xdotool keydown Shift_L
xdotool keydown Control_R
modifiers_held() {
    dump_state || return 1
    [ -n "$(json_list special_keys_held)" ]
}
poll 60 modifiers_held || fail "Shift_L and Control_R show in no key table"
for code in 112 115; do
    if json_list keys_held | tr ',' '\n' | tr -d ' ' | grep -qx "$code"; then
        fail "holding Shift_L and Control_R holds the character $code"
    fi
done
xdotool keyup Control_R
xdotool keyup Shift_L

# ---- 5. Alt+F4 ------------------------------------------------------------------------------------
close_program run1
[ "$(head -n1 "$settings" 2>/dev/null)" = "U 0" ] || fail "the settings file's line 1 is \"$(head -n1 "$settings" 2>/dev/null)\", not \"U 0\""

# ---- 6. a value set in the file survives a run ------------------------------------------------------
if [ "$(grep -c '^I ' "$settings" 2>/dev/null)" -ge 2 ]; then
    awk 'BEGIN { n = 0 } /^I / { n++; if (n == 2) { print "I 4"; next } } { print }' "$settings" >"$work/settings.txt"
    cp "$work/settings.txt" "$settings"
    rm -f "$log"
    start_program run2
    poll 120 ready || die "the second run did not get ready"
    close_program run2
    second_i="$(grep '^I ' "$settings" | sed -n 2p)"
    [ "$second_i" = "I 4" ] || fail "the second \"I\" line is \"$second_i\" after the run, not \"I 4\""
else
    fail "the settings file holds fewer than two \"I\" lines"
fi

if [ $failures -ne 0 ]; then
    echo "---- log"
    cat "$log"
    echo "$failures check(s) failed; snapshots in $artefacts"
    exit 1
fi
echo "end-to-end: all six steps passed; snapshots in $artefacts"
