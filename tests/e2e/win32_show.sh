#!/usr/bin/env bash
# The Windows executable end to end under Wine, on a virtual X server larger than the show's mode
# with a null sound sink: its command line (help, version, a wrong option refused before any
# window); full screen, in a window (--window) and switched between the two with Alt+Enter, what a
# person sees (the layout in the picture's colours with the dimmed checkerboard, the picture at
# 640x480 in full screen and at the largest whole multiple that fits in the middle of the desktop
# in a window, the logo and the text moving, at the pace of the display's refresh) and hears (the
# music, sample for sample as dm2render renders it, without a drop-out or a jump, across the
# switches too), that the show uses little of the processor and next to none without the focus,
# that Escape, and closing the window, end the show with exit code 0 in bounded time, and that a
# display that cannot be taken ends the show with a message and exit code 1, full screen, while a
# window needs none of it. Wine's flips do not wait for a retrace: the show paces itself.
# Usage: win32_show.sh SHOW.exe PROBE PICTURE DM2RENDER
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 SHOW.exe PROBE PICTURE DM2RENDER" >&2; exit 2; }
show_exe=$1 probe=$2 picture=$3 dm2render=$4
for f in "$show_exe" "$probe" "$picture" "$dm2render"; do
  [ -e "$f" ] || { echo "win32 e2e: $f is missing (build the presets ci and win32 first)" >&2; exit 1; }
done

# The desktop: the window's picture is 1280x960 (two times 640x480) in the middle of it.
screen_size=1600x1200
full_size=640x480 window_size=1280x960
# Time limits, in seconds unless named otherwise (those of the servers are in show_servers.sh).
first_frame_ms=30000   # from the start of the program to its first frame
switch_ms=10000        # from Alt+Enter to the first frame in the other mode
# Between the starts of two screenshots: the logo changes every 300 ms, and an interval that
# were a whole number of its periods would always find the same frame.
shot_interval_ms=430
shots=12               # screenshots after the first frame
switch_shots=4         # screenshots after each switch
# The pager types one byte a frame, and page 1 takes 149: at the refresh (60 Hz: 2.5 s) it is not
# complete 1.4 s after the first frame, and it stands complete in its pause of 300 frames (5 s) at
# 4 and 5 s.
page_part_ms=1400 page_whole_ms=4000 page_held_ms=5000
# Wine's virtual desktop reports modes of 60 Hz; frames per second may exceed it by a tenth. A
# window draws only the frames that change something: fewer, held to the same refresh.
refresh_hz=60
max_frame_rate=$(( refresh_hz * 11 / 10 ))
frames_ms=3000         # frames are counted over this span
# Shares of one core the show may use, over cpu_seconds: with the focus, it draws a frame each
# refresh; without it, nothing is drawn and the loop waits for messages.
cpu_seconds=4
max_cpu_with_focus=0.5
max_cpu_without_focus=0.05
focus_settle=3         # for another program to start and take the focus
music_seconds=10       # of music heard sample for sample, at the least
# From Escape or the close request to the end of the process: one last frame, the feeder thread's
# end (at most one 500 ms wait for a notification and one block), the pauses of 100 ms and 200 ms,
# and Wine's own ending of the process.
exit_bound_ms=3000
# An answer on the command line comes at once: Wine's start of a process, and nothing else.
answer_bound=20

servers_work_name=morvex-wine
# shellcheck source=show_servers.sh
source "$(dirname "${BASH_SOURCE[0]}")/show_servers.sh"
show_pid='' notepad_pid=''
passed=false
cleanup() {
  stop "$show_pid"
  stop "$notepad_pid"
  servers_stop
  if $passed; then
    rm -rf "$work"
  else
    # The screenshots, the recordings and the logs, to look at.
    rm -rf "$work/prefix"
    echo "win32 e2e: kept $work" >&2
  fi
}
trap cleanup EXIT

fail() {
  echo "win32 e2e: FAILED: $*" >&2
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}

# The processor time of process `pid` so far, in clock ticks (user and system, every thread).
cpu_ticks() {
  local fields
  read -r -a fields <<<"$(sed 's/^.*) //' "/proc/$1/stat")"
  echo $(( fields[11] + fields[12] ))
}

# The share of one core the show uses over `cpu_seconds`; prints it and sets `cpu_share`.
measure_cpu() {
  local what=$1 before after
  before=$(cpu_ticks "$show_pid") || fail "no process $show_pid"
  sleep "$cpu_seconds"
  after=$(cpu_ticks "$show_pid") || fail "no process $show_pid"
  cpu_share=$(awk -v t=$(( after - before )) -v hz="$(getconf CLK_TCK)" -v s="$cpu_seconds" \
    'BEGIN { printf "%.3f", t / hz / s }')
  echo "CPU $what: $cpu_share of a core"
}

