# Sourced by the window tests, after they have set `program` and `probe`:
# exits 77 (skipped) without Xvfb, and gives probe_run, which runs the
# window probe on the program under Xvfb in a fresh working and home
# directory (so that caches and settings written anywhere under either show
# up), prints the probe's lines, and sets `status` to 1 when the probe fails
# or a file appeared there: the program writes no files.
#   probe_run WHAT LOG SCREEN PROBE-ARGS... -- PROGRAM-ARGS...
# (the program's own arguments, without the program). Without --runs among
# the probe's arguments, the frames go to LOG's name with .runs for .txt.
# SCREEN is the Xvfb screen's size, WIDTHxHEIGHT; the window opens at its
# top left.

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 77
fi

status=0
probe_run() {
  local what="$1" log="$2" screen="$3"
  shift 3
  local args=() recorded=0
  while [ "$1" != "--" ]; do
    [ "$1" = --runs ] && recorded=1
    args+=("$1")
    shift
  done
  shift
  # The program reports every frame it draws, so that a click waits for the
  # frame drawn with the pointer there: a text box shows no hover colour to
  # wait for, and a wait for one would only end at its time limit.
  [ "$recorded" -eq 1 ] || args+=(--runs "${log%.txt}.runs")
  local work display rc=0
  work="$(mktemp -d)"
  # A server of its own: Xvfb takes the first display number free and
  # writes it to its output once it listens, so window tests run side by
  # side without two servers claiming one number.
  coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp -screen 0 "${screen}x24" 2>/dev/null; }
  local xvfb_pid=$XVFB_PID
  if read -r display <&"${XVFB[0]}" && [ -n "$display" ]; then
    env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work" DISPLAY=":$display" \
      "$probe" --cwd "$work" --timeout 120 "${args[@]}" -- "$program" "$@" >"$log" 2>&1 || rc=$?
  else
    echo "Xvfb did not start" >"$log"
    rc=1
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  cat "$log"
  if [ $rc -ne 0 ]; then
    echo "FAIL: $what (probe exit $rc)"
    status=1
  fi
  if [ -n "$(ls -A "$work")" ]; then
    echo "FAIL: $what: files appeared in the working and home directory:"
    find "$work" | sed "s|^$work|  |"
    status=1
  fi
  rm -rf "$work"
}
