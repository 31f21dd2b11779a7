// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include "ui/gbk_qstring.h"

namespace musha {

namespace {

constexpr int kHelperChannelFd = 3;  // where musha-preview expects its end of the channel
constexpr std::chrono::seconds kHelperEndBound{5};  // given to a helper whose window went, to end
constexpr char kFragmentTooLarge[] = "<p>预览内容超过 16 MiB，无法显示。</p>";

// Where the helper is: named by MUSHA_PREVIEW_HELPER, installed beside the program, or in the build tree.
QString helperProgram() {
    if (const QString named = qEnvironmentVariable("MUSHA_PREVIEW_HELPER"); !named.isEmpty()) return named;
    const QString beside = QCoreApplication::applicationDirPath() + "/musha-preview";
#ifdef MUSHA_PREVIEW_BUILD_PATH
    if (!QFileInfo::exists(beside)) return QStringLiteral(MUSHA_PREVIEW_BUILD_PATH);
#endif
    return beside;
}

}  // namespace

PreviewWindow::PreviewWindow(std::shared_ptr<const Text> previewHtml, PreviewOptions options, QObject* parent)
    : QObject(parent), previewHtml_(std::move(previewHtml)) {
    setObjectName("PreviewWindow");
    时钟1.setObjectName(QString::fromUtf8("时钟1"));
    时钟1.setSingleShot(true);
    connect(&时钟1, &QTimer::timeout, this, &PreviewWindow::fillPreview);
    connect(&helper_, &QProcess::finished, this, &PreviewWindow::helperEnded);
    connect(&helper_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        std::fprintf(stderr, "musha: the preview program %s could not be started\n", qPrintable(helper_.program()));
        helperEnded();
    });

    auto sockets = previewSocketPair();
    if (!sockets) {
        std::perror("musha: no channel to the preview program");
        QMetaObject::invokeMethod(this, &PreviewWindow::helperEnded, Qt::QueuedConnection);
        return;
    }
    auto& [ours, theirs] = *sockets;
    channel_ = std::make_unique<PreviewChannel>(std::move(ours));
    channel_->onMessage = [this](const PreviewMessage& message) {
        if (message.kind == PreviewMessage::Shown) {
            // The stand-in may have been destroyed from outside with its DestroyNotify not read yet: the
            // user ended this preview before the helper's window came, so that window is not wanted.
            if (standIn_.gone && !standIn_.gone->windowExists()) {
                QMetaObject::invokeMethod(this, &PreviewWindow::endFromStandIn, Qt::QueuedConnection);
                return;  // after this message: ending drops the channel that is delivering it
            }
            unconfirmed_ = Unconfirmed::Nothing;
            helperShown_ = true;
            dropStandIn();  // the helper's window stands in its place now
            emit windowShown();
        }
        if (message.kind == PreviewMessage::FragmentShown) emit fragmentShown();
        if (message.kind != PreviewMessage::State || stateWanted_.empty()) return;
        const auto done = std::move(stateWanted_.front());
        stateWanted_.erase(stateWanted_.begin());
        if (const auto state = PreviewState::decode(message.payload)) done(*state);
    };
    channel_->onClosed = [this] {
        const Unconfirmed lost = std::exchange(unconfirmed_, Unconfirmed::Nothing);
        if (lost != Unconfirmed::Nothing) emit previewLost(lost == Unconfirmed::LoadingAndFragment);
        // The helper's window went and the helper ends, its engine's teardown first. One that hangs there
        // would keep this program running with no window: it is killed after a while.
        QTimer::singleShot(kHelperEndBound, this, [this] {
            if (helper_.state() != QProcess::NotRunning) helper_.kill();
        });
    };
    const int theirFd = theirs.get();
    helper_.setChildProcessModifier([theirFd] {
        // In the child, after fork: the helper's end becomes fd 3 and, unlike the rest, survives the exec.
        if (theirFd == kHelperChannelFd)
            ::fcntl(theirFd, F_SETFD, 0);
        else
            ::dup2(theirFd, kHelperChannelFd);
    });
    if (qEnvironmentVariableIsSet(kWaylandBufferIntegrationOurs)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(kWaylandBufferIntegration);
        environment.remove(kWaylandBufferIntegrationOurs);
        helper_.setProcessEnvironment(environment);
    }
    helper_.setProcessChannelMode(QProcess::ForwardedChannels);
    helper_.setStandardInputFile(QProcess::nullDevice());
    helper_.start(helperProgram(), options.allowImages ? QStringList{"--allow-images"} : QStringList{});
    // `theirs` closes here: the helper holds its own copy.
    if (!options.fragmentFollows) 时钟1.start(100);
    showStandIn();
}

