// launch_until_mapped PROGRAM [ARGS...]: starts the program on the X display of $DISPLAY and waits
// for it to map its first top-level window. Prints "PID MILLISECONDS WINDOW" (the time from just
// before the start to the map, and the mapped window's id) and leaves the program running for the
// caller to measure and end.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_until_mapped PROGRAM [ARGS...]\n");
        return 2;
    }
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        std::fprintf(stderr, "launch_until_mapped: cannot open the display\n");
        return 1;
    }
    // Without a window manager, a top-level window's map is a MapNotify on the root window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection.get());

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        // The program outlives this launcher: it must not hold the caller's output pipes open.
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
        xcb_wait_for_event(connection.get()), &std::free}) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            std::printf("%d %.1f %u\n", static_cast<int>(pid), elapsed.count(), map->window);
            return 0;
        }
    }
    kill(pid, SIGTERM);
    return 1;
}
