// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewPage: the window "预览" of the preview helper, a PreviewFrame (preview_frame.h) with the web-page
// view 网页框1 in the place of its note. It does what musha asks over the channel: show a fragment, show the
// loading note, come back to the front, tell its state. Closing it ends the helper. The view grows and
// shrinks with the window, keeping its margins.
//
// Until the first fragment has loaded, and from a ShowLoading until the next one has, the loading note 加载提示
// stands where the view is and the view is hidden: the window never shows an older fragment while a newer
// one is awaited. The window shows at once with the note; the view (whose engine takes a second or more to
// start) is made once the note has been painted, and what musha asks before then waits for it. The native
// window is made for the view's kind of drawing from the start (preview_main.cpp), so adding the view does
// not make it anew.
//
//   PreviewPage page(channel, /*allowImages=*/false);   // true: the view loads the fragment's remote pictures
//   page.show();
#pragma once

#include <deque>

#include <QString>

#include "ui/preview/fragment_view.h"
#include "ui/preview/preview_channel.h"
#include "ui/preview/preview_frame.h"

namespace musha {

class PreviewPage : public PreviewFrame {
public:
    PreviewPage(PreviewChannel& channel, bool allowImages);

    FragmentView* 网页框1 = nullptr;  // made once the window has been painted

protected:
    bool event(QEvent* event) override;
    void viewAreaChanged(const QRect& area) override;

private:
    void handle(const PreviewMessage& message);
    void bringBack();
    void showNote();
    void showFragment(const QString& html);
    void fragmentLoaded();
    void makeView();
    void sendState(const QString& counted);
    void answerFirstAsked();

    PreviewChannel& channel_;
    bool allowImages_ = false;
    std::deque<PreviewMessage> waiting_;  // what musha asked before the view was made
    bool painted_ = false;          // Shown has been sent
    bool fragmentAwaited_ = false;  // a fragment was sent to the view and has not finished loading
    std::deque<QString> statesAsked_;  // the texts to count of the states asked for and not yet sent
};

}  // namespace musha
