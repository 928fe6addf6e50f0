// sleeptrace: an LD_PRELOAD library for taking the hand-over apart. It
// writes the CLOCK_MONOTONIC time (the clock mapwatch uses) at the start and
// end of every sleep of 100 ms or more to the file named by
// LEKSIKOR_SLEEPTRACE, so the splash's two designed pauses can be placed
// between the window maps that mapwatch sees. Diagnosis only: the figures
// are measured without it.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool worthNoting(const timespec *req)
{
    return req && (req->tv_sec > 0 || req->tv_nsec >= 100'000'000L);
}

void note(const char *what, const timespec *req, double t)
{
    const char *path = std::getenv("LEKSIKOR_SLEEPTRACE");
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[128];
    const double ms = static_cast<double>(req->tv_sec) * 1e3 + static_cast<double>(req->tv_nsec) / 1e6;
    const int n = std::snprintf(line, sizeof line, "%s\tt_ms=%.3f\tsleep_ms=%.0f\n", what, t, ms);
    if (n > 0)
        (void)!write(fd, line, static_cast<size_t>(n));
    close(fd);
}

template <class F>
F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int nanosleep(const timespec *req, timespec *rem)
{
    using Fn = int (*)(const timespec *, timespec *);
    static const Fn real = next<Fn>("nanosleep");
    const bool noted = worthNoting(req);
    if (noted)
        note("sleep_begin", req, nowMs());
    const int r = real(req, rem);
    if (noted)
        note("sleep_end", req, nowMs());
    return r;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec *req, timespec *rem)
{
    using Fn = int (*)(clockid_t, int, const timespec *, timespec *);
    static const Fn real = next<Fn>("clock_nanosleep");
    const bool noted = flags == 0 && worthNoting(req);
    if (noted)
        note("sleep_begin", req, nowMs());
    const int r = real(clock, flags, req, rem);
    if (noted)
        note("sleep_end", req, nowMs());
    return r;
}
