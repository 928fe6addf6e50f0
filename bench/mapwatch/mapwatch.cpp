// mapwatch: starts a program on the X display and reports, for every
// top-level window the program maps, how long after the start it was mapped.
//
// It listens for MapNotify on the root window (SubstructureNotify), so with
// no window manager every top-level map is seen the moment the server makes
// it; the time is taken from CLOCK_MONOTONIC when the event arrives (poll()
// wakes on the connection, no polling interval). The start time is taken
// just before fork(); exec follows at once. At every map the program's
// VmHWM and VmRSS are read from /proc/PID/status before anything else.
//
// usage: mapwatch [--until-name NAME | --until-first] [--timeout-ms N]
//                 [--cwd DIR] [--log FILE] -- PROGRAM [ARGS...]
//
// Output, tab-separated key=value fields: first
//   start  clock_ms=...   (the start on CLOCK_MONOTONIC, for other tools)
// then one line per map:
//   map  t_ms=...  window=0x...  name=...  width=...  height=...  hwm_kib=...  rss_kib=...
// then one "end" line: reached=1|0 reason=... The program is ended with
// SIGTERM (then SIGKILL) once the awaited window is mapped.
// Exit status: 0 when the awaited window was mapped, 1 otherwise.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Memory {
    long hwmKib = -1;
    long rssKib = -1;
};

Memory readMemory(pid_t pid)
{
    Memory m;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            m.hwmKib = std::strtol(line + 6, nullptr, 10);
        else if (std::strncmp(line, "VmRSS:", 6) == 0)
            m.rssKib = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
    return m;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::string property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
    std::string s;
    if (r && r->format == 8)
        s.assign(static_cast<const char *>(xcb_get_property_value(r)),
                 static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return s;
}

// Names can hold anything; keep the output one line of tab-separated fields.
std::string clean(std::string s)
{
    for (char &ch : s) {
        if (ch == '\t' || ch == '\n' || ch == '\r')
            ch = ' ';
    }
    return s;
}

void endChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const double deadline = nowMs() + 3000;
    while (nowMs() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int usage()
{
    std::fprintf(stderr, "usage: mapwatch [--until-name NAME | --until-first] [--timeout-ms N] "
                         "[--cwd DIR] [--log FILE] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char *argv[])
{
    std::string untilName;
    bool untilFirst = false;
    double timeoutMs = 30000;
    const char *cwd = nullptr;
    const char *logPath = "/dev/null";
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--until-first") {
            untilFirst = true;
        } else if (a == "--until-name" && i + 1 < argc) {
            untilName = argv[++i];
        } else if (a == "--timeout-ms" && i + 1 < argc) {
            timeoutMs = std::atof(argv[++i]);
        } else if (a == "--cwd" && i + 1 < argc) {
            cwd = argv[++i];
        } else if (a == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (i >= argc || (!untilFirst && untilName.empty()))
        return usage();

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: cannot connect to the X display\n");
        return 2;
    }
    const int xfd = xcb_get_file_descriptor(c);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *e = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "mapwatch: cannot watch the root window (error %d)\n", e->error_code);
        return 2;
    }
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");

    // The child tells through this pipe when exec fails; on success the pipe
    // closes with exec.
    int failPipe[2];
    if (pipe2(failPipe, O_CLOEXEC) != 0)
        return 2;

    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        close(failPipe[0]);
        setpgid(0, 0);
        if (cwd && chdir(cwd) != 0)
            _exit(127);
        const int logFd = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (logFd >= 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
            close(logFd);
        }
        execvp(argv[i], argv + i);
        const int err = errno;
        (void)!write(failPipe[1], &err, sizeof err);
        _exit(127);
    }
    close(failPipe[1]);
    std::printf("start\tclock_ms=%.3f\n", t0);
    int execErr = 0;
    if (read(failPipe[0], &execErr, sizeof execErr) == static_cast<ssize_t>(sizeof execErr)) {
        std::printf("end\treached=0\treason=exec failed: %s\n", std::strerror(execErr));
        waitpid(pid, nullptr, 0);
        return 1;
    }
    close(failPipe[0]);

    bool reached = false;
    std::string reason = "timeout";
    const double deadline = t0 + timeoutMs;
    while (!reached) {
        const double left = deadline - nowMs();
        if (left <= 0)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            reason = "program ended with status " +
                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status)
                                                      : 128 + WTERMSIG(status));
            std::printf("end\treached=0\treason=%s\n", reason.c_str());
            return 1;
        }
        pollfd p{xfd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left < 20 ? left + 1 : 20));
        while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            const double t = nowMs();
            if ((ev->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(ev);
                const Memory mem = readMemory(pid);
                if (!m->override_redirect) {
                    std::string name = property(c, m->window, netWmName, utf8);
                    if (name.empty())
                        name = property(c, m->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
                    int width = -1, height = -1;
                    if (xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(
                            c, xcb_get_geometry(c, m->window), nullptr)) {
                        width = g->width;
                        height = g->height;
                        std::free(g);
                    }
                    std::printf("map\tt_ms=%.3f\twindow=0x%x\tname=%s\twidth=%d\theight=%d\t"
                                "hwm_kib=%ld\trss_kib=%ld\n",
                                t - t0, m->window, clean(name).c_str(), width, height, mem.hwmKib,
                                mem.rssKib);
                    if (untilFirst || name == untilName) {
                        reached = true;
                        reason = "mapped";
                    }
                }
            }
            std::free(ev);
        }
        if (xcb_connection_has_error(c)) {
            reason = "X connection lost";
            break;
        }
    }
    std::printf("end\treached=%d\treason=%s\n", reached ? 1 : 0, reason.c_str());
    std::fflush(stdout);
    endChild(pid);
    xcb_disconnect(c);
    return reached ? 0 : 1;
}