void PreviewWindow::showStandIn() {
    standIn_.window = std::make_unique<PreviewFrame>();
    PreviewFrame& window = *standIn_.window;
    window.installEventFilter(this);  // its first paint, and its close: the preview ends, as for the helper's
    window.show();
    standIn_.gone = std::make_unique<WindowGoneWatch>(window, [this] {
        QMetaObject::invokeMethod(this, &PreviewWindow::endFromStandIn, Qt::QueuedConnection);
    });
}

void PreviewWindow::dropStandIn() {
    standIn_.gone.reset();  // first: its own destruction is not the user's doing
    standIn_.window.reset();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (standIn_.window == nullptr || watched != standIn_.window.get()) return false;
    if (event->type() == QEvent::Paint && !standInPainted_) {
        standInPainted_ = true;
        if (!helperShown_) QMetaObject::invokeMethod(this, &PreviewWindow::windowShown, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Close)
        QMetaObject::invokeMethod(this, &PreviewWindow::endFromStandIn, Qt::QueuedConnection);
    return false;
}

void PreviewWindow::endFromStandIn() {
    // The user closed or destroyed the stand-in: the preview is not wanted any more, even when the
    // helper's window showed between that and now (its message read first). The helper is ended at once,
    // so that its window never stays after the user closed the preview; this object goes when it has
    // ended (helperEnded).
    if (!channel_) return;
    dropStandIn();
    channel_.reset();
    时钟1.stop();
    stateWanted_.clear();
    if (helper_.state() != QProcess::NotRunning) helper_.kill();
}

PreviewWindow::~PreviewWindow() {
    helper_.disconnect(this);
    channel_.reset();  // the helper sees the channel close and ends, its window with it
    if (helper_.state() != QProcess::NotRunning && !helper_.waitForFinished(3000)) helper_.kill();
}

void PreviewWindow::fillPreview() {
    时钟1.stop();
    if (!channel_) return;
    if (unconfirmed_ == Unconfirmed::Loading) unconfirmed_ = Unconfirmed::LoadingAndFragment;
    if (!channel_->send({PreviewMessage::ShowFragment, fromGbk(*previewHtml_).toUtf8()})) {
        // Past what the channel carries: the window says so rather than keep its loading note.
        channel_->send({PreviewMessage::ShowFragment, QString::fromUtf8(kFragmentTooLarge).toUtf8()});
    }
}

void PreviewWindow::showLoading() {
    if (!channel_) return;
    unconfirmed_ = Unconfirmed::Loading;
    channel_->send({PreviewMessage::ShowLoading, {}});
}

void PreviewWindow::bringBack() {
    if (channel_) channel_->send({PreviewMessage::BringBack, {}});
}

void PreviewWindow::readState(std::function<void(const PreviewState&)> done) { readState(QString(), std::move(done)); }

void PreviewWindow::readState(const QString& text, std::function<void(const PreviewState&)> done) {
    if (!channel_) return;
    stateWanted_.push_back(std::move(done));
    channel_->send({PreviewMessage::ReadState, text.toUtf8()});
}

void PreviewWindow::helperEnded() {
    时钟1.stop();
    stateWanted_.clear();
    deleteLater();  // the window is gone
}

}  // namespace musha
