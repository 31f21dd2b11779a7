// The preview window in its helper program: what it shows, and what its end does to the main window.
#include <gtest/gtest.h>

#include <signal.h>

#include <QPointer>

#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::waitFor;

// The view's document once it holds `marker`, or the last document read when it never does. The bound is
// generous: each look reads the whole document from the helper, and a page of megabytes takes the engine a
// while on a machine busy with other tests.
QString waitForDocumentWith(PreviewWindow* preview, const QString& marker) {
    QString html;
    const auto shown = [&] {
        bool read = false;
        preview->readState([&](const PreviewState& state) {
            html = state.html;
            read = true;
        });
        return waitFor([&] { return read; }, std::chrono::seconds(30)) && html.contains(marker);
    };
    waitFor(shown, std::chrono::seconds(120));
    return html;
}

TEST(PreviewWindow, ShowsFragmentsLargerThanTwoMegabytes) {
    std::string fragment = "<p>first</p>";
    while (fragment.size() < 3'000'000) fragment += "<p>a line of the file list, 0123456789 abcdefghij</p>";
    fragment += "<p id=\"last\">the end</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));
    const QString html = waitForDocumentWith(preview.get(), "the end");
    EXPECT_TRUE(html.contains("the end"));
    EXPECT_TRUE(html.contains("<p>first</p>"));
}

TEST(PreviewWindow, ScriptsOfTheFragmentNeverRun) {
    const std::string fragment = "<p id=\"x\">as sent</p><script>document.getElementById('x').textContent = 'ran'"
                                 "</script><p>after the script</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));
    const QString html = waitForDocumentWith(preview.get(), "after the script");
    EXPECT_TRUE(html.contains("as sent"));
    EXPECT_FALSE(html.contains(">ran<"));
}

TEST(PreviewWindow, AnEndedPreviewProgramTakesOnlyThePreviewWithIt) {
    testing::WindowFixture f;
    f.window->show();
    f.window->loadPreviewWindow();
    QPointer<PreviewWindow> preview = f.window->previewWindow();
    ASSERT_FALSE(preview.isNull());
    ASSERT_TRUE(waitFor([&] { return preview->processId() > 0; }));
    ASSERT_EQ(::kill(static_cast<pid_t>(preview->processId()), SIGKILL), 0);  // as a crashing engine would
    EXPECT_TRUE(waitFor([&] { return preview.isNull() && f.window->previewWindow() == nullptr; }));
    EXPECT_TRUE(f.window->isVisible());
}

}  // namespace
}  // namespace musha
