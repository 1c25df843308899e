#!/usr/bin/env bash
# Runs the COM port tests of the collector link under Wine, one case per simulator start:
#   serialpty_fixture.sh TEST_EXE COLLECTOR_SIM DATA_DIR [SUITE]
# SUITE "link" (the default) runs the cases of the link program, "transfer" those of the transfers; a
# SUITE that names a file is read as the list of cases (run_case lines) of another program.
# For every case: a fresh collector simulator on a new pseudo-terminal with the case's profile (and
# memory), the slave linked as $WINEPREFIX/dosdevices/comN, the test program run under Wine with a
# filter for the case (a hold of the simulator ends when the case writes the file KD_SIM_RELEASE names),
# then the simulator stopped by its PID. Nothing is taken from an earlier run.
# WINEPREFIX (and DISPLAY) come from the caller: ctest runs this script through scripts/lib/wine-slot,
# which gives it a worker slot of its own, with its own prefix, so the COM port numbers of the cases
# (links in that prefix's dosdevices) are the slot's own. With GTEST_OUTPUT=xml:DIR/ every run writes
# its own report DIR/<program>-<case>.xml.
set -u

exe=$1
sim=$2
data=$3
suite=${4:-link}
: "${WINEPREFIX:?WINEPREFIX is not set (scripts/lib/wine.sh wine_start)}"
[ -f "$exe" ] || { echo "no test program $exe" >&2; exit 1; }
[ -x "$sim" ] || { echo "no collector simulator $sim" >&2; exit 1; }

work=$(mktemp -d -t kd-serialpty.XXXXXX)
sim_pid=
link=
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
  fi
  [ -n "$link" ] && rm -f "$link"
  link=
}
trap 'cleanup; rm -rf "$work"' EXIT

xml_dir=
case "${GTEST_OUTPUT:-}" in
  xml:*/) xml_dir=${GTEST_OUTPUT#xml:} ;;
esac
program=$(basename "$exe" .exe)

failed=0
passed=0

# run_case NAME FILTER PROFILE COM [simulator options...]
# With DUMP_EXPECT set to a file of the data directory, the simulator's memory dump at its exit must
# equal that file (comments, blank lines and the clock line left out of both).
run_case() {
  local name=$1 filter=$2 profile=$3 com=$4
  shift 4
  local dir="$work/$name"
  mkdir -p "$dir"
  link="$WINEPREFIX/dosdevices/com$com"
  rm -f "$link"
  # The case learns the name of its memory fixture and its fault rules.
  local fixture="" fault="" a prev=""
  for a in "$@"; do
    [ "$prev" = "-f" ] && fixture=$(basename "$a")
    [ "$prev" = "-F" ] && fault="$fault $a"
    prev=$a
  done
  "$sim" -p "$profile" -l "$dir/sim.log" -s "$dir/slave" --link "$link" -d "$dir/dump.txt" \
    --release-file "$dir/release" "$@" >"$dir/sim.out" 2>&1 &
  sim_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$dir/slave" ] && [ -L "$link" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$dir/slave" ] || [ ! -L "$link" ]; then
    echo "---- case $name ($profile on COM$com): the simulator did not come up"
    cat "$dir/sim.out"
    cleanup
    failed=$((failed + 1))
    return
  fi
  local args=("--gtest_filter=$filter")
  [ -n "$xml_dir" ] && args+=("--gtest_output=xml:$xml_dir$program-$name.xml")
  KD_TEST_COM=$com KD_SIM_PROFILE=$profile KD_SIM_LOG="Z:$dir/sim.log" KD_SIM_FIXTURE=$fixture \
    KD_SIM_FAULT=$fault KD_SIM_RELEASE="Z:$dir/release" wine "$exe" "${args[@]}" </dev/null >"$dir/test.out" 2>&1
  local rc=$?
  cleanup
  if [ $rc -eq 0 ] && [ -n "${DUMP_EXPECT:-}" ]; then
    local strip='/^[[:space:]]*#/d; /^[[:space:]]*$/d; /^clock /d; s/[[:space:]]*#.*$//'
    # KD_DUMP_SAVE_DIR keeps the dumps (to write the expected files anew after a deliberate change).
    [ -n "${KD_DUMP_SAVE_DIR:-}" ] && cp "$dir/dump.txt" "$KD_DUMP_SAVE_DIR/$DUMP_EXPECT"
    if ! diff <(sed -e "$strip" "$dir/dump.txt") <(sed -e "$strip" "$data/$DUMP_EXPECT") >"$dir/dump.diff"; then
      echo "---- case $name: the collector's memory differs from $DUMP_EXPECT:"
      cat "$dir/dump.diff"
      rc=1
    fi
  fi
  if [ $rc -ne 0 ]; then
    failed=$((failed + 1))
    echo "---- case $name ($profile on COM$com) failed:"
    cat "$dir/test.out"
    echo "---- simulator log:"
    cat "$dir/sim.log" 2>/dev/null
    cat "$dir/sim.out"
  else
    passed=$((passed + 1))
    echo "case $name ($profile on COM$com): passed"
  fi
}

