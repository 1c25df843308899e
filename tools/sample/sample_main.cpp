// kd-sample FOLDER [PORT]: writes a sample working folder for the program (sampledata.h): the route
// database "Database\Routes.db" and "TessraComm.cfg" naming COM port PORT (default 5) for both
// transfers. An existing database in the folder is added to; the configuration is rewritten.
#include <cstdio>
#include <cstdlib>

#include "tools/sample/sampledata.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: kd-sample FOLDER [PORT]\n");
    return 2;
  }
  const int port = argc > 2 ? atoi(argv[2]) : 5;
  if (port < 1 || port > 255) {
    fprintf(stderr, "kd-sample: the port must be a number from 1 to 255\n");
    return 2;
  }
  const int32_t r = SampleFolderWrite(argv[1], port);
  if (r != eSampleDone) {
    fprintf(stderr, "kd-sample: the sample folder %s could not be written (%d)\n", argv[1], r);
    return 1;
  }
  return 0;
}
