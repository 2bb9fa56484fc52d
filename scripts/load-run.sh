#!/usr/bin/env bash
# The show's sound on a busy machine: 60 s of the show with two busy processes beside it (and a
# third at the lowest priority with --third; none with --no-load), on a virtual X server, its sound
# played into a null sink and recorded. The recording is compared with dm2render's in stretches of
# 100 ms and the drop-outs (sound inserted where the output ran dry: the music resumes where it
# stopped) are printed with their total length, and the jumps (music lost), and the share of a core
# the show used. Exits non-zero when it finds any drop-out or jump.
# With --window the show runs in its window. For win32, Wine draws as it does by default, with
# Direct3D's command-stream thread, or with --no-csmt without it.
# Too slow for every test run; run it after changing the way the sound goes.
# Usage: scripts/load-run.sh sdl|win32 [--third | --no-load] [--window] [--no-csmt]
# Needs the build of the ci preset, and for win32 that of the win32 preset (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: $0 sdl|win32 [--third | --no-load] [--window] [--no-csmt]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
target=$1
shift
busy=2 third=false show_options=() prefix_options=()
for option in "$@"; do
  case $option in
    --third) third=true ;;
    --no-load) busy=0 ;;
    --window) show_options=(--window) ;;
    --no-csmt) [ "$target" = win32 ] || usage; prefix_options=('HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0) ;;
    *) usage ;;
  esac
done
! $third || [ "$busy" -gt 0 ] || usage

run_seconds=60         # of the show under load
first_frame_ms=30000   # from the start of the show to its first frame (Wine's first start is slow)
cpu_settle=3           # the show's start-up, not counted in its use of the processor
exit_bound_ms=10000    # from Escape to the end of the process
render_seconds=$((run_seconds + 30))

paths=$root/build/ci/load-run-paths.sh
[ -e "$paths" ] || { echo "load run: $paths is missing (configure the ci preset)" >&2; exit 1; }
# shellcheck source=/dev/null
source "$paths"
case $target in
  sdl) show=("$sdl_show") ;;
  win32) show=(wine "$win32_show") ;;
  *) usage ;;
esac
for f in "$probe" "$dm2render" "${show[-1]}"; do
  [ -e "$f" ] || { echo "load run: $f is missing (build the ci preset, and win32 for win32)" >&2; exit 1; }
done

# The Windows show's window is twice the picture on this desktop, as in its end-to-end test, and
# full screen really changes the display's mode.
[ "$target" = sdl ] || screen_size=1600x1200
# shellcheck source=../tests/e2e/show_servers.sh
source "$root/tests/e2e/show_servers.sh"
busy_pids=() show_pid='' finished=false
cleanup() {
  stop "$show_pid"
  for pid in "${busy_pids[@]}"; do stop "$pid"; done
  servers_stop
  if $finished; then rm -rf "$work"; else echo "load run: kept $work" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "load run: FAILED: $*" >&2
  exit 1
}

echo "== servers"
servers_start || fail "the X server or the sound server did not start"
if [ "$target" = win32 ]; then
  echo "== Wine prefix"
  wine_prefix_make "${prefix_options[@]}" || fail "could not make the Wine prefix"
fi

echo "== load: $busy busy processes$($third && echo ', and a third at the lowest priority')"
for _ in $(seq "$busy"); do
  bash -c 'while :; do :; done' &
  busy_pids+=($!)
done
if $third; then
  nice -n 19 bash -c 'while :; do :; done' &
  busy_pids+=($!)
fi

echo "== the show for $run_seconds s"
recorder_start "$work/recording.raw" || fail "the recorder received nothing from the sink"
env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=pulseaudio "${show[@]}" "${show_options[@]}" \
  >"$work/show.log" 2>&1 &
show_pid=$!
"$probe" wait-picture "$framebuffer" "$first_frame_ms" || fail "no first frame"
# The processor time of the show (user and system, every thread), in clock ticks.
cpu_ticks() {
  local fields
  read -r -a fields <<<"$(sed 's/^.*) //' "/proc/$show_pid/stat")"
  echo $(( fields[11] + fields[12] ))
}
sleep "$cpu_settle"
cpu_before=$(cpu_ticks)
sleep $(( run_seconds - cpu_settle ))
echo "the show used $(awk -v t=$(( $(cpu_ticks) - cpu_before )) -v hz="$(getconf CLK_TCK)" \
  -v s=$(( run_seconds - cpu_settle )) 'BEGIN { printf "%.3f", t / hz / s }') of a core"
# The show's sound stream ran dry at the sound server: the show's side of the way was late.
echo "the sound server's stream from the show ran dry $(server_underruns) times"
"$probe" escape "$DISPLAY" || fail "could not press Escape"
escape_ms=$(now_ms)
while kill -0 "$show_pid" 2>/dev/null; do
  [ $(($(now_ms) - escape_ms)) -lt "$exit_bound_ms" ] || fail "the show did not end within $exit_bound_ms ms of Escape"
  sleep 0.05
done
show_pid=''
sleep 0.5
recorder_stop
for pid in "${busy_pids[@]}"; do stop "$pid"; done
busy_pids=()

echo "== the recording against dm2render"
"$dm2render" --embedded --seconds "$render_seconds" -o "$work/rendering.wav" >/dev/null || fail "dm2render"
# Exits 0 when the recording is the music throughout, 1 otherwise; the folder is kept then.
"$probe" dropouts "$work/recording.raw" "$work/rendering.wav"
finished=true
