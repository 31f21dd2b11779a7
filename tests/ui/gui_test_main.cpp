// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest main for widget tests: one QApplication for the whole program, on whatever platform the
// environment names (offscreen when none). The window keeps its search history under XDG_STATE_HOME: every
// test program gets an empty folder of its own there, so no test reads or writes the user's history; the
// runtime and cache folders are its own too unless the environment names them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    // Runtime files, caches and the search history in folders of this test program's own (owner-only, as a
    // runtime folder must be), unless the environment names others.
    const QTemporaryDir home;
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        if (qEnvironmentVariableIsEmpty(name) && QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv(name, folder.toUtf8());
    }
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
