# The case of the shipped program's end-to-end test (kd_screens_program_e2e_win_test), read by
# device/testutil/serialpty_fixture.sh with DATA_DIR screens/transfer/testdata, against a fresh simulator on COM11 (the
# other fixtures take COM5, COM7, COM9, COM12 and COM14 and may run side by side).
memory="$data/../../../device/testdata/transfer613.txt"
DUMP_EXPECT=screens_route613_dump.txt run_case e2e ProgramEndToEnd.WriteARouteReadMeasurementsAndKeepThePort \
  613 11 -f "$memory"
