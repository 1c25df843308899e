// collector-sim: a simulated collector on the master side of a pseudo-terminal. See README.md.
#include <getopt.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tools/collector-sim/sim_device.h"
#include "tools/collector-sim/sim_pty.h"

namespace {

// Runs a simulated device on a pseudo-terminal from the command line. The options are gathered
// first, then the device is set up in order: profile, options, fixture, access word, faults, log.
// Once the terminal is open and its path announced, the main thread stays in Serve while one
// thread takes the signals and another polls for the release file. Both share the device with the
// main thread, so they are joined before the last dump and before the locals go. Wrong options or
// input files exit with 2, failures to set up the line with 1.
const char g_Usage[] =
    "usage: collector-sim [options]\n"
    "  -p, --profile NAME        device profile (default 613); --list-profiles shows them\n"
    "  -f, --fixture FILE        memory contents to start with\n"
    "  -d, --dump FILE           memory written here on SIGUSR1 and at exit\n"
    "  -l, --log FILE            exchange log (default: standard error; 'none' for no log)\n"
    "  -F, --fault RULE          fault rule KEY[@N]:ACTION[,ACTION...] (repeatable)\n"
    "      --faults FILE         fault rules, one a line\n"
    "  -s, --slave-file FILE     write the pty slave path into FILE once the line is ready\n"
    "      --link PATH           make PATH a symbolic link to the slave (replacing what is there)\n"
    "      --release-file FILE   a hold also ends when FILE appears (it is removed then)\n"
    "      --identity N          'S' 07 answer instead of the profile's\n"
    "      --identity-value N    'S' 08 answer instead of the profile's\n"
    "      --access-word TEXT    access word (default Rarara, or the fixture's)\n"
    "      --ack-probe MS        wait after 't' before acknowledging (default 20; 0 at once)\n"
    "      --byte-timeout MS     gap that drops a partial packet (default 300)\n"
    "      --idle-reset MS       silence that returns the device to 4800 baud (default 0: never)\n"
    "      --first-part N        record bytes in an 'X' reply (1..253, default 253)\n"
    "      --piece N             record bytes in a 'Y' reply (1..255, default 255)\n"
    "      --chunk N             block bytes in a 724 'v' reply (1..255, default 255)\n"
    "      --line-timing         every byte takes its time at the line rate\n"
    "      --no-speed-check      answer whatever line speed the host set\n"
    "      --no-access-check     writes and erase without the access word\n"
    "      --list-profiles       list the profiles and exit\n"
    "Signals: SIGUSR1 dumps the memory, SIGUSR2 releases a hold, SIGHUP resets the line,\n"
    "SIGTERM/SIGINT dump and exit.\n";

// The values start at 1000, above every character code, so what getopt_long returns for a
// long-only option can never equal a short option's letter in the same switch.
enum enumLongOption {
  eOptFaults = 1000,
  eOptLink,
  eOptIdentity,
  eOptIdentityValue,
  eOptAccessWord,
  eOptAckProbe,
  eOptByteTimeout,
  eOptIdleReset,
  eOptFirstPart,
  eOptPiece,
  eOptChunk,
  eOptLineTiming,
  eOptNoSpeedCheck,
  eOptNoAccessCheck,
  eOptListProfiles,
  eOptReleaseFile,
};

// Writes through a temporary file and a rename, so a script never sees half a file.
bool FileWrite(const std::string& path, const std::string& text) {
  // The temporary file lies beside the target, normally on the same file system, where rename
  // swaps it in as one step and replaces an older file of that name.
  std::string temporary = path + ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f) return false;
  }
  return rename(temporary.c_str(), path.c_str()) == 0;
}

