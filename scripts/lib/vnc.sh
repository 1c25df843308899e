# Sourced by scripts/run: the virtual display served to a web browser through x11vnc and noVNC.
#   vnc_serve DIR WEBPORT   x11vnc on DISPLAY (local connections only) and noVNC's page on
#                           http://localhost:WEBPORT/vnc.html (WEBPORT taken, or the next free one
#                           up to 19 above); exports KD_VNC_URL and KD_VNC_RFB_PORT. Logs in DIR.
#   vnc_stop                stops both

vnc_free_port() {
  python3 - "$1" "$2" <<'PY'
import socket, sys
first, last = int(sys.argv[1]), int(sys.argv[2])
for port in range(first, last + 1):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
PY
}

vnc_serve() {
  local dir=$1 web
  web=$(vnc_free_port "$2" $(( $2 + 19 )))
  KD_VNC_RFB_PORT=$(vnc_free_port 5900 5999)
  if [ -z "$web" ] || [ -z "$KD_VNC_RFB_PORT" ]; then
    echo "vnc: no free port" >&2
    return 1
  fi
  x11vnc -display "$DISPLAY" -localhost -rfbport "$KD_VNC_RFB_PORT" -nopw -forever -shared \
    -noxdamage -o "$dir/x11vnc.log" </dev/null >/dev/null 2>&1 &
  KD_X11VNC_PID=$!
  websockify --web /usr/share/novnc "127.0.0.1:$web" "127.0.0.1:$KD_VNC_RFB_PORT" \
    </dev/null >"$dir/websockify.log" 2>&1 &
  KD_WEBSOCKIFY_PID=$!
  local i
  for i in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$KD_VNC_RFB_PORT") 2>/dev/null &&
      (exec 3<>"/dev/tcp/127.0.0.1/$web") 2>/dev/null; then
      export KD_VNC_RFB_PORT
      export KD_VNC_URL="http://localhost:$web/vnc.html?autoconnect=true&resize=remote"
      return 0
    fi
    sleep 0.1
  done
  echo "vnc: x11vnc or websockify did not start (logs in $dir)" >&2
  vnc_stop
  return 1
}

vnc_stop() {
  local pid
  for pid in "${KD_WEBSOCKIFY_PID:-}" "${KD_X11VNC_PID:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
  done
  KD_WEBSOCKIFY_PID=
  KD_X11VNC_PID=
}
