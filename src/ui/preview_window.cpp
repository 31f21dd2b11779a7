#include "ui/preview_window.h"

#include "ui/gbk_qstring.h"

namespace musha {

PreviewWindow::PreviewWindow(std::shared_ptr<const Text> previewHtml, QWidget* parent)
    : QWidget(parent, Qt::Window), previewHtml_(std::move(previewHtml)) {
    setObjectName("PreviewWindow");
    setWindowTitle(QString::fromUtf8("预览"));
    setAttribute(Qt::WA_DeleteOnClose);  // closing destroys it
    move(kDesignedPlace);
    resize(kOuterSize);  // corrected to the outer size once the window manager has framed it
    网页框1 = createHtmlView(this);
    网页框1->widget()->setObjectName(QString::fromUtf8("网页框1"));
    网页框1->widget()->setGeometry(0, 8, 512, 440);
    时钟1.setObjectName(QString::fromUtf8("时钟1"));
    时钟1.setSingleShot(true);
    connect(&时钟1, &QTimer::timeout, this, &PreviewWindow::fillPreview);
    时钟1.start(100);
}

void PreviewWindow::fillPreview() {
    时钟1.stop();
    网页框1->showFragment(fromGbk(*previewHtml_));
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (sized_) return;
    sized_ = true;
    // The layout gives the outer size, frame included.
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isEmpty()) resize(kOuterSize - frame);
}

}  // namespace musha
