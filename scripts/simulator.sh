# The local simulator for the scripts that make pictures or measure against
# it; sourced, not run. After `start_simulator BIN_DIR WORK_DIR`:
#   $sim                  the simulator's process (stop_simulator ends it)
#   $WORK_DIR/Config.ini  a settings file whose endpoints point at it (GB18030-safe ASCII, CR LF)
#   $sim_port             its port
# and `sim_control QUERY` sets one of its switches (/sim/control?QUERY) with
# bash's own connection, no other tool needed; it stops the script when the
# simulator refuses.
sim=
sim_port=

start_simulator() {
  local bin=$1 work=$2
  "$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
  sim=$!
  for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
  sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"
  sim_port=$(sed -n 's/^ConsoleSite=http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/Config.ini" | head -n 1)
  [ -n "$sim_port" ] || { echo "the simulator did not start:" >&2; cat "$work/sim.txt" >&2; return 1; }
}

stop_simulator() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  sim=
}

sim_control() {
  exec 3<>"/dev/tcp/127.0.0.1/$sim_port"
  printf 'GET /sim/control?%s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&3
  grep -q '^ok' <&3 || { echo "the simulator refused $1" >&2; exit 1; }
  exec 3<&-
}
