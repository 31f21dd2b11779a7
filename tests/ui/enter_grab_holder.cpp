// Another X client that holds the system-wide grab of Return, so a test can check that musha then gives
// up its own grab quietly. Prints "held" once the grab is in force and keeps it until stdin closes.
#include <cstdio>
#include <cstdlib>

#include <X11/keysym.h>
#include <xcb/xcb.h>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 1;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (mapping == nullptr) return 1;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    for (int i = 0; i < count; ++i) {
        const xcb_keysym_t symbol = symbols[i * mapping->keysyms_per_keycode];
        if (symbol == XK_Return || symbol == XK_KP_Enter)
            xcb_grab_key(connection, 1, root, 0, static_cast<xcb_keycode_t>(setup->min_keycode + i),
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    free(mapping);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // a round trip
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    xcb_disconnect(connection);
    return 0;
}
