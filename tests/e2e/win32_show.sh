#!/usr/bin/env bash
# The Windows executable end to end under Wine, on a virtual X server with a null sound sink:
# what a person sees (the layout in the picture's colours with the dimmed checkerboard, the logo
# and the text moving, at the pace of the display's refresh) and hears (the music, sample for
# sample as dm2render renders it, without a drop-out), that the show uses little of the processor
# and next to none without the focus, and that Escape, and closing the window, end the show with
# exit code 0 in bounded time, and a display that cannot be taken with a message and exit code 1.
# Wine's flips do not wait for a retrace: the show paces itself.
# Usage: win32_show.sh SHOW.exe PROBE PICTURE DM2RENDER
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 SHOW.exe PROBE PICTURE DM2RENDER" >&2; exit 2; }
show_exe=$1 probe=$2 picture=$3 dm2render=$4
for f in "$show_exe" "$probe" "$picture" "$dm2render"; do
  [ -e "$f" ] || { echo "win32 e2e: $f is missing (build the presets ci and win32 first)" >&2; exit 1; }
done

# Time limits, in seconds unless named otherwise (those of the servers are in show_servers.sh).
first_frame_ms=30000   # from the start of the program to its first frame
# Between two screenshots, in turn: the logo changes every 300 ms, and an interval that happened
# to be a whole number of its periods would always find the same frame.
shot_intervals=(0.5 0.35)
shots=12               # screenshots after the first frame
# The pager types one byte a frame, and page 1 takes 149: at the refresh (60 Hz: 2.5 s) it is not
# complete 1.4 s after the first frame, and it stands complete in its pause of 300 frames (5 s) at
# 4 and 5 s.
page_part_ms=1400 page_whole_ms=4000 page_held_ms=5000
# Wine's virtual desktop reports modes of 60 Hz; frames per second may exceed it by a tenth.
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
    # The screenshots, the recording and the logs, to look at.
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

echo "== servers"
servers_start || fail "the X server or the sound server did not start"

echo "== Wine prefix with a 640x480 desktop"
# Wine's command-stream thread busy-waits for up to ten million turns after each batch of drawing
# commands, and the program's thread spin-waits for it at each lock: at the display's refresh that
# alone keeps more than half a core busy, whatever the program does. The test measures the show's
# own use of the processor, so Wine draws on the program's thread here.
wine_prefix_make 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 || fail "could not make the Wine prefix"

# Starts the show with the sound server's latency raised, at the higher priority of the sound
# server and the recorder: under load the sound path between Wine and the server drops out
# otherwise.
start_show() {
  nice -n -10 env PULSE_LATENCY_MSEC=120 wine "$show_exe" >"$work/show.log" 2>&1 &
  show_pid=$!
  "$probe" wait-layout "$framebuffer" "$picture" "$first_frame_ms" || fail "no first frame"
  first_frame_at=$(now_ms)
}

echo "== run 1: look, listen, Escape"
# The program starts once the recording has begun.
recorder_start "$work/recording.raw" || fail "the recorder received nothing from the sink"
start_show
for page_shot in part:$page_part_ms whole:$page_whole_ms held:$page_held_ms; do
  sleep_until "$first_frame_at" "${page_shot#*:}"
  "$probe" grab "$framebuffer" "$work/page-${page_shot%:*}.xwd" || fail "screenshot of the page"
done
"$probe" page "$picture" "$work/page-part.xwd" "$work/page-whole.xwd" "$work/page-held.xwd" ||
  fail "the pager types faster than one byte a refresh"
for i in $(seq -w "$shots"); do
  "$probe" grab "$framebuffer" "$work/shot$i.xwd" || fail "screenshot $i"
  sleep "${shot_intervals[$((10#$i % 2))]}"
done
"$probe" screens "$picture" "$work"/page-{part,whole,held}.xwd "$work"/shot*.xwd || fail "the screen is not the show's"
frame_rate=$("$probe" frames "$DISPLAY" 'Morvex!' "$frames_ms") || fail "could not count the frames"
echo "frames per second: $frame_rate (at most $max_frame_rate)"
at_most "$frame_rate" "$max_frame_rate" || fail "$frame_rate frames per second, more than the refresh"
at_most 1 "$frame_rate" || fail "no frames drawn"
measure_cpu "with the focus"
at_most "$cpu_share" "$max_cpu_with_focus" || fail "the show used $cpu_share of a core with the focus"
sleep_until "$first_frame_at" $(( music_seconds * 1000 + 2000 ))
escape_ms=$(now_ms)
"$probe" escape "$DISPLAY" || fail "could not press Escape"
wait_show_end "$escape_ms" "$exit_bound_ms"
echo "Escape: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"
sleep 0.5
recorder_stop
# Not judged: a figure to read beside a drop-out.
echo "the sound server's stream from the show ran dry $(server_underruns) times"
"$dm2render" --embedded --seconds 60 -o "$work/rendering.wav" >/dev/null || fail "dm2render"
# Judged at the end, so that every figure of the run is reported either way.
sound_exact=true
"$probe" sound-exact "$work/recording.raw" "$work/rendering.wav" "$music_seconds" || sound_exact=false

echo "== run 2: without the focus, then close the window"
start_show
sleep 1
# Another program takes the focus, as when the user works in another window.
wine notepad >"$work/notepad.log" 2>&1 &
notepad_pid=$!
sleep "$focus_settle"
measure_cpu "without the focus"
at_most "$cpu_share" "$max_cpu_without_focus" || fail "the show used $cpu_share of a core without the focus"
close_ms=$(now_ms)
"$probe" close "$DISPLAY" 'Morvex!' || fail "could not ask the window to close"
wait_show_end "$close_ms" "$exit_bound_ms"
echo "close: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing the window"

echo "== run 3: a display that cannot be taken"
# Without Direct3D, Wine has no flipping chain in video memory: the primary surface of the
# display cannot be made, the show says so in a message box, and its exit code tells that it failed.
stop "$notepad_pid"; notepad_pid=''
wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >>"$work/wineboot.log" 2>&1
wine "$show_exe" >"$work/show.log" 2>&1 &
show_pid=$!
# The message box is the show's window that does not cover the screen.
message_box() { xwininfo -root -tree | grep '"Morvex!"' | grep -qv ' 640x480+'; }
wait_for $(( first_frame_ms / 1000 )) message_box || fail "no message box"
box_ms=$(now_ms)
"$probe" escape "$DISPLAY" || fail "could not press Escape"
wait_show_end "$box_ms" "$exit_bound_ms"
echo "failed start: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 1 ] || fail "exit code $exit_code after a failed start"

$sound_exact || fail "the sound is not the music, sample for sample"
passed=true
echo "win32 e2e: passed"