// Accepts only a whole decimal number within low..high and leaves *value alone otherwise. "12x"
// fails because strtol stops at the x, and an empty text fails on its first character. A number
// too big for long comes back as the largest or smallest long, which lies outside all the ranges
// asked for below.
bool Number(const char* text, long low, long high, int32_t* value) {
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Each entry has a null flag, so getopt_long returns its last field. Options with a short form
  // give the letter there, and both spellings reach the same case.
  static const option longOptions[] = {
      {"profile", required_argument, nullptr, 'p'},
      {"fixture", required_argument, nullptr, 'f'},
      {"dump", required_argument, nullptr, 'd'},
      {"log", required_argument, nullptr, 'l'},
      {"fault", required_argument, nullptr, 'F'},
      {"faults", required_argument, nullptr, eOptFaults},
      {"slave-file", required_argument, nullptr, 's'},
      {"link", required_argument, nullptr, eOptLink},
      {"identity", required_argument, nullptr, eOptIdentity},
      {"identity-value", required_argument, nullptr, eOptIdentityValue},
      {"access-word", required_argument, nullptr, eOptAccessWord},
      {"ack-probe", required_argument, nullptr, eOptAckProbe},
      {"byte-timeout", required_argument, nullptr, eOptByteTimeout},
      {"idle-reset", required_argument, nullptr, eOptIdleReset},
      {"first-part", required_argument, nullptr, eOptFirstPart},
      {"piece", required_argument, nullptr, eOptPiece},
      {"chunk", required_argument, nullptr, eOptChunk},
      {"line-timing", no_argument, nullptr, eOptLineTiming},
      {"no-speed-check", no_argument, nullptr, eOptNoSpeedCheck},
      {"no-access-check", no_argument, nullptr, eOptNoAccessCheck},
      {"list-profiles", no_argument, nullptr, eOptListProfiles},
      {"release-file", required_argument, nullptr, eOptReleaseFile},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  std::string profile = "613", fixture, dump, logPath, slaveFile, link, accessWord, releaseFile;
  std::string faults;
  structSimOptions options;
  // Tells an access word that was given from none at all, so an empty one is still checked and
  // refused for its length.
  bool accessWordSet = false;
  int c;
  // Prints the reason with the usage text and yields 2, so a caller can report and leave main in
  // one return.
  auto bad = [](const char* what) {
    fprintf(stderr, "collector-sim: %s\n%s", what, g_Usage);
    return 2;
  };
  while ((c = getopt_long(argc, argv, "p:f:d:l:F:s:h", longOptions, nullptr)) != -1) {
    switch (c) {
      case 'p':
        profile = optarg;
        break;
      case 'f':
        fixture = optarg;
        break;
      case 'd':
        dump = optarg;
        break;
      case 'l':
        logPath = optarg;
        break;
      case 'F':
        // Rules collect in one text, one a line: -F A -F B gives "A\nB\n". They are parsed
        // together by FaultsAdd, after the profile and the fixture are in place.
        faults += std::string(optarg) + "\n";
        break;
      case eOptFaults: {
        std::string text;
        if (!SimFileRead(optarg, &text)) return bad("cannot read the fault file");
        // The added newline keeps the last rule of a file without a final line end from running
        // into the next rule.
        faults += text + "\n";
        break;
      }
      case 's':
        slaveFile = optarg;
        break;
      case eOptLink:
        link = optarg;
        break;
      case eOptReleaseFile:
        releaseFile = optarg;
        break;
      case eOptIdentity:
        if (!Number(optarg, 0, 65535, &options.identity)) return bad("--identity takes 0..65535");
        break;
      case eOptIdentityValue:
        if (!Number(optarg, 0, 65535, &options.identityValue)) return bad("--identity-value takes 0..65535");
        break;
      case eOptAccessWord:
        accessWord = optarg;
        accessWordSet = true;
        break;
      case eOptAckProbe:
        if (!Number(optarg, 0, 1000, &options.ackProbeMs)) return bad("--ack-probe takes 0..1000");
        break;
      case eOptByteTimeout:
        if (!Number(optarg, 1, 60000, &options.byteTimeoutMs)) return bad("--byte-timeout takes 1..60000");
        break;
      case eOptIdleReset:
        if (!Number(optarg, 0, 3600000, &options.idleResetMs)) return bad("--idle-reset takes 0..3600000");
        break;
      case eOptFirstPart:
        if (!Number(optarg, 1, 253, &options.firstPartMax)) return bad("--first-part takes 1..253");
        break;
      case eOptPiece:
        if (!Number(optarg, 1, 255, &options.pieceMax)) return bad("--piece takes 1..255");
        break;
      case eOptChunk:
        if (!Number(optarg, 1, 255, &options.chunkMax)) return bad("--chunk takes 1..255");
        break;
      case eOptLineTiming:
        options.lineTiming = true;
        break;
      case eOptNoSpeedCheck:
        options.speedCheck = false;
        break;
      case eOptNoAccessCheck:
        options.accessRequired = false;
        break;
      case eOptListProfiles:
        // Listing ends the program at once, so options after this one are not looked at.
        for (const CSimProfile& p : SimProfiles()) {
          printf("%-12s %-24s kind %d  protocol %d  identity %u  value %u\n", p.name.c_str(), p.title.c_str(),
                 p.kind, p.protocol, p.identity, p.identityValue);
        }
        return 0;
      case 'h':
        fputs(g_Usage, stdout);
        return 0;
      default:
        return bad("unknown option");
    }
  }
  if (optind < argc) return bad("unexpected argument");

  CSimDevice device;
  if (device.ProfileSet(profile) != CSimDevice::eDone) return bad(("unknown profile " + profile).c_str());
  device.OptionsSet(options);
  std::string error;
  // A file that cannot be read sets error, and the test below then skips FixtureLoad; either
  // failure is reported by the same message.
  if (!fixture.empty()) {
    std::string text;
    if (!SimFileRead(fixture, &text)) error = "cannot read " + fixture;
    if (!error.empty() || device.FixtureLoad(text, &error) != CSimDevice::eDone) {
      fprintf(stderr, "collector-sim: %s: %s\n", fixture.c_str(), error.c_str());
      return 2;
    }
  }
  // Comes after the fixture is loaded, so a word from the command line wins over the fixture's.
  if (accessWordSet) {
    if (device.Profile().protocol != 5) return bad("--access-word is for the protocol 5 models");
    // The word is changed in a local memory object and handed back with MemorySet only after it
    // has proved to be six characters long.
    CSimMemory memory = device.MemoryGet();
    if (!SimNameFromText(accessWord, &memory.accessWord, &error) || memory.accessWord.size() != 6) {
      return bad("--access-word takes six characters");
    }
    device.MemorySet(memory);
  }
  if (device.FaultsAdd(faults, &error) != CSimDevice::eDone) {
    fprintf(stderr, "collector-sim: %s\n", error.c_str());
    return 2;
  }
  FILE* log = stderr;
  if (logPath == "none") {
    log = nullptr;
  } else if (!logPath.empty() && logPath != "-") {
    // Opened for appending, so the exchanges of earlier runs stay in the file. No path, or "-",
    // keeps standard error.
    log = fopen(logPath.c_str(), "a");
    if (!log) return bad("cannot open the log file");
  }
  device.LogSet(log);

  // Signals are taken by one thread with sigwait; block them everywhere first.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGUSR1, SIGUSR2, SIGHUP, SIGTERM, SIGINT}) sigaddset(&signals, s);
  // Threads inherit this mask, so it must be set before any is started. A signal that arrives
  // during the setup below stays pending until the signal thread waits for it, instead of ending
  // the program.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  CSimPty pty;
  int opened = pty.Open();
  if (opened != CSimPty::eOpenDone) {
    fprintf(stderr, "collector-sim: cannot make the pseudo-terminal (step %d)\n", opened);
    return 1;
  }
  // The slave becomes this program's own controlling terminal, in a session of its own. Otherwise the
  // first session leader without a terminal that opens the line (Wine's server does) takes it, and the
  // hang-up at our exit is delivered there.
  if (getsid(0) != getpid()) setsid();
  // Only a session leader without a controlling terminal can take one, hence the setsid first. The
  // 0 asks not to take the terminal from another session.
  ioctl(pty.SlaveDescriptor(), TIOCSCTTY, 0);
  if (!link.empty()) {
    // symlink fails when the name exists, so a link left by an earlier run must go first. Having
    // nothing to remove is no error.
    unlink(link.c_str());
    if (symlink(pty.SlavePath().c_str(), link.c_str()) != 0) {
      fprintf(stderr, "collector-sim: cannot link %s\n", link.c_str());
      return 1;
    }
  }
  // Written after the link is made, so a script that waits for this file finds the link already
  // there.
  if (!slaveFile.empty() && !FileWrite(slaveFile, pty.SlavePath() + "\n")) {
    fprintf(stderr, "collector-sim: cannot write %s\n", slaveFile.c_str());
    return 1;
  }
  printf("slave %s\n", pty.SlavePath().c_str());
  // Standard output to a pipe is buffered in full; without the flush a reader waiting for the path
  // would not get it while the simulator serves.
  fflush(stdout);
  if (log) {
    fprintf(log, "collector-sim: profile %s on %s (pid %d)\n", profile.c_str(), pty.SlavePath().c_str(),
            static_cast<int>(getpid()));
    fflush(log);
  }

  // Called by the signal thread, and by main only after that thread is joined, so two dumps never
  // write the same temporary file at once.
  auto dumpWrite = [&]() {
    if (dump.empty()) return;
    if (!FileWrite(dump, device.MemoryDump()) && log)
      fprintf(log, "collector-sim: cannot write %s\n", dump.c_str());
  };
  // sigwait hands the signals to an ordinary thread, so the work here may take locks, allocate and
  // write files, which a signal handler must not do.
  std::thread signalThread([&]() {
    for (;;) {
      int s = 0;
      if (sigwait(&signals, &s) != 0) continue;
      if (s == SIGUSR1) {
        dumpWrite();
      } else if (s == SIGUSR2) {
        device.HoldRelease();
      } else if (s == SIGHUP) {
        device.LineReset();
      } else {
        // SIGTERM and SIGINT end up here. No dump is written at this point: main does it once
        // Serve has returned and the threads are joined.
        device.ServeStop();
        pty.Close();
        return;
      }
    }
  });
  // The release file: the signal of a program that sends none (a test under Wine writes the file).
  std::atomic<bool> served{false};
  std::thread releaseThread([&]() {
    // Without a release file the loop ends at once and the thread has nothing to do.
    while (!releaseFile.empty() && !served) {
      if (access(releaseFile.c_str(), F_OK) == 0) {
        // The file is removed before the hold is released, so one appearance gives one release and
        // the name is free for the next.
        unlink(releaseFile.c_str());
        device.HoldRelease();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  device.Serve(pty);
  // Must be set before the join: with a release file named, the polling loop ends only on this
  // flag, within about one 2 ms sleep.
  served = true;
  releaseThread.join();
  // Serve also ends when the line fails; wake the signal thread so it ends too.
  pthread_kill(signalThread.native_handle(), SIGTERM);
  signalThread.join();
  dumpWrite();
  if (!link.empty()) unlink(link.c_str());
  // Closed last, since dumpWrite may still log a failure.
  if (log && log != stderr) fclose(log);
  return 0;
}
