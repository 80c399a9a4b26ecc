# Sourced by the scripts whose steps run for minutes: a line at least every 20 seconds while a
# quiet step runs, so a terminal or a CI log never sits silent long enough to look hung.

# ticking LABEL CMD...: runs CMD with its output where it goes, saying "LABEL: N s" meanwhile.
ticking() {
  local label="$1" start status=0 ticker
  shift
  start="$(date +%s)"
  # The ticker ends with the script that started it, however that ends.
  (while sleep 20 && kill -0 $$ 2>/dev/null; do echo "  ... $label: $(($(date +%s) - start)) s"; done) &
  ticker=$!
  "$@" || status=$?
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  return "$status"
}

# quietly LABEL CMD...: ticking, with CMD's output in a log file; on failure the end of the log is
# shown and the log kept.
quietly() {
  local label="$1" log status=0
  shift
  log="$(mktemp "${TMPDIR:-/tmp}/smileshot-step.XXXXXX")"
  ticking "$label" _into "$log" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$label failed (exit status $status); the end of its output ($log):" >&2
    tail -n 40 "$log" >&2
    return "$status"
  fi
  rm -f "$log"
}
_into() { local log="$1"; shift; "$@" >"$log" 2>&1 </dev/null; }
