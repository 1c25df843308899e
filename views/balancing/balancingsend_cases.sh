# The cases of the balancing send's test (kd_views_balancingsend_win_test), read by
# device/testutil/serialpty_fixture.sh with DATA_DIR views/balancing/testdata: each against a fresh simulator.
memory="$data/../../../device/testdata/balancing_empty.txt"
DUMP_EXPECT=balancingsend_dump.txt run_case send BalancingSend.SendFromTheViewReachesTheCollector 613 13 \
  -f "$memory"
run_case no-collector BalancingSend.WithoutACollectorTheErrorReportAppears silent 13
run_case no-button BalancingSend.NoButtonWithoutAModel613FamilyCollector silent 13
