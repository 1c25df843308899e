// tessra-db: the command-line tool for measurement databases (domain/cli/dbtool.h).
#include <cstdio>

#include "domain/cli/dbtool.h"

int main(int argc, char** argv) {
  return DbToolRun(argc, argv, stdout, stderr);
}
