# Sourced by the benchmark scripts: the memory of a process with everything it
# started (the engine's helper processes).

# The process and every descendant of it.
descendants() {
  local pid=$1 child
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do descendants "$child"; done
}

# Proportional set size (KiB) of a process and its descendants, summed.
pss_kib() {
  local total=0 pid kib
  for pid in $(descendants "$1"); do
    kib=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

# Resident memory (KiB) of a process and its descendants, summed. A process
# that has just exited and is not yet reaped (a zombie) has no VmRSS line, and
# one already gone has no status at all: either counts 0.
rss_kib() {
  local total=0 pid kib
  for pid in $(descendants "$1"); do
    kib=$(awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || true)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}
