// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program on the X display and prints how long it took until one of its windows was mapped (in
// milliseconds), then, 2 s later, how much memory it holds (VmRSS, in kB); then ends it.
// Usage: shoprank_window_start PROGRAM [ARGUMENTS...]

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("no X display\n", stderr);
        return 1;
    }
    // Every window mapped on the screen is told to us, as it happens: no polling.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    bool mapped = false;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        free(event);
        if (map) {
            mapped = true;
            break;
        }
    }
    const auto shown = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long rss = 0;
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stol(line.substr(6));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (!mapped)
        return 1;
    std::printf(
        "%lld %ld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown - start).count()),
        rss);
    return 0;
}
