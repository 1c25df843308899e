# Sourced by the scripts: SQLite's C code for the Windows build of the record engine's benchmark, from
# Debian's sqlite3 source package (apt-get source, with a deb-src entry made from the machine's own deb
# entries when there is none), put together into sqlite3.c once.
#   sqlite_source_prepare DIR LOG   0 when DIR holds sqlite3.c and sqlite3.h (made now or before); else
#                                   the log's end and 1

# A deb-src entry for every deb entry of the machine's sources (deb822 files and one-line lists).
sqlite_deb_src_ensure() {
  local out=/etc/apt/sources.list.d/kd-deb-src.sources
  [ -f "$out" ] && return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  local text=""
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    text+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
    text+=$'\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    local lines
    lines=$(sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list)
    [ -n "$lines" ] && printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kd-deb-src.list >/dev/null
  fi
  printf '%s' "$text" | "${sudo_cmd[@]}" tee "$out" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q >/dev/null
}

sqlite_source_prepare() {
  local src=$1 log=$2
  [ -f "$src/sqlite3.c" ] && [ -f "$src/sqlite3.h" ] && return 0
  local fetch="$src.fetch"
  mkdir -p "$(dirname "$log")"
  echo "SQLite's C code from Debian's sqlite3 source package (log: $(log_name "$log"))"
  rm -rf "$fetch" && mkdir -p "$fetch"
  if ( cd "$fetch" &&
       { apt-get source --download-only sqlite3 >"$log" 2>&1 ||
         { sqlite_deb_src_ensure >>"$log" 2>&1 && apt-get source --download-only sqlite3 >>"$log" 2>&1; }; } &&
       dsc=$(ls sqlite3_*.dsc | head -n1) && dpkg-source --no-check -x "$dsc" tree >>"$log" 2>&1 &&
       # The amalgamation: SQLite's build joins its sources into sqlite3.c (with tclsh).
       cd tree && ./configure --disable-tcl >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1 ); then
    mkdir -p "$src"
    cp "$fetch/tree/sqlite3.c" "$fetch/tree/sqlite3.h" "$src/"
    rm -rf "$fetch"
    return 0
  fi
  tail -n 20 "$log"
  echo "SQLite's C code could not be prepared (log: $(log_name "$log"))"
  return 1
}
