#!/usr/bin/env bash
# The show's sound on a busy machine: 60 s of the show with two busy processes beside it (and a
# third at the lowest priority with --third), on a virtual X server, its sound played into a null
# sink and recorded. The recording is compared with dm2render's in stretches of 100 ms and the
# drop-outs (sound inserted where the output ran dry: the music resumes where it stopped) are
# printed with their total length, and the jumps (music lost). Exits non-zero when it finds any.
# Too slow for every test run; run it after changing the way the sound goes.
# Usage: scripts/load-run.sh sdl|win32 [--third]
# Needs the build of the ci preset, and for win32 that of the win32 preset (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  echo "usage: $0 sdl|win32 [--third]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
target=$1
third=false
if [ $# -eq 2 ]; then [ "$2" = --third ] && third=true || usage; fi

run_seconds=60         # of the show under load
first_frame_ms=30000   # from the start of the show to its first frame (Wine's first start is slow)
exit_bound_ms=10000    # from Escape to the end of the process
render_seconds=$((run_seconds + 30))

paths=$root/build/ci/load-run-paths.sh
[ -e "$paths" ] || { echo "load run: $paths is missing (configure the ci preset)" >&2; exit 1; }
# shellcheck source=/dev/null
source "$paths"
case $target in
  sdl) show=("$sdl_show") picture=$sdl_picture ;;
  win32) show=(wine "$win32_show") picture=$win32_picture ;;
  *) usage ;;
esac
for f in "$probe" "$dm2render" "$picture" "${show[-1]}"; do
  [ -e "$f" ] || { echo "load run: $f is missing (build the ci preset, and win32 for win32)" >&2; exit 1; }
done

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
  wine_prefix_make || fail "could not make the Wine prefix"
fi

echo "== load: two busy processes$($third && echo ', and a third at the lowest priority')"
bash -c 'while :; do :; done' &
busy_pids+=($!)
bash -c 'while :; do :; done' &
busy_pids+=($!)
if $third; then
  nice -n 19 bash -c 'while :; do :; done' &
  busy_pids+=($!)
fi

echo "== the show for $run_seconds s"
recorder_start "$work/recording.raw" || fail "the recorder received nothing from the sink"
env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=pulseaudio "${show[@]}" >"$work/show.log" 2>&1 &
show_pid=$!
"$probe" wait-layout "$framebuffer" "$picture" "$first_frame_ms" || fail "no first frame"
sleep "$run_seconds"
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
