// kd-sample FOLDER [PORT] [--measurements]: writes a sample working folder for the program
// (sampledata.h): the route database "Database\Routes.db" and "TessraComm.cfg" naming COM port PORT
// (default 5) for both transfers; with --measurements also the sample measurement database
// "Database\Measurements.db", listed after it. An existing database in the folder is added to; the
// configuration is rewritten.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sample/sampledata.h"

int main(int argc, char** argv) {
  int measurements = 0;
  if (argc > 2 && strcmp(argv[argc - 1], "--measurements") == 0) {
    measurements = 1;
    --argc;
  }
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: kd-sample FOLDER [PORT] [--measurements]\n");
    return 2;
  }
  const int port = argc > 2 ? atoi(argv[2]) : 5;
  if (port < 1 || port > 255) {
    fprintf(stderr, "kd-sample: the port must be a number from 1 to 255\n");
    return 2;
  }
  const int32_t r = SampleFolderWrite(argv[1], port, nullptr, 0, measurements);
  if (r != eSampleDone) {
    fprintf(stderr, "kd-sample: the sample folder %s could not be written (%d)\n", argv[1], r);
    return 1;
  }
  return 0;
}
