# Sourced by the scripts: a private Wine prefix with a persistent wineserver and
# a virtual X display, both started fresh and stopped by PID.
#   wine_start DIR           prefix in DIR/wineprefix and a new display: exports WINEPREFIX, DISPLAY
#   wine_display_start DIR   only the virtual display (exports DISPLAY)
#   wine_prefix_start DIR    only the prefix, on the display in DISPLAY
#   wine_prefix_start DIR keep   the same, but a prefix made before in DIR is kept as it is
#   wine_stop                stops the server and the display this shell started

wine_start() {
  wine_display_start "$1" && wine_prefix_start "$1"
}

wine_display_start() {
  local dir=$1
  mkdir -p "$dir"
  local fdfile="$dir/xvfb.display"
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  KD_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "wine: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")"
}

wine_prefix_start() {
  local dir=$1
  export WINEPREFIX="$dir/wineprefix"
  export WINEDEBUG=-all
  export WINEARCH=win32
  # No Mono or Gecko installer prompts while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "${2:-}" = keep ] && [ -f "$WINEPREFIX/system.reg" ]; then
    wineserver -p </dev/null >"$dir/wineserver.log" 2>&1
    return 0
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # The persistent server first, so that the prefix's system processes started
  # by wineboot stay alive and hold /dev/null, not the pipes of a later caller
  # (ctest waits for those pipes to close).
  wineserver -p </dev/null >"$dir/wineserver.log" 2>&1
  wineboot -i </dev/null >/dev/null 2>&1 || true
  # A crashing program ends at once instead of waiting in the debugger.
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
    </dev/null >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1 || true
  # The virtual display has no window manager: Wine frames the windows itself, instead of waiting up
  # to two seconds for a manager at every hide or destroy of a top-level window.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${KD_XVFB_PID:-}" ]; then
    kill "$KD_XVFB_PID" >/dev/null 2>&1 || true
    wait "$KD_XVFB_PID" 2>/dev/null || true
    KD_XVFB_PID=
  fi
}
