// launch_until_mapped PROGRAM [ARGS...]: starts the program on the X display of $DISPLAY and waits
// for it to map its first top-level window, then for the window's first paint. Prints
// "PID MAP_MS WINDOW PAINT_MS" (the times from just before the start to the map and to the first
// paint, and the mapped window's id; PAINT_MS is -1 when nothing was painted within 10 s) and leaves
// the program running for the caller to measure and end.
//
// The first paint is seen on a server whose root window is black (Xvfb -br): a window that has not
// drawn yet shows the root through it, and a toolkit flushes its whole first frame at once, so the
// first pixel of the window's middle row that is not black marks the frame. A window that the server
// fills with a background of its own (GTK's) shows as painted at its map.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Row {
    std::int16_t y = 0;
    std::uint16_t width = 0;
};

// The window's middle row, asked once: the program has sized its window before mapping it.
Row MiddleRow(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry{
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free};
    if (!geometry)
        return {};
    return {static_cast<std::int16_t>(geometry->height / 2), geometry->width};
}

bool Painted(xcb_connection_t* connection, xcb_window_t window, Row row) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image{
        xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, row.y, row.width, 1, ~0U),
            nullptr),
        &std::free};
    if (!image)
        return false;
    const std::uint8_t* bytes = xcb_get_image_data(image.get());
    return std::any_of(bytes, bytes + xcb_get_image_data_length(image.get()),
                       [](std::uint8_t b) { return b != 0; });
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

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

    const auto start = Clock::now();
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
            const double mapped = MillisecondsSince(start);
            const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window;
            const Row row = MiddleRow(connection.get(), window);
            double painted = -1;
            while (row.width > 0 && MillisecondsSince(start) < mapped + 10'000) {
                if (Painted(connection.get(), window, row)) {
                    painted = MillisecondsSince(start);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            }
            std::printf("%d %.1f %u %.1f\n", static_cast<int>(pid), mapped, window, painted);
            return 0;
        }
    }
    kill(pid, SIGTERM);
    return 1;
}
