// SPDX-License-Identifier: GPL-3.0-or-later
// The item menus of MainWindow's result list and what their items do: copy the address, preview the hit,
// fetch the thunder address.
#include <QClipboard>
#include <QGuiApplication>

#include "actions/preview.h"
#include "actions/thunder.h"
#include "text/cell_text.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"
#include "ui/row_preview.h"

namespace musha {

namespace {

constexpr std::string_view kCopied = "\xB8\xB4\xD6\xC6\xB3\xC9\xB9\xA6";   // 复制成功
const QString kNoThunderAddress = QString::fromUtf8("没有取到迅雷下载地址");
const QString kNoAddressSelected = QString::fromUtf8("所选的行没有下载地址，未复制");
const QString kLeftOut = QString::fromUtf8("（%1 条没有下载地址，未复制）");

}  // namespace

const Source* MainWindow::selectedRowSource() const {
    return config_.sourceWithId(超级列表框1->selectedSourceId());
}

void MainWindow::showItemMenu(const QPoint& globalPosition) {
    // The rows of a source whose definition binds the thunder action get its menu; every other row the
    // item menu (a merged row goes by its first row's source).
    const Source* source = selectedRowSource();
    QMenu* menu = source != nullptr && offersThunder(*source) ? 资源海菜单 : 菜单;
    menu->popup(globalPosition);
}

void MainWindow::showCopied(const Text& text) {
    QGuiApplication::clipboard()->setText(fromGbk(text));
    透明标签1->setText(fromGbk(kCopied));
}

void MainWindow::showListCount(const QString& count) {
    if (count.isEmpty()) {
        if (countShown_) 透明标签1->setText(bottomLine_);
        countShown_ = false;
        return;
    }
    if (!countShown_) bottomLine_ = 透明标签1->text();
    countShown_ = true;
    透明标签1->setText(count);
}

void MainWindow::copyDownloadAddress() {
    // Nothing selected, or nothing whole to copy: the clipboard keeps what it holds.
    if (!超级列表框1->hasSelection() || 超级列表框1->selectionHasNoWholeAddress()) return;
    ++clipboardRequest_;  // a thunder answer still on its way must not replace this copy
    const ResultList::Addresses addresses = 超级列表框1->selectedAddresses();  // one per line for several rows
    if (addresses.text.empty() && addresses.withoutAddress > 0) {
        透明标签1->setText(kNoAddressSelected);  // only seed identifiers: nothing a download tool takes
        return;
    }
    lastCopiedAddress_ = addresses.text;
    showCopied(lastCopiedAddress_);
    if (addresses.withoutAddress > 0)
        透明标签1->setText(透明标签1->text() + kLeftOut.arg(addresses.withoutAddress));
}

void MainWindow::previewResource() {
    const int row = 超级列表框1->selectedRow();
    if (row < 0) return;  // nothing to preview: no box, no window
    // A merged row previews as its first row, whose address it carries.
    const Source* source = selectedRowSource();
    if (source == nullptr || !source->definition->preview.available) {
        // No detail page to fetch (a Torznab endpoint, an answer read by path): the window shows what the
        // row itself knows, at once. A fetch still running for an earlier row no longer replaces it.
        ++previewBuild_;
        *previewHtml_ = toGbk(rowPreviewHtml(*超级列表框1->resultModel().identity(row)));
        loadPreviewWindow();
        return;
    }
    // The window shows at once, with its loading note, and the fragment follows when the fetch ends.
    showPreviewLoading();
    // Every source's detail page is fetched on a worker, so the window never waits for a site. A newer
    // request replaces an older one: the older one's transfer ends, and its result is dropped.
    const std::uint64_t build = ++previewBuild_;
    engine_.tasks.runLatest(
        "preview", this,
        [source = *source, address = 超级列表框1->cell(row, kAddressColumn), proxy = config_.proxyOrNone(),
         limits = engine_.settings().limits](std::stop_token stop) {
            return makePreview(source, address, proxy, withStop(limits, stop));
        },
        [this, build](const Preview& preview) {
            if (build != previewBuild_) return;
            // A preview that failed shows why, in the window where the fragment would have been.
            *previewHtml_ = preview.failure.empty()
                                ? preview.html
                                : toGbk(QString::fromUtf8(preview.failure).toHtmlEscaped());
            时钟2.start(50);
        });
}

void MainWindow::loadPreviewWindow() {
    时钟2.stop();
    if (preview_ != nullptr && preview_->isOpen()) {
        // An open preview shows the newest fragment and comes to the front.
        preview_->fillPreview();
        preview_->bringBack();
        return;
    }
    openPreviewWindow(/*fragmentFollows=*/false);
}

void MainWindow::loadFetchedPreview() {
    时钟2.stop();
    if (previewAwaiting_ == nullptr || !previewAwaiting_->isOpen()) return;
    loadPreviewWindow();
}

void MainWindow::showPreviewLoading() {
    // A window that has gone while its helper ends is left to delete itself: a new one opens.
    if (preview_ != nullptr && preview_->isOpen()) {
        // The open window stops showing the previous row at once.
        previewAwaiting_ = preview_;
        preview_->showLoading();
        preview_->bringBack();
        return;
    }
    openPreviewWindow(/*fragmentFollows=*/true);
}

void MainWindow::openPreviewWindow(bool fragmentFollows) {
    // No parent: it outlives this window; it deletes itself when closed.
    preview_ = new PreviewWindow(previewHtml_,
                                 {.allowImages = config_.previewImages, .fragmentFollows = fragmentFollows});
    previewAwaiting_ = preview_;
    // A window that went before it showed the preview asked of it (its helper was still busy when the
    // window was closed or destroyed) hands that preview to a new window, unless a newer one has come.
    connect(preview_, &PreviewWindow::previewLost, this, [this, lost = preview_.data()](bool fragmentSent) {
        if (preview_ == lost) openPreviewWindow(/*fragmentFollows=*/!fragmentSent);
    });
}

void MainWindow::copyThunderAddress() {
    // Newest wins: a newer thunder request ends the older one's transfer, and an answer that arrives after
    // a newer thunder request or a later copy is dropped.
    const std::uint64_t request = ++clipboardRequest_;
    // The row's own source is asked: the one whose definition binds the action and names the row.
    const Source* source = selectedRowSource();
    if (source == nullptr || !offersThunder(*source)) {
        透明标签1->setText(kNoThunderAddress);
        return;
    }
    engine_.tasks.runLatest(
        "thunder", this,
        [seed = 超级列表框1->cell(超级列表框1->selectedRow(), kAddressColumn), source = *source,
         proxy = config_.proxyOrNone(), limits = engine_.settings().limits](std::stop_token stop) {
            return fetchThunderAddress(seed, source, proxy, withStop(limits, stop));
        },
        [this, request](const Text& address) {
            if (request != clipboardRequest_) return;
            // The site gave no address, or one with a blank or a line break that a paste would run: say
            // so, and leave the clipboard as it was.
            if (isMissingThunderAddress(address) || !isWholeAddress(address))
                透明标签1->setText(kNoThunderAddress);
            else
                showCopied(address);
        });
}

}  // namespace musha
