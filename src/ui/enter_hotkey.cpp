// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/enter_hotkey.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace musha {

// A grab of Return and KP_Enter on the X root window, with and without CapsLock and NumLock, so that Enter
// with no other modifier reaches this program whatever window has the focus.
class EnterHotkey::GlobalGrab : public QAbstractNativeEventFilter {
public:
    // Off X11 the interface is null: connection_ stays null, nothing is grabbed, and active() is
    // false.
    explicit GlobalGrab(std::function<void()> pressed) : pressed_(std::move(pressed)) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr) return;
        connection_ = x11->connection();
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        // The root is that of the setup's first screen.
        root_ = xcb_setup_roots_iterator(setup).data->root;
        for (const xcb_keycode_t code : keycodesOf({XK_Return, XK_KP_Enter})) {
            // Each keycode is grabbed under four lock combinations. Two keycodes make eight grabs.
            for (const uint16_t modifiers : kLockVariants) {
                xcb_void_cookie_t cookie =
                    xcb_grab_key_checked(connection_, 1, root_, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                    // Another program holds it (BadAccess): give up the whole grab, and say nothing.
                    free(error);
                    releaseAll();
                    return;
                }
                grabbed_.push_back({code, modifiers});
            }
        }
        // The filter is installed only when at least one grab holds.
        if (!grabbed_.empty()) qGuiApp->installNativeEventFilter(this);
    }

    // A null connection_ means nothing was grabbed or installed.
    ~GlobalGrab() override {
        if (connection_ == nullptr) return;
        qGuiApp->removeNativeEventFilter(this);
        releaseAll();
    }

    bool active() const { return !grabbed_.empty(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // Masking the high bit makes events sent by SendEvent count as key presses too.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        for (const auto& grabbed : grabbed_) {
            // Modifiers are not compared here, since the grabs already limit which combinations
            // arrive. Returning true keeps the press from going on to Qt.
            if (press->detail == grabbed.code && press->event == root_) {
                pressed_();
                return true;
            }
        }
        return false;
    }

private:
    struct Grabbed {
        xcb_keycode_t code;
        uint16_t modifiers;
    };
    // None, Lock (CapsLock), Mod2 (NumLock) and both together, matching what the class's grab
    // covers.
    static constexpr std::array<uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                              XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

    void releaseAll() {
        for (const auto& [code, modifiers] : grabbed_) xcb_ungrab_key(connection_, code, root_, modifiers);
        grabbed_.clear();
        // The flush sends the ungrabs to the server at once rather than at some later request.
        xcb_flush(connection_);
    }

    std::vector<xcb_keycode_t> keycodesOf(std::initializer_list<xcb_keysym_t> symbols) const {
        std::vector<xcb_keycode_t> codes;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        // The mapping is asked for over the full keycode range: with min 8 and max 255, count is
        // 248.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (reply == nullptr) return codes;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        for (int i = 0; i < count; ++i) {
            for (const xcb_keysym_t symbol : symbols) {
                // Only each keycode's first keysym column is compared, so a key that reaches
                // Return only through a modifier is not found.
                if (perCode > 0 && syms[i * perCode] == symbol)
                    codes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + i));
            }
        }
        free(reply);
        return codes;
    }

    std::function<void()> pressed_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::vector<Grabbed> grabbed_;
};

EnterHotkey::EnterHotkey(QWidget* window, bool systemWide, std::function<void()> pressed) {
    if (systemWide) {
        grab_ = std::make_unique<GlobalGrab>(pressed);
        // A grab that took nothing is dropped, so isSystemWide() is false, and no window shortcuts
        // are made in its place either.
        if (grab_->active()) return;
        grab_.reset();
        return;  // held elsewhere (or no X11): searches start from the button only
    }
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto& shortcut = shortcuts_.emplace_back(std::make_unique<QShortcut>(key, window));
        // With WindowShortcut, Enter starts a search only while this window is active. Connecting
        // with the window as context ties the connection to it.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut.get(), &QShortcut::activated, window, pressed);
    }
}

EnterHotkey::~EnterHotkey() = default;

bool EnterHotkey::isSystemWide() const { return grab_ != nullptr; }

}  // namespace musha
