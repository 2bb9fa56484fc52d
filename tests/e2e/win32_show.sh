#!/usr/bin/env bash
# The Windows executable end to end under Wine, on a virtual X server with a null sound sink:
# what a person sees (the layout in the picture's colours with the dimmed checkerboard, the logo
# and the text moving) and hears (the music, sample for sample as dm2render renders it), and that
# Escape, and closing the window, end the show with exit code 0 in bounded time.
# Usage: win32_show.sh SHOW.exe PROBE PICTURE DM2RENDER
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 SHOW.exe PROBE PICTURE DM2RENDER" >&2; exit 2; }
show_exe=$1 probe=$2 picture=$3 dm2render=$4
for f in "$show_exe" "$probe" "$picture" "$dm2render"; do
  [ -e "$f" ] || { echo "win32 e2e: $f is missing (build the presets ci and win32 first)" >&2; exit 1; }
done

# Time limits, in seconds unless named otherwise.
server_start=15        # the X server and the sound server to answer
prefix_start=180       # a new Wine prefix
first_frame_ms=30000   # from the start of the program to its first frame
# Between two screenshots, in turn: the logo changes every 300 ms, and an interval that happened
# to be a whole number of its periods would always find the same frame.
shot_intervals=(0.5 0.35)
shots=12               # screenshots after the first frame
music_seconds=8        # of music recorded before Escape
# From Escape or the close request to the end of the process: one last frame, the feeder thread's
# end (at most one 500 ms wait for a notification and one block), the pauses of 100 ms and 200 ms,
# and Wine's own ending of the process.
exit_bound_ms=3000

work=$(mktemp -d /tmp/morvex-wine.XXXXXX)
xvfb_pid='' pulse_pid='' record_pid='' show_pid=''
export HOME=$work/home XDG_RUNTIME_DIR=$work/run WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
# No .NET or HTML engine in the prefix: the show needs neither, and their installers would ask.
export WINEDLLOVERRIDES='mscoree,mshtml='
export PULSE_SERVER=unix:$work/run/pulse.sock
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/fb"
chmod 700 "$XDG_RUNTIME_DIR"

stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

passed=false
cleanup() {
  stop "$show_pid"
  stop "$record_pid"
  [ -d "$WINEPREFIX" ] && timeout 20 wineserver -k 2>/dev/null || true
  stop "$pulse_pid"
  stop "$xvfb_pid"
  if $passed; then
    rm -rf "$work"
  else
    # The screenshots, the recording and the logs, to look at.
    rm -rf "$WINEPREFIX"
    echo "win32 e2e: kept $work" >&2
  fi
}
trap cleanup EXIT

fail() {
  echo "win32 e2e: FAILED: $*" >&2
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Waits until `command...` succeeds, up to `seconds`.
wait_for() {
  local seconds=$1; shift
  local deadline=$(( $(now_ms) + seconds * 1000 ))
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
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
Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "$server_start" test -s "$work/display" || fail "the X server did not start"
export DISPLAY=:$(head -n 1 "$work/display")
framebuffer=$work/fb/Xvfb_screen0

nice -n -10 pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-null-sink sink_name=show rate=44100 channels=2 format=s16le norewinds=1" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/pulse.sock" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
wait_for "$server_start" pactl info || fail "the sound server did not start"

echo "== Wine prefix with a 640x480 desktop"
timeout "$prefix_start" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot did not make the prefix"
# The program started directly (so that Wine gives back its exit code) runs in a virtual desktop of
# 640x480, where the display mode of the show can be set.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$work/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >>"$work/wineboot.log" 2>&1
timeout "$prefix_start" wineserver -w || fail "Wine did not settle after making the prefix"

# Starts the show with the sound server's latency raised, at the higher priority of the sound
# server and the recorder: under load the sound path between Wine and the server drops out
# otherwise.
start_show() {
  nice -n -10 env PULSE_LATENCY_MSEC=120 wine "$show_exe" >"$work/show.log" 2>&1 &
  show_pid=$!
  "$probe" wait-layout "$framebuffer" "$picture" "$first_frame_ms" || fail "no first frame"
}

echo "== run 1: look, listen, Escape"
nice -n -10 parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/recording.raw" 2>"$work/parec.log" &
record_pid=$!
# The monitor sends nothing at first: the program starts once the recording has begun.
wait_for "$server_start" test -s "$work/recording.raw" || fail "the recorder received nothing from the sink"
start_show
for i in $(seq -w "$shots"); do
  "$probe" grab "$framebuffer" "$work/shot$i.xwd" || fail "screenshot $i"
  sleep "${shot_intervals[$((10#$i % 2))]}"
done
"$probe" screens "$picture" "$work"/shot*.xwd || fail "the screen is not the show's"
sleep "$music_seconds"
escape_ms=$(now_ms)
"$probe" escape "$DISPLAY" || fail "could not press Escape"
wait_show_end "$escape_ms" "$exit_bound_ms"
echo "Escape: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"
sleep 0.5
stop "$record_pid"; record_pid=''
"$dm2render" --embedded --seconds 60 -o "$work/rendering.wav" >/dev/null || fail "dm2render"
"$probe" sound "$work/recording.raw" "$work/rendering.wav" || fail "the sound is not the music"

echo "== run 2: close the window"
start_show
sleep 1
close_ms=$(now_ms)
"$probe" close "$DISPLAY" 'Morvex!' || fail "could not ask the window to close"
wait_show_end "$close_ms" "$exit_bound_ms"
echo "close: ended after $ended_ms ms with exit code $exit_code"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing the window"
passed=true
echo "win32 e2e: passed"
