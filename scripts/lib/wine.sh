# Sourced by the scripts: a private Wine prefix with a persistent wineserver and
# a virtual X display, both started fresh and stopped by PID.
#   wine_start DIR           prefix in DIR/wineprefix and a new display: exports WINEPREFIX, DISPLAY
#   wine_display_start DIR [SIZE]
#                            only the virtual display, SIZE pixels (WIDTHxHEIGHT, 1280x1024 unless
#                            given; exports DISPLAY)
#   wine_prefix_start DIR    only the prefix, on the display in DISPLAY
#   wine_prefix_start DIR keep   the same, but a prefix made before in DIR is kept as it is
#   wine_stop                stops the server and the display this shell started
#   wine_slots_start DIR N [HOLD_EXE]
#                            N workers for Windows programs side by side: the prefix is prepared once
#                            in DIR/wineprefix, then every slot DIR/slots/K gets a copy of it, a display
#                            and a persistent server of its own, and HOLD_EXE running in it to keep its
#                            desktop up; exports KD_WINE_SLOTS (scripts/lib/wine-slot picks a free slot).
#                            Besides the N slots of the ordinary screen, (N + 1) / 2 slots more have
#                            the large screen (KD_WINE_LARGE_SCREEN): only the tests that ask for it
#                            with KD_WINE_SCREEN=large run there, so no other test's screen changes
#   wine_slots_stop          stops the servers and displays of the slots

wine_start() {
  wine_display_start "$1" && wine_prefix_start "$1"
}

# The ordinary screen of the virtual displays, and the large one of the client program's end-to-end tests
# (its main window opens at most of the screen; the views' screenshots are judged at that size).
KD_WINE_SCREEN_SIZE=1280x1024
KD_WINE_LARGE_SCREEN=1680x1050

wine_display_start() {
  local dir=$1 size=${2:-$KD_WINE_SCREEN_SIZE}
  mkdir -p "$dir"
  local fdfile="$dir/xvfb.display"
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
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
    wine_fonts_give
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
  wine_fonts_give
}

# Wine's own fonts (Debian's fonts-wine, among them the Marlett of the title-bar buttons) into the
# prefix's fonts folder: this Wine looks for its data folder beside its libraries and does not find
# them there, so without the copy the title bars show the letters "0 1 r" for their buttons.
wine_fonts_give() {
  local fonts=/usr/share/wine/fonts folder="$WINEPREFIX/drive_c/windows/Fonts"
  [ -d "$fonts" ] || return 0
  mkdir -p "$folder"
  cp -n "$fonts"/*.ttf "$folder"/ 2>/dev/null || true
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${KD_XVFB_PID:-}" ]; then
    kill "$KD_XVFB_PID" >/dev/null 2>&1 || true
    wait "$KD_XVFB_PID" 2>/dev/null || true
    KD_XVFB_PID=
  fi
}

wine_slots_start() {
  local dir=$1 count=$2 hold=${3:-}
  if [ -n "$hold" ] && [ ! -f "$hold" ]; then
    echo "wine: no desktop helper $hold" >&2
    return 1
  fi
  wine_start "$dir" || return 1
  # The prepared prefix is written out (the server saves the registry as it ends) and stays as it is:
  # every slot starts from a copy of it.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wine_stop
  local template=$WINEPREFIX slots="$dir/slots" k slot screen size
  local large=$(((count + 1) / 2))
  rm -rf "$slots"
  mkdir -p "$slots"
  # Set before the first slot starts, so that wine_slots_stop ends what a failed start left.
  export KD_WINE_SLOTS=$slots
  KD_WINE_SLOT_XVFB_PIDS=""
  for k in $(seq 1 $((count + large))); do
    slot="$slots/$k"
    screen=ordinary size=$KD_WINE_SCREEN_SIZE
    if [ "$k" -gt "$count" ]; then screen=large size=$KD_WINE_LARGE_SCREEN; fi
    mkdir -p "$slot"
    wine_prefix_copy "$template" "$slot/wineprefix" || return 1
    wine_display_start "$slot" "$size" || return 1
    KD_WINE_SLOT_XVFB_PIDS="$KD_WINE_SLOT_XVFB_PIDS $KD_XVFB_PID"
    KD_XVFB_PID=
    printf 'export DISPLAY=%s WINEPREFIX=%s\n' "$DISPLAY" "$slot/wineprefix" >"$slot/env"
    echo "$screen" >"$slot/screen"
    : >"$slot/lock"
    (
      export WINEPREFIX="$slot/wineprefix"
      wineserver -p </dev/null >"$slot/wineserver.log" 2>&1
      # The first program of the server brings up the prefix's system processes, on /dev/null.
      if [ -n "$hold" ]; then
        wine "$hold" "Z:$slot/ready" </dev/null >/dev/null 2>&1 &
      else
        wineboot </dev/null >/dev/null 2>&1
        : >"$slot/ready"
      fi
    )
  done
  # Every slot's desktop is up before the first program.
  local i missing
  for i in $(seq 1 600); do
    missing=0
    for k in $(seq 1 $((count + large))); do
      [ -e "$slots/$k/ready" ] || missing=1
    done
    [ "$missing" = 0 ] && return 0
    sleep 0.1
  done
  echo "wine: the desktops of the slots did not come up" >&2
  return 1
}

# wine_prefix_copy FROM TO: the prefix's programs and libraries are shared as hard links (nothing writes
# them); every other file (the registry, the settings, the users' folders) is a copy of its own.
wine_prefix_copy() {
  local from=$1 to=$2
  local shared='.*\.\(dll\|exe\|drv\|sys\|nls\|acm\|cpl\|ocx\|tlb\|vxd\|ax\|com\|ds\|msstyles\)'
  rm -rf "$to"
  cp -al "$from" "$to" || return 1
  # The links of the other files go before those files are read for their copies.
  (cd "$to" && find . -type f ! -iregex "$shared" -delete) || return 1
  (cd "$from" && find . -type f ! -iregex "$shared" -print0 | tar --null -T - -cf -) | (cd "$to" && tar -xf -)
}

wine_slots_stop() {
  local slot pid
  if [ -n "${KD_WINE_SLOTS:-}" ]; then
    for slot in "$KD_WINE_SLOTS"/*/; do
      [ -d "$slot/wineprefix" ] && WINEPREFIX="$slot/wineprefix" wineserver -k >/dev/null 2>&1
    done
  fi
  for pid in ${KD_WINE_SLOT_XVFB_PIDS:-}; do
    kill "$pid" >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
  done
  KD_WINE_SLOT_XVFB_PIDS=
  unset KD_WINE_SLOTS
}
