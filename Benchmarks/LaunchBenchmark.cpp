// Launch as the user sees it: the time from starting the `vignora` executable to the
// first frame its window paints, beside a bare Qt Widgets window program (BareWindow)
// started the same way. Needs an X server with the Damage extension:
// `xvfb-run -a -s "-screen 0 1920x1200x24" LaunchBenchmark`. Both programs run in one
// temporary home of folders (runtime, state, settings, temporary files), alternately,
// after one launch of each that is not timed. The X server reports the first drawing
// into any top-level window the launched program makes; the clock starts just before
// the program is spawned.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
  double seconds = -1;  // to the first drawing; negative when none came
  double cpuSeconds = 0;  // the program's CPU time (all threads) by then: the load matters less
  int width = 0, height = 0;
};

// User and system CPU seconds the process has used so far.
double processCPUSeconds(pid_t pid) {
  FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!file) return 0;
  char line[2048] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = 0;
  // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
  const char* rest = std::strrchr(line, ')');
  unsigned long long user = 0, system = 0;
  if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) return 0;
  return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The environment of every launch: the caller's, with the program's folders in `home`.
std::vector<std::string> launchEnvironment(const QString& home, const QString& runtime) {
  std::map<std::string, std::string> values;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) values[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  values.erase("QT_QPA_PLATFORM");
  values["XDG_RUNTIME_DIR"] = runtime.toStdString();
  values["XDG_STATE_HOME"] = (home + QStringLiteral("/state")).toStdString();
  values["VG_DEFAULTS_DIR"] = (home + QStringLiteral("/defaults")).toStdString();
  values["TMPDIR"] = (home + QStringLiteral("/tmp")).toStdString();
  values["VG_NO_ALERTS"] = "1";
  std::vector<std::string> out;
  for (const auto& [key, value] : values) out.push_back(key + '=' + value);
  return out;
}

void endProgram(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Starts the program and waits (at most 30 s) for the X server to report drawing into a
// top-level window the program made.
Launch timeLaunch(Display* display, int damageEvent, const std::vector<std::string>& command, const QString& home) {
  static int number = 0;
  const QString runtime = home + QStringLiteral("/run-%1").arg(++number);
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::vector<std::string> environment = launchEnvironment(home, runtime);
  std::vector<char*> argv, envp;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // nothing from earlier launches
  std::vector<std::pair<Window, Damage>> watched;
  Launch launch;
  const Clock::time_point start = Clock::now();
  // The programs' messages would interleave with the figures.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return launch;
  while (launch.seconds < 0 && Clock::now() - start < std::chrono::seconds(30)) {
    if (!XPending(display)) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      ::poll(&connection, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      watched.emplace_back(event.xcreatewindow.window,
                           XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
      XFlush(display);
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (std::none_of(watched.begin(), watched.end(), [&](const auto& w) { return w.first == damage->drawable; }))
        continue;
      launch.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      launch.cpuSeconds = processCPUSeconds(pid);
      launch.width = damage->geometry.width;
      launch.height = damage->geometry.height;
    }
  }
  for (const auto& w : watched) XDamageDestroy(display, w.second);
  XSelectInput(display, root, NoEventMask);
  XSync(display, True);
  endProgram(pid);
  return launch;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void LaunchToFirstPaintedFrame(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    state.SkipWithError("needs an X server with the Damage extension (run under xvfb-run)");
    if (display) XCloseDisplay(display);
    return;
  }
  XSetErrorHandler(ignoreXErrors);  // a window may be gone before its damage is destroyed
  QTemporaryDir home;
  for (const char* folder : {"state", "defaults", "tmp"}) QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
  const std::vector<std::string> ours = {VG_VIGNORA_PROGRAM};
  // Ours once, not timed: the settings and caches a first launch makes, and its window size.
  const Launch first = timeLaunch(display, damageEvent, ours, home.path());
  if (first.seconds < 0) {
    state.SkipWithError("vignora painted no window");
    XCloseDisplay(display);
    return;
  }
  const std::vector<std::string> bare = {VG_BARE_WINDOW_PROGRAM, std::to_string(first.width), std::to_string(first.height)};
  timeLaunch(display, damageEvent, bare, home.path());
  const int rounds = int(state.range(0));
  std::vector<double> oursSeconds, bareSeconds, oursCPU, bareCPU;
  double loadBefore[1] = {0}, loadAfter[1] = {0};
  getloadavg(loadBefore, 1);
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const Launch a = timeLaunch(display, damageEvent, ours, home.path());
      const Launch b = timeLaunch(display, damageEvent, bare, home.path());
      if (a.seconds < 0 || b.seconds < 0) {
        state.SkipWithError("a launch painted no window");
        break;
      }
      oursSeconds.push_back(a.seconds);
      bareSeconds.push_back(b.seconds);
      oursCPU.push_back(a.cpuSeconds);
      bareCPU.push_back(b.cpuSeconds);
    }
  }
  getloadavg(loadAfter, 1);
  XCloseDisplay(display);
  if (oursSeconds.empty()) return;
  const double o = median(oursSeconds), b = median(bareSeconds);
  state.counters["ours_ms"] = o * 1e3;
  state.counters["bare_qt_ms"] = b * 1e3;
  state.counters["ratio"] = o / b;
  state.counters["goal_ratio"] = 1.2;
  state.counters["load"] = (loadBefore[0] + loadAfter[0]) / 2;
  const double oc = median(oursCPU), bc = median(bareCPU);
  state.counters["ours_cpu_ms"] = oc * 1e3;
  state.counters["bare_qt_cpu_ms"] = bc * 1e3;
  std::printf("launch to first painted frame (%dx%d), medians of %zu alternating launches: vignora %.0f ms, bare Qt "
              "window %.0f ms, ratio %.2f (goal 1.2), load average %.1f -> %.1f\n",
              first.width, first.height, oursSeconds.size(), o * 1e3, b * 1e3, o / b, loadBefore[0], loadAfter[0]);
  std::printf("CPU time (all threads) by the first frame: vignora %.0f ms, bare Qt window %.0f ms, ratio %.2f\n", oc * 1e3,
              bc * 1e3, bc > 0 ? oc / bc : 0.0);
}
BENCHMARK(LaunchToFirstPaintedFrame)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
