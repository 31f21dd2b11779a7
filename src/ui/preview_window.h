// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewWindow: "预览", the window that shows a hit's details. It is shown by a helper program of its own
// (musha-preview, started when the window is loaded), so that nothing of the browser engine or of OpenGL
// enters musha before, or because of, a preview. This object stands for that window in musha: 100 ms after
// it is created its timer 时钟1 fills the view, once, with the preview fragment of that moment. The window
// shows a loading note until a fragment has loaded; a window opened before its fragment is known (the
// fetch still running) keeps the note until fillPreview. The helper needs a few hundred ms before it can
// paint (Qt, the OpenGL context the web view needs, the engine's libraries), so musha shows a stand-in at
// once: a window like the helper's at its place, with the note, gone when the helper's window shows;
// closing or destroying it ends the preview and the helper as closing the window does, even when the
// helper's window showed in the meantime.
//
//   auto html = std::make_shared<Text>();         // the fragment, shared with the main window
//   auto* preview = new PreviewWindow(html);      // starts the helper; deletes itself when the window closes
//   new PreviewWindow(html, {.allowImages = true});  // the view also loads the fragment's remote pictures
//   new PreviewWindow(html, {.fragmentFollows = true});  // the note until fillPreview() is called
//   preview->showLoading();                       // the note again, until the next fillPreview()
//   preview->bringBack();                         // restores or raises the open window
//
// Deleting the object closes the window. While the window is open the program keeps running, even with the
// main window gone; it ends when the preview is closed as well.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QEventLoopLocker>
#include <QProcess>
#include <QTimer>

#include "text/gbk_text.h"
#include "ui/preview/preview_channel.h"
#include "ui/preview/preview_frame.h"
#include "ui/preview/window_gone_watch.h"

namespace musha {

// The client buffer integration musha turns off on Wayland for itself, and the mark that it was musha that
// turned it off: the helper, whose web view needs GL, then starts with Qt's own choice.
inline constexpr char kWaylandBufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
inline constexpr char kWaylandBufferIntegrationOurs[] = "MUSHA_SET_WAYLAND_BUFFER_INTEGRATION";

struct PreviewOptions {
    // The view loads the fragment's pictures from their sites ([app] preview_images). Off: nothing remote.
    bool allowImages = false;
    // The fragment is still being fetched: 时钟1 is not started, and the note stays until fillPreview.
    bool fragmentFollows = false;
};

class PreviewWindow : public QObject {
    Q_OBJECT
public:
    explicit PreviewWindow(std::shared_ptr<const Text> previewHtml, PreviewOptions options = {},
                           QObject* parent = nullptr);
    ~PreviewWindow() override;

    QTimer 时钟1;

    // What 时钟1 runs: puts the current fragment into the view.
    void fillPreview();
    // Puts the loading note in place of the view until the next fillPreview.
    void showLoading();
    // Restores the window if it is minimised, otherwise brings it to the front; its content stays.
    void bringBack();
    // The window's state as the helper has it, delivered to `done` later on the GUI thread; never delivered
    // when the window closes first.
    void readState(std::function<void(const PreviewState&)> done);
    // The same, with PreviewState::matches counting how often the view shows `text`.
    void readState(const QString& text, std::function<void(const PreviewState&)> done);
    // The helper's window is there to be asked: the channel to the helper is open. False once the window
    // has gone (the helper may still be ending; the object then deletes itself when it has ended).
    bool isOpen() const { return channel_ != nullptr && channel_->isOpen(); }
    // The helper's process id, 0 when it is not running.
    qint64 processId() const { return helper_.processId(); }

signals:
    // A window shows the loading note: the stand-in painted, the helper's window painted for the first
    // time, or the note put back by showLoading.
    void windowShown();
    // A fragment has loaded in the view and shows in place of the loading note.
    void fragmentShown();
    // The window went (closed, or destroyed from outside, while its helper was busy) after showLoading but
    // before it showed the note again: that preview was never seen. `fragmentSent`: fillPreview came after
    // showLoading, so the fragment is known.
    void previewLost(bool fragmentSent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;  // the stand-in's paint and close

private:
    void helperEnded();
    void showStandIn();
    void dropStandIn();
    void endFromStandIn();

    // The stand-in and what tells when it is destroyed from outside (which Qt reports to nobody).
    struct StandIn {
        std::unique_ptr<PreviewFrame> window;
        std::unique_ptr<WindowGoneWatch> gone;
    };

    std::shared_ptr<const Text> previewHtml_;
    std::unique_ptr<PreviewChannel> channel_;
    QProcess helper_;
    StandIn standIn_;           // until the helper's window shows
    bool helperShown_ = false;  // the helper's window has shown
    bool standInPainted_ = false;
    std::vector<std::function<void(const PreviewState&)>> stateWanted_;  // in the order asked
    // What was asked of an open window since it last reported the note shown.
    enum class Unconfirmed { Nothing, Loading, LoadingAndFragment } unconfirmed_ = Unconfirmed::Nothing;
    QEventLoopLocker keepRunning_;
};

}  // namespace musha