if [ -f "$suite" ]; then
  # shellcheck source=/dev/null
  source "$suite"
  echo "$passed cases passed, $failed failed"
  [ $failed -eq 0 ]
  exit
fi

if [ "$suite" = transfer ]; then
  # The transfers through the communication manager, on COM ports of their own so that they may run
  # beside the link cases.
  for p in 724-4.1 2860-2.1 2860-2.2 724-4.3 613 724-3.0 kr480 unknown-4.2 unknown-6.0 short comma silent; do
    run_case "detect-$p" TransferPty.DetectionNamesTheModel "$p" 7
  done
  for p in 724-4.1 724-4.3; do
    run_case "read-$p" TransferPty.EveryReadModeOfTheModel "$p" 7 -f "$data/transfer724.txt"
  done
  run_case read-724-3.0 TransferPty.EveryReadModeOfTheModel 724-3.0 7 -f "$data/transfer724_30.txt"
  for p in 2860-2.1 2860-2.2; do
    run_case "read-$p" TransferPty.EveryReadModeOfTheModel "$p" 7 -f "$data/transfer2860.txt"
  done
  for p in 613 613-99 kr480; do
    run_case "read-$p" TransferPty.EveryReadModeOfTheModel "$p" 14 -f "$data/transfer613.txt"
  done
  DUMP_EXPECT=route2860_21_dump.txt run_case route-2860-2.1 TransferPty.RouteWriteThenReadRoundTrips 2860-2.1 7
  DUMP_EXPECT=route2860_22_dump.txt run_case route-2860-2.2 TransferPty.RouteWriteThenReadRoundTrips 2860-2.2 7
  run_case route-2860-cut TransferPty.ARouteWriteStopsWhereTheLineFails 2860-2.1 7 -F "1E@2:hold"
  run_case route-2860-garbage TransferPty.ARouteWriteStopsWhereTheLineFails 2860-2.1 7 -F "1E@1:garbage=5A5A5A"
  for p in 613 kr480; do
    DUMP_EXPECT=route613_dump.txt run_case "route-$p" TransferPty.RouteWriteThenReadRoundTrips "$p" 7 \
      -f "$data/transfer613.txt"
  done
  for f in balancing_empty balancing_first balancing_other; do
    run_case "$f" TransferPty.BalancingResultBecomesTheFirstMeasurement 613 7 -f "$data/$f.txt"
  done
  run_case read-fault TransferPty.AFailedReadEndsTheWalkAndLeavesTheDatabase 613 7 -f "$data/transfer613.txt" \
    -F "X@2:noreply"
  run_case read-cancel TransferPty.AFailedReadEndsTheWalkAndLeavesTheDatabase 613 7 -f "$data/transfer613.txt"
  # The second measurement's reply is held until the test has pressed Cancel (150 ms at the most).
  run_case ui-cancel TransferPty.TheUserCancelsThroughTheProgressDialog 613 7 -f "$data/transfer613.txt" \
    -F "X@2:holdreply=150"
  echo "$passed cases passed, $failed failed"
  [ $failed -eq 0 ]
  exit
fi

detect=SerialPtyTest.VersionQueryMapsProfileToKindAndName
for p in 724-4.1 2860-2.1 2860-2.2 724-4.3 613 724-3.0 kr480 unknown-4.2 unknown-6.0 short comma silent; do
  run_case "detect-$p" "$detect" "$p" 5
done
# COM10 and above need the device namespace name.
run_case detect-613-com12 "$detect" 613 12

for p in 613-99 613 613-999 613-1000 kr480; do
  run_case "pair-$p" SerialPtyTest.BlockPairFromIdentityOneHundred "$p" 5
done

for p in 613 613-99; do
  run_case "late-$p" SerialPtyTest.ReplyFirstByteAwaitedForOneByte "$p" 5 -F "5308@1:delay=300" \
    -F "5308@2:delay=100"
done
run_case speed SerialPtyTest.SpeedSwitchReopensThePortAtTheNewRate 613 12 -f "$data/walk_memory.txt"
run_case walk SerialPtyTest.WalkReadsEveryRecordOnce 613 12 -f "$data/walk_memory.txt"
run_case control-bytes-block SerialPtyTest.LineControlBytesWrittenAndReadBack 613 5
run_case control-bytes-handshake SerialPtyTest.LineControlBytesWrittenAndReadBack 613-99 5

run_case memory-724-4.1 SerialPtyTest.Model724MemoryReadWhole 724-4.1 5 -f "$data/memory724.txt"
run_case memory-724-4.3 SerialPtyTest.Model724MemoryReadWhole 724-4.3 5 -f "$data/memory724.txt"
run_case memory-724-3.0 SerialPtyTest.Model724MemoryReadWhole 724-3.0 5 -f "$data/memory724_30.txt"
run_case memory-2860-2.1 SerialPtyTest.Model2860MemoryClockAndRoute 2860-2.1 5 -f "$data/memory2860.txt"
run_case memory-2860-2.2 SerialPtyTest.Model2860MemoryClockAndRoute 2860-2.2 5 -f "$data/memory2860.txt"

echo "$passed cases passed, $failed failed"
[ $failed -eq 0 ]
