// Times a GUI program as a whole process, the way a user meets it: from starting it to the first
// paint of its main window (the first drawing the X server reports after the window is mapped,
// rectangles smaller than 32 pixels aside), and from the window manager's close request (what the
// title bar's close box sends) to the process having ended. Runs the program several times and
// prints each run and the median. The time to the map, and from the close request to the window
// being unmapped, are printed beside them.
//
//   window_probe RUNS PROGRAM [ARG ...]
//
// Needs an X display ($DISPLAY); a window manager is not needed and is better left out, so that
// nothing else takes part in mapping the window.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c,
                                xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name),
                                nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The process that owns a window, from the _NET_WM_PID property Qt sets; 0 when unknown.
pid_t windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c,
                                 xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                                 nullptr);
    pid_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<std::uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

struct Run
{
    double mapped = -1;
    double painted = -1;
    double gone = -1; // the window unmapped after the close request
    double closed = -1;
};

// One connection for all runs: the X server resets when its last client leaves, and a connection
// made during the reset fails.
xcb_connection_t *connection()
{
    static xcb_connection_t *c = [] {
        xcb_connection_t *made = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(made)) {
            std::fprintf(stderr, "window_probe: no X display\n");
            std::exit(2);
        }
        xcb_damage_query_version_reply_t *version
            = xcb_damage_query_version_reply(made, xcb_damage_query_version(made, 1, 1), nullptr);
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(made, &xcb_damage_id);
        if (!version || !damage || !damage->present) {
            std::fprintf(stderr, "window_probe: the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        std::free(version);
        // Drawing into any window is reported on the root window.
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(made)).data;
        xcb_damage_create(made,
                          xcb_generate_id(made),
                          screen->root,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        return made;
    }();
    return c;
}

Run runOnce(char **argv)
{
    Run run;
    xcb_connection_t *c = connection();
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    xcb_flush(c);

    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "window_probe: cannot start %s\n", argv[0]);
        std::exit(2);
    }

    // The first paint is the first drawing after the map: nothing else draws on the display.
    const std::uint8_t damageNotify = xcb_get_extension_data(c, &xcb_damage_id)->first_event
                                      + XCB_DAMAGE_NOTIFY;
    xcb_window_t window = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(c);
    while (run.painted < 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY && window == XCB_WINDOW_NONE) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && windowPid(c, map->window, netWmPid) == child) {
                    window = map->window;
                    run.mapped = millis(start, Clock::now());
                }
            } else if (type == damageNotify && window != XCB_WINDOW_NONE && run.painted < 0) {
                const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (damage->area.width >= 32 && damage->area.height >= 32)
                    run.painted = millis(start, Clock::now());
            }
            std::free(event);
        }
    }

    if (window != XCB_WINDOW_NONE) {
        // Let the program finish what it does after showing the window, as a user would.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        const Clock::time_point closing = Clock::now();
        xcb_send_event(c,
                       0,
                       window,
                       XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
        int status = 0;
        // A program that does not end within 30 s is killed and its close counts as failed.
        for (int waited = 0; waited < 30000; ++waited) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const std::uint8_t type = event->response_type & 0x7F;
                if (run.gone < 0
                    && ((type == XCB_UNMAP_NOTIFY
                         && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == window)
                        || (type == XCB_DESTROY_NOTIFY
                            && reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window
                                   == window)))
                    run.gone = millis(closing, Clock::now());
                std::free(event);
            }
            if (::waitpid(child, &status, WNOHANG) == child) {
                run.closed = millis(closing, Clock::now());
                child = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (child != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe RUNS PROGRAM [ARG ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> painted, closed;
    runOnce(argv + 2); // warm-up: the file system cache, the font cache
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(argv + 2);
        std::printf(
            "run %d: painted %.1f ms, closed %.1f ms, mapped %.1f ms, window gone %.1f ms\n",
            i + 1,
            r.painted,
            r.closed,
            r.mapped,
            r.gone);
        if (r.painted >= 0)
            painted.push_back(r.painted);
        if (r.closed >= 0)
            closed.push_back(r.closed);
    }
    std::printf("median: painted %.1f ms, closed %.1f ms (%zu runs)\n",
                median(painted),
                median(closed),
                painted.size());
    return painted.size() == std::size_t(runs) && closed.size() == std::size_t(runs) ? 0 : 1;
}
