// SPDX-License-Identifier: GPL-3.0-or-later
// Another X client that tries to take the system-wide grab of Return, so a test can check that musha gives
// up its own grab quietly, or holds none. Prints "held" once the grab is in force (or "refused" when
// another client holds it), then "pressed" for every Return it receives, and keeps the grab until stdin
// closes. A "pressed" line proves that the X server has delivered that key: a grab goes to one client only.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

// Grabs every keycode of Return and KP_Enter; false when any grab is refused.
bool grabEnter(xcb_connection_t* connection, const xcb_setup_t* setup, xcb_window_t root) {
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (mapping == nullptr) return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    bool held = true;
    for (int i = 0; i < count; ++i) {
        const xcb_keysym_t symbol = symbols[i * mapping->keysyms_per_keycode];
        if (symbol != XK_Return && symbol != XK_KP_Enter) continue;
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, 0, static_cast<xcb_keycode_t>(setup->min_keycode + i),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error != nullptr) held = false;
        free(error);
    }
    free(mapping);
    return held;
}

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 1;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    say(grabEnter(connection, setup, root) ? "held" : "refused");

    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) say("pressed");
            free(event);
        }
        if (xcb_connection_has_error(connection) || ::poll(watched, 2, -1) < 0) break;
        if (watched[0].revents != 0) {
            char scrap[256];
            if (::read(STDIN_FILENO, scrap, sizeof scrap) <= 0) break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
