# What the window tests share; each sources it after setting UI_NAME (its name
# in messages), UI_TOOLS (the programs it needs) and UI_TIMEOUT (seconds for the
# whole run), then calls `ui_start "$@"`.
#
# ui_start re-runs the test inside a private X server (Xvfb -displayfd) and leaves the outer run
# with its status; inside, it sets game, sim, work, data, log and save, and
# stops the game on the way out. WIDTH, HEIGHT and DEADLINE may be set before.
: "${WIDTH:=540}" "${HEIGHT:=960}" "${DEADLINE:=20}"

fail() {
  echo "$UI_NAME: $*" >&2
  exit 1
}

ui_start() {
  if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || fail "usage: $0 GAME SIM"
    for tool in Xvfb $UI_TOOLS; do
      command -v "$tool" >/dev/null || fail "$tool is needed (scripts/setup.sh installs it)"
    done
    work="$(mktemp -d)"
    xvfb_pid=""
    trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
    # Xvfb picks a free display number itself and writes it to fd 3, so two
    # tests started at once never share one.
    Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    # The X server lives only as long as this run; the timeout ends a hung inner run.
    local status=0
    DISPLAY=":$(head -n1 "$work/display")" timeout --kill-after=5 "$UI_TIMEOUT" \
      "$0" --inside "$1" "$2" "$work" || status=$?
    exit "$status"
  fi
  game="$2"
  sim="$3"
  work="$4"
  game_pid=""
  data="$work/data"
  log="$data/dulcora.log"
  save="$data/dulcora_v2.txt"
  trap stop_game EXIT
}

stop_game() {
  [ -n "$game_pid" ] || return 0
  kill "$game_pid" 2>/dev/null || true
  for _ in $(seq 30); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

show_log() {
  echo "--- game log (last lines) ---" >&2
  [ -f "$log" ] && tail -n 30 "$log" >&2 || true
  tail -n 10 "$work/game.log" >&2 || true
}

# Polls a condition every tenth of a second until the deadline; the game must stay up meanwhile.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq $((DEADLINE * 10))); do
    if "$@"; then return 0; fi
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      # It may have ended, or done what was awaited, just after the check above.
      if "$@"; then return 0; fi
      show_log
      fail "the game ended while waiting for $what"
    fi
    sleep 0.1
  done
  show_log
  fail "no $what within $DEADLINE s"
}

# The game's visible window, into $window.
find_window() { window="$(xdotool search --onlyvisible --name '^Dulcora$' 2>/dev/null | head -n1)" && [ -n "$window" ]; }
