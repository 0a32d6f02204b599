# Sourced by the measuring scripts: a private Xvfb, an isdnsim, and a tarvol32 listening on it,
# all under the caller's $work directory. The caller sets `build` and `work`, keeps `pids` (the
# processes to end, in order of start) and `exchange` (the running isdnsim) and ends them in its
# own cleanup.

isdnsim="$build/tools/isdnsim/isdnsim"
pids=()
exchange=""

# A virtual display of its own, as DISPLAY.
start_display() {
  mkfifo "$work/xvfb.fifo"
  exec {displayfd}<>"$work/xvfb.fifo"
  Xvfb -displayfd "$displayfd" -nolisten tcp -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 15 number <&"$displayfd"
  export DISPLAY=":$number"
  export ISDNSIM_CONTROL="$work/isdnsim.sock"
}

# start_exchange PORT [serve options]: PORT 0 picks a free port; sets `exchange` and `port`.
start_exchange() {
  "$isdnsim" serve --port "$1" --control "$ISDNSIM_CONTROL" "${@:2}" >"$work/isdnsim.out" 2>&1 &
  exchange=$!
  for _ in $(seq 200); do
    if grep -q '^isdnsim: port' "$work/isdnsim.out"; then
      port="$(sed -n 's/^isdnsim: port \([0-9]*\).*/\1/p' "$work/isdnsim.out")"
      return 0
    fi
    sleep 0.01
  done
  echo "isdnsim did not start" >&2
  return 1
}

# Whether a registered application listens at the exchange.
listening() { "$isdnsim" status 2>/dev/null | grep -q '"listens":\[{'; }

# tarvol32 with a program directory and a HOME of its own, pointed at the exchange's port;
# sets `program` and returns once it listens. `settings_lines` (CR LF lines) go into its
# Tarvolin.dat as well.
start_monitor() {
  mkdir -p "$work/home" "$work/data"
  printf 'REMOTE fritzbox 127.0.0.1 %s\nTRACELEVEL 0\n' "$port" >"$work/home/.capi20rc"
  printf '$N 1\r\n$W \r\n%s' "${settings_lines:-}" >"$work/data/Tarvolin.dat"
  HOME="$work/home" TARVOLIN_DIR="$work/data" "$build/bin/tarvol32" >"$work/tarvol32.log" 2>&1 &
  program=$!
  pids+=("$program")
  for _ in $(seq 300); do listening && return 0; sleep 0.1; done
  echo "tarvol32 does not listen" >&2
  cat "$work/tarvol32.log" >&2
  return 1
}

# Ends the monitor, the exchange and the display, the last started first.
stop_all() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  [ -n "$exchange" ] && kill "$exchange" 2>/dev/null || true
  wait 2>/dev/null || true
}
