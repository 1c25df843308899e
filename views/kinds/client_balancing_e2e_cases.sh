# The cases of the client's balancing send from outside (kd_views_client_balancing_e2e_win_test), read
# by device/testutil/serialpty_fixture.sh with DATA_DIR views/balancing/testdata: each against a fresh simulator. The send
# leaves the memory the in-process send test leaves.
memory="$data/../../../device/testdata/balancing_empty.txt"
DUMP_EXPECT=balancingsend_dump.txt run_case e2e-send ClientBalancingEndToEnd.SendFromTheViewReachesTheCollector \
  613 13 -f "$memory"
run_case e2e-no-collector ClientBalancingEndToEnd.WithoutACollectorTheErrorReportAppears silent 13
