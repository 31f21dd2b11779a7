// SPDX-License-Identifier: GPL-3.0-or-later
// The musha program's own start, which prints one line once its window has been painted and then ends:
// "shown", followed by " gl" when a GL implementation (Mesa, its drivers, LLVM) is mapped into the process
// by then; the small dispatch libraries that Qt GUI itself links do not count.
// wayland_start_test.sh runs it under a headless Wayland compositor.
#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "ui/app.h"

namespace {

bool glMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* library : {"libLLVM", "mesa", "libgallium", "_dri.so", "libglapi"})
            if (line.find(library) != std::string::npos) return true;
    return false;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::printf("shown%s\n", glMapped() ? " gl" : "");
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    FirstPaint firstPaint;
    return musha::startUp(argc, argv, [&](QWidget& window) { window.installEventFilter(&firstPaint); });
}
