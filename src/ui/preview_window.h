// PreviewWindow: "预览", the ordinary window that shows a hit's details. Its web-page view 网页框1 opens on
// the blank page; 100 ms after the window is created its timer 时钟1 fills the view, once, with the
// preview fragment of that moment.
//
//   auto html = std::make_shared<Text>();         // the fragment, shared with the main window
//   auto* preview = new PreviewWindow(html);      // deletes itself when closed
//   preview->show();
#pragma once

#include <memory>

#include <QTimer>
#include <QWidget>

#include "text/gbk_text.h"
#include "ui/html_view.h"

namespace musha {

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QPoint kDesignedPlace{50, 50};
    static constexpr QSize kOuterSize{516, 517};

    explicit PreviewWindow(std::shared_ptr<const Text> previewHtml, QWidget* parent = nullptr);

    QTimer 时钟1;
    HtmlView* 网页框1 = nullptr;

    // What 时钟1 runs: puts the current fragment into the view.
    void fillPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<const Text> previewHtml_;
    bool sized_ = false;
};

}  // namespace musha
