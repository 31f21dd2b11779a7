// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: a preview helper program that starts and never shows a window, named by
// MUSHA_PREVIEW_HELPER while the object lives, so that musha's stand-in stays until the test ends it.
//
//   const SilentPreviewHelper silent;
//   ASSERT_TRUE(silent.ready());
//   f.window->previewResource();   // the stand-in shows; no helper window ever takes its place
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace musha::testing {

class SilentPreviewHelper {
public:
    SilentPreviewHelper() {
        const QString program = folder_.filePath("musha-preview");
        QFile script(program);
        if (!script.open(QIODevice::WriteOnly)) return;
        // The program stands in for a helper still starting; the test ends it (musha kills its helper when
        // the preview ends). Its sleep only bounds how long a stray one could outlive a failed test.
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        ready_ = script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("MUSHA_PREVIEW_HELPER", program.toUtf8());
    }
    ~SilentPreviewHelper() { qunsetenv("MUSHA_PREVIEW_HELPER"); }
    SilentPreviewHelper(const SilentPreviewHelper&) = delete;
    SilentPreviewHelper& operator=(const SilentPreviewHelper&) = delete;

    bool ready() const { return ready_; }

private:
    QTemporaryDir folder_;
    bool ready_ = false;
};

}  // namespace musha::testing
