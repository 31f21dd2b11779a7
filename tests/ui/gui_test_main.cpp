// GoogleTest main for widget tests: one QApplication for the whole program, on whatever platform the
// environment names (offscreen in ctest). The window keeps its search history under XDG_STATE_HOME: every
// test program gets an empty folder of its own there, so no test reads or writes the user's history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