# Whether number $1 is at most number $2.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# Waits until `ms` milliseconds after `since_ms`.
sleep_until() {
  local since_ms=$1 ms=$2 left
  left=$(( since_ms + ms - $(now_ms) ))
  [ "$left" -le 0 ] || sleep "$(awk -v l="$left" 'BEGIN { printf "%.3f", l / 1000 }')"
}

# Waits up to `bound_ms` for the show to end; sets `exit_code` and `ended_ms`.
wait_show_end() {
  local started=$1 bound_ms=$2
  while kill -0 "$show_pid" 2>/dev/null; do
    [ $(( $(now_ms) - started )) -lt "$bound_ms" ] || fail "the show did not end within $bound_ms ms"
    sleep 0.02
  done
  ended_ms=$(( $(now_ms) - started ))
  exit_code=0
  wait "$show_pid" || exit_code=$?
  show_pid=''
}

# The show's windows on the X server: its own, and its message boxes, which bear its name too.
show_windows() { xwininfo -root -tree | grep '"Morvex!"' || true; }

echo "== servers"
servers_start || fail "the X server or the sound server did not start"

echo "== Wine prefix with a $screen_size desktop"
# Wine's command-stream thread busy-waits for up to ten million turns after each batch of drawing
# commands, and the program's thread spin-waits for it at each lock: at the display's refresh that
# alone keeps more than half a core busy, whatever the program does. The test measures the show's
# own use of the processor, so Wine draws on the program's thread here.
wine_prefix_make 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 || fail "could not make the Wine prefix"

echo "== the command line"
# Answers on the standard output the program was given, and with nowhere to write, in a message
# box; a wrong option is refused on the standard error before any window is made.
for option in --help --version; do
  timeout "$answer_bound" wine "$show_exe" "$option" >"$work/answer$option.txt" 2>>"$work/answer.log" ||
    fail "$option: exit code $?"
  echo "$option: $(head -n 1 "$work/answer$option.txt")"
done
grep -q '^Usage: morvex \[--window\]$' "$work/answer--help.txt" && grep -q 'Alt+Enter' "$work/answer--help.txt" ||
  fail "--help: $(cat "$work/answer--help.txt")"
grep -qx 'morvex (Morvex) [0-9.]*' "$work/answer--version.txt" || fail "--version: $(cat "$work/answer--version.txt")"
wine "$show_exe" --window --bogus >>"$work/answer.log" 2>"$work/refusal.txt" &
show_pid=$!
seen=''
while kill -0 "$show_pid" 2>/dev/null; do
  seen+=$(show_windows)
  sleep 0.01
done
wait_show_end "$(now_ms)" "$exit_bound_ms"
[ "$exit_code" -eq 1 ] || fail "--bogus: exit code $exit_code"
[ -z "$seen" ] || fail "--bogus: a window was made: $seen"
printf "morvex: unknown option '--bogus'\nTry 'morvex --help'.\n" | cmp -s - "$work/refusal.txt" ||
  fail "--bogus: refused with: $(cat "$work/refusal.txt")"
echo "--bogus: refused with exit code 1, no window"
# Started by another program without a console, the version comes in a message box, which is
# closed as a person closes it (Escape could come before the box takes the keyboard).
wine start /wait /unix "$show_exe" --version >>"$work/answer.log" 2>&1 &
show_pid=$!
wait_for "$answer_bound" bash -c "xwininfo -root -tree | grep -q '\"Morvex!\"'" || fail "--version: no message box"
"$probe" close "$DISPLAY" 'Morvex!' || fail "could not close the message box"
wait_show_end "$(now_ms)" "$exit_bound_ms"
[ "$exit_code" -eq 0 ] || fail "--version in a message box: exit code $exit_code"
echo "--version without a console: a message box, exit code 0"

# Starts the show with the sound server's latency raised, at the higher priority of the sound
# server and the recorder: under load the sound path between Wine and the server drops out
# otherwise. Waits for its picture at the size given.
start_show() {
  local size=$1
  shift
  nice -n -10 env PULSE_LATENCY_MSEC=120 wine "$show_exe" "$@" >"$work/show.log" 2>&1 &
  show_pid=$!
  first_picture=$("$probe" wait-picture "$framebuffer" "$first_frame_ms" "$size") || fail "no first frame at $size"
  first_frame_at=$(now_ms)
  echo "$first_picture"
}

