// tessra-db, the command-line tool for measurement databases: the check the program runs when it opens
// a database (without repairing), the program's repair, the tree with its counters and the export of a
// measurement type's measurements (measexport.h). It uses the program's own domain code and never
// writes a file it was not asked to: check, tree and export open the database without repairing or
// converting it and write nothing into it (nor the program's configuration file); repair writes the
// database and the copy the repair keeps of the damaged file ("-fail"); export writes only its OUT.
//
//   tessra-db check FILE
//   tessra-db repair FILE
//   tessra-db tree FILE [--json]
//   tessra-db export FILE --node "GROUP/MACHINE/POINT/TYPE" --format uff58|csv [--from YYYY-MM-DD]
//             [--to YYYY-MM-DD] OUT
//
// A type's name in a path is its own name, or the name of its type code when it has none; the second
// and later types of one name under one point are named "NAME #2", "NAME #3", ... (as the tree lists
// them). Texts go out in UTF-8; a path is matched in UTF-8 or in the program's code page.
//
// The findings, the report, the tree and the messages go to out; the usage line and the errors to err.
#pragma once

#include <cstdint>
#include <cstdio>

// Exit codes.
enum enumDbToolExit : int32_t {
  eExitDone = 0,        // check: sound; repair: sound or repaired; tree and export: done
  eExitDamaged = 1,     // check: damaged; repair: it failed; tree and export: a damaged file, no such
                        // node, nothing to export or a failed write
  eExitUnreadable = 2,  // the file is missing, empty, cannot be read or holds no measurement database
  eExitNoMemory = 3,    // memory ran out: the command was stopped ("tessra-db: not enough memory: the
                        // command was stopped" on err)
  eExitUsage = 64,      // bad arguments: nothing was read or written
};

// The usage line (without line end).
extern const char kDbToolUsage[];

// Runs the command of argv (argv[0] the program's name) and returns its exit code. A failed allocation
// (std::bad_alloc) anywhere in the command ends it with eExitNoMemory instead of ending the process.
int32_t DbToolRun(int32_t argc, const char* const* argv, FILE* out, FILE* err);
