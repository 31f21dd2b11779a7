// SPDX-License-Identifier: GPL-3.0-or-later
// The Enter key that starts a search.
//
// By default Enter (Return or the keypad's Enter) starts a search while MainWindow is the active window.
// With `global_enter_hotkey = true` on X11, Enter with no modifier is grabbed system-wide instead: every
// press, in any program, starts a search and does not reach the focused program. When another program
// already holds that grab, nothing is reported and searches start from the button only.
//
//   EnterHotkey hotkey(window, config.globalEnterHotkey, [&] { startSearch(); });
//
// Destroying it gives up the grab or the window's shortcuts, so another one can take over (another
// configuration). The window must outlive it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QShortcut;
class QWidget;

namespace musha {

class EnterHotkey {
public:
    EnterHotkey(QWidget* window, bool systemWide, std::function<void()> pressed);
    ~EnterHotkey();
    EnterHotkey(const EnterHotkey&) = delete;
    EnterHotkey& operator=(const EnterHotkey&) = delete;

    // True when the system-wide grab is in force.
    bool isSystemWide() const;

private:
    class GlobalGrab;
    std::unique_ptr<GlobalGrab> grab_;
    std::vector<std::unique_ptr<QShortcut>> shortcuts_;  // children of the window, gone with this
};

}  // namespace musha
