# The servers a show runs under outside the tests' own programs, for scripts to source: a virtual
# X server with its screen in a file, a sound server whose only output is a null sink, a recorder
# on that sink's monitor and a Wine prefix whose desktop is the X server's screen. The screen is
# 640x480, the show's own mode, or the size the sourcing script sets in screen_size. Each server is
# started with a bound and stopped by its process id.
# Sets: work (a new folder), DISPLAY, framebuffer, PULSE_SERVER, and the pids for servers_stop.
# The work folder's name starts with servers_work_name if the sourcing script sets it, so that a
# kept folder tells which script it came from.

# Time limits, in seconds.
server_start=15 # the X server and the sound server to answer
prefix_start=180 # a new Wine prefix
screen_size=${screen_size:-640x480}

work=$(mktemp -d "/tmp/${servers_work_name:-morvex-servers}.XXXXXX")
xvfb_pid='' pulse_pid='' record_pid=''
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/run/pulse.sock
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/fb"
chmod 700 "$XDG_RUNTIME_DIR"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits until `command...` succeeds, up to `seconds`.
wait_for() {
  local seconds=$1
  shift
  local deadline=$(($(now_ms) + seconds * 1000))
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The X server and the sound server. The sound server runs at a higher priority than the show, as
# a desktop's does, and logs each time a stream that plays into it runs dry (server_underruns).
servers_start() {
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -fbdir "$work/fb" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for "$server_start" test -s "$work/display" || return 1
  export DISPLAY=:$(head -n 1 "$work/display")
  framebuffer=$work/fb/Xvfb_screen0
  nice -n -10 pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=debug \
    -L "module-null-sink sink_name=show rate=44100 channels=2 format=s16le norewinds=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/pulse.sock" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  wait_for "$server_start" pactl info
}

# Times a stream that plays into the sound server has run dry so far.
server_underruns() { grep -c 'underrun of' "$work/pulse.log" || true; }

# Records the sink into `file` as raw 44100 Hz 16-bit stereo, from before the show starts.
recorder_start() {
  local file=$1
  nice -n -10 parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw >"$file" 2>"$work/parec.log" &
  record_pid=$!
  # The monitor sends nothing until the sink has a first client; the recorder is that client.
  wait_for "$server_start" test -s "$file"
}

recorder_stop() {
  stop "$record_pid"
  record_pid=''
}

# A 32-bit Wine prefix in which a program started directly runs in a virtual desktop as large as
# the screen, where the show can set its display mode, and Wine gives back its exit code. Arguments, if any,
# are one more registry value to set, as `wine reg add` takes them.
wine_prefix_make() {
  export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
  # No .NET or HTML engine in the prefix: the show needs neither, and their installers would ask.
  export WINEDLLOVERRIDES='mscoree,mshtml='
  timeout "$prefix_start" wineboot -i >"$work/wineboot.log" 2>&1 || return 1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$work/wineboot.log" 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$screen_size" /f >>"$work/wineboot.log" 2>&1
  [ $# -eq 0 ] || wine reg add "$@" /f >>"$work/wineboot.log" 2>&1
  timeout "$prefix_start" wineserver -w
}

servers_stop() {
  recorder_stop
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && timeout 20 wineserver -k 2>/dev/null || true
  stop "$pulse_pid"
  stop "$xvfb_pid"
}
