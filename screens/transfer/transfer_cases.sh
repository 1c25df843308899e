# The cases of the transfer screens' test (kd_screens_transfer_win_test), read by
# device/testutil/serialpty_fixture.sh with DATA_DIR screens/transfer/testdata: each against a fresh simulator.
# COM9: the device fixture takes COM5, COM7, COM12 and COM14, and the fixtures may run side by side.
memory="$data/../../../device/testdata/transfer613.txt"
DUMP_EXPECT=screens_route613_dump.txt run_case route-write TransferScreens.WriteRoutesOnAGroupReachesTheCollector \
  613 9 -f "$memory"
DUMP_EXPECT=screens_route613_dump.txt run_case route-write-trees-read \
  TransferScreens.WriteRoutesWhileTheTreesAreReadAndPainted 613 9 -f "$memory"
run_case mea-read TransferScreens.ReadMeasurementsArriveInTheMeasurementTree 613 9 -f "$memory"
run_case mea-read-trees-read TransferScreens.ReadMeasurementsWhileTheTreesAreReadAndPainted 613 9 -f "$memory"
run_case duplicate TransferScreens.ADuplicateMachineNameShowsItsMessageAndSendsNothing 613 9 -f "$memory"
run_case no-collector TransferScreens.WithoutACollectorTheErrorReportAppears silent 9
run_case device-shown TransferScreens.TheCollectorOnThePortIsShownWhenTheScreenOpens 613 9 -f "$memory"
run_case device-silent TransferScreens.TheCollectorOnThePortIsShownWhenTheScreenOpens silent 9
