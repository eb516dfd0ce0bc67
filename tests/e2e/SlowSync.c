/* A disk that is slow to sync, for the program under test: loaded with LD_PRELOAD, it holds every
 * fsync and fdatasync of the process.
 *
 * KORVELANT_SYNC_GATE=path: while a file exists at path, a sync waits; while it waits, a file
 *   path.waiting exists, so the test knows the window thread is held on the disk.
 * KORVELANT_SYNC_DELAY_MS=n: each sync takes n milliseconds longer.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void pause_ms(long ms)
{
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

static void hold(void)
{
    const int saved = errno;
    const char* gate = getenv("KORVELANT_SYNC_GATE");
    if (gate && *gate && access(gate, F_OK) == 0) {
        char waiting[4096];
        snprintf(waiting, sizeof waiting, "%s.waiting", gate);
        const int marker = open(waiting, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (marker >= 0)
            close(marker);
        while (access(gate, F_OK) == 0)
            pause_ms(2);
        unlink(waiting);
    }
    const char* delay = getenv("KORVELANT_SYNC_DELAY_MS");
    if (delay && *delay)
        pause_ms(strtol(delay, NULL, 10));
    errno = saved;
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    hold();
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    hold();
    return real(fd);
}