# Takes `count` screenshots of the picture, wherever it is, into $work/NAME-N.rgba.
take_shots() {
  local name=$1 count=$2 i start
  start=$(now_ms)
  for i in $(seq -w "$count"); do
    sleep_until "$start" $(( (10#$i - 1) * shot_interval_ms ))
    "$probe" grab-picture "$framebuffer" "$work/$name-$i.rgba" >/dev/null || fail "screenshot $name-$i"
  done
}

# Ends the show with Escape and checks its exit code.
escape_show() {
  local escape_ms
  escape_ms=$(now_ms)
  "$probe" escape "$DISPLAY" || fail "could not press Escape"
  wait_show_end "$escape_ms" "$exit_bound_ms"
  echo "Escape: ended after $ended_ms ms with exit code $exit_code"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"
}

# The recording of a run against the rendering, judged at the end of the test, so that every figure
# of every run is reported either way.
sound_exact=true
listen() {
  local name=$1
  sleep 0.5
  recorder_stop
  mv "$work/recording.raw" "$work/$name.raw"
  # Not judged: a figure to read beside a drop-out.
  echo "the sound server's stream from the show ran dry $(server_underruns) times so far"
  [ -e "$work/rendering.wav" ] ||
    "$dm2render" --embedded --seconds 60 -o "$work/rendering.wav" >/dev/null || fail "dm2render"
  "$probe" sound-exact "$work/$name.raw" "$work/rendering.wav" "$music_seconds" || sound_exact=false
}

# One run: the picture at `size` with its layout, colours and checkerboard, the pager at one byte a
# refresh, the logo and text moving, the frame rate, the processor with the focus, the music; then
# Escape.
look_and_listen() {
  local name=$1 size=$2 page_shot
  shift 2
  # The program starts once the recording has begun.
  recorder_start "$work/recording.raw" || fail "the recorder received nothing from the sink"
  start_show "$size" "$@"
  shown_window=$(show_windows | head -n 1)
  for page_shot in part:$page_part_ms whole:$page_whole_ms held:$page_held_ms; do
    sleep_until "$first_frame_at" "${page_shot#*:}"
    "$probe" grab-picture "$framebuffer" "$work/$name-page-${page_shot%:*}.rgba" || fail "screenshot of the page"
  done
  "$probe" page "$picture" "$work/$name"-page-{part,whole,held}.rgba ||
    fail "the pager types faster than one byte a refresh"
  take_shots "$name" "$shots"
  "$probe" screens "$picture" "$work/$name"-page-{part,whole,held}.rgba "$work/$name"-[0-9]*.rgba ||
    fail "the screen is not the show's"
  frame_rate=$("$probe" frames "$DISPLAY" 'Morvex!' "$frames_ms") || fail "could not count the frames"
  echo "frames per second: $frame_rate (at most $max_frame_rate)"
  at_most "$frame_rate" "$max_frame_rate" || fail "$frame_rate frames per second, more than the refresh"
  at_most 1 "$frame_rate" || fail "no frames drawn"
  measure_cpu "with the focus"
  at_most "$cpu_share" "$max_cpu_with_focus" || fail "the show used $cpu_share of a core with the focus"
  sleep_until "$first_frame_at" $(( music_seconds * 1000 + 2000 ))
  escape_show
  listen "$name"
}

# One run: another program takes the focus, the picture stands still and the show waits for
# messages; then the window is closed. What `before` names is done first.
unfocused_then_close() {
  local size=$1 before=$2 close_ms
  shift 2
  start_show "$size" "$@"
  $before
  sleep 1
  wine notepad >"$work/notepad.log" 2>&1 &
  notepad_pid=$!
  sleep "$focus_settle"
  measure_cpu "without the focus"
  at_most "$cpu_share" "$max_cpu_without_focus" || fail "the show used $cpu_share of a core without the focus"
  frame_rate=$("$probe" frames "$DISPLAY" 'Morvex!' "$frames_ms") || fail "could not count the frames"
  [ "$frame_rate" = 0.0 ] || fail "$frame_rate frames per second without the focus"
  close_ms=$(now_ms)
  "$probe" close "$DISPLAY" 'Morvex!' || fail "could not ask the window to close"
  wait_show_end "$close_ms" "$exit_bound_ms"
  echo "close: ended after $ended_ms ms with exit code $exit_code"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing the window"
  stop "$notepad_pid"
  notepad_pid=''
}

# The show's window as the X server has it: "WIDTHxHEIGHT+X+Y".
window_geometry() { sed -n 's/.*  \([0-9]*x[0-9]*+-\{0,1\}[0-9]*+-\{0,1\}[0-9]*\)  .*/\1/p' <<<"$1"; }

echo "== run 1: full screen: look, listen, Escape"
look_and_listen full "$full_size"
# The display mode is the show's: the desktop, and the window over it, are 640x480.
geometry=$(window_geometry "$shown_window")
echo "full screen: the window is $geometry"
[ "$geometry" = "$full_size+0+0" ] || fail "the full-screen window is $geometry, not $full_size+0+0"

echo "== run 2: full screen without the focus, then close the window"
unfocused_then_close "$full_size" :

echo "== run 3: in a window: look, listen, Escape"
look_and_listen window "$window_size" --window
# The window's frame around the picture, in the middle of the desktop (which has no task bar).
geometry=$(window_geometry "$shown_window")
IFS='x+' read -r width height x y <<<"$geometry"
echo "in a window: the $window_size picture in a frame of $geometry"
[ "$x" -eq $(( (${screen_size%x*} - width) / 2 )) ] && [ "$y" -eq $(( (${screen_size#*x} - height) / 2 )) ] ||
  fail "the window $geometry is not in the middle of the $screen_size desktop"
# The frame's widths on each side, which the client area, all picture here, leaves.
read -r picture_x picture_y < <(sed -n 's/.* at \([0-9]*\),\([0-9]*\) after.*/\1 \2/p' <<<"$first_picture")
frame_left=$(( picture_x - x )) frame_top=$(( picture_y - y ))
frame_right=$(( width - ${window_size%x*} - frame_left )) frame_bottom=$(( height - ${window_size#*x} - frame_top ))

# Maximised with its system menu, as a person would: the client area takes the desktop but the
# title bar, and the picture fills its height with its shape kept, black beside it.
maximise() {
  local before
  before=$(window_geometry "$(show_windows | head -n 1)")
  "$probe" keys "$DISPLAY" Alt_L space && "$probe" keys "$DISPLAY" x || fail "could not maximise the window"
  wait_for $(( switch_ms / 1000 )) bash -c "! xwininfo -root -tree | grep -q ' $before '" || fail "the window was not maximised"
  sleep 0.5
  IFS='x+' read -r width height x y <<<"$(window_geometry "$(show_windows | head -n 1)")"
  "$probe" fitted "$framebuffer" $(( width - frame_left - frame_right ))x$(( height - frame_top - frame_bottom ))+$(( x + frame_left ))+$(( y + frame_top )) ||
    fail "the maximised window does not show the picture fitted with black beside it"
}

echo "== run 4: in a window, maximised, then without the focus; then close it"
unfocused_then_close "$window_size" maximise --window

echo "== run 5: Alt+Enter from full screen to the window and back, twice"
recorder_start "$work/recording.raw" || fail "the recorder received nothing from the sink"
start_show "$full_size"
sleep 1
for switch in 1:"$window_size" 2:"$full_size" 3:"$window_size" 4:"$full_size"; do
  "$probe" keys "$DISPLAY" Alt_L Return || fail "could not press Alt+Enter"
  # From the key to a whole frame in the other mode: the probe reads the screen about every 50 ms.
  "$probe" wait-picture "$framebuffer" "$switch_ms" "${switch#*:}" | sed "s/^/switch ${switch%%:*}: /" ||
    fail "switch ${switch%%:*}: no picture at ${switch#*:}"
  take_shots "switch${switch%%:*}" "$switch_shots"
  "$probe" screens --logo "$picture" "$work/switch${switch%%:*}"-*.rgba || fail "switch ${switch%%:*}: not the show's"
done
# The text goes on after the switches, past a page's pause of 5 s.
take_shots after "$shots"
"$probe" screens "$picture" "$work"/after-*.rgba || fail "the show does not go on after the switches"
escape_show
listen switches

echo "== run 6: a display that cannot be taken"
# Without Direct3D, Wine has no flipping chain in video memory: the primary surface of the
# display cannot be made, the show says so in a message box, and its exit code tells that it
# failed. A window needs none of it, and Alt+Enter leaves the show in its window.
wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >>"$work/wineboot.log" 2>&1
wine "$show_exe" >"$work/show.log" 2>&1 &
show_pid=$!
# The message box is the show's window that is narrower than the show's mode.
message_box() { show_windows | grep -q ' [0-5]\{0,1\}[0-9]\{1,2\}x[0-9]*+'; }
wait_for $(( first_frame_ms / 1000 )) message_box || fail "no message box"
box_ms=$(now_ms)
"$probe" escape "$DISPLAY" || fail "could not press Escape"
wait_show_end "$box_ms" "$exit_bound_ms"
echo "failed start: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 1 ] || fail "exit code $exit_code after a failed start"
# The process ended holding the mode it had set, which Wine's desktop keeps until Wine's own end.
timeout "$prefix_start" wineserver -w
start_show "$window_size" --window
"$probe" keys "$DISPLAY" Alt_L Return || fail "could not press Alt+Enter"
sleep 2
take_shots nodisplay "$switch_shots"
"$probe" wait-picture "$framebuffer" "$switch_ms" "$window_size" >/dev/null ||
  fail "not in its window after Alt+Enter without a full-screen display"
"$probe" screens --logo "$picture" "$work"/nodisplay-*.rgba || fail "not going on in its window"
escape_show

$sound_exact || fail "the sound is not the music, sample for sample"
passed=true
echo "win32 e2e: passed"
