// SPDX-License-Identifier: GPL-3.0-or-later
// The baselines of window-startup: a bare frameless Qt window of the main window's size, in a program that
// links Qt Widgets alone; with --text, the same window showing one line of Chinese text (what any window
// with text pays for fonts). Prints "shown" once its first paint has been carried out.
#include <cstdio>

#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setFixedSize(690, 485); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (shown_) return;
        shown_ = true;
        QTimer::singleShot(0, [] {
            std::puts("shown");
            std::fflush(stdout);
        });
    }

private:
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--text") == 0)
        (new QLabel(QString::fromUtf8("沐砂资源搜索"), &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
