// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewFrame: the window "预览" without its web view, an ordinary framed window whose outer frame is
// 516 x 517 at 50,50, with the loading note 加载提示 where the view goes (0,8, 512 x 440). The view's place
// grows and shrinks with the window, keeping its margins. The helper's window is one (preview_page.h), and so
// is the stand-in musha shows at the click while the helper starts: the two look alike and stand at the
// same place, so that the helper's window takes the stand-in's place unseen.
//
//   PreviewFrame frame;
//   frame.show();                  // the note, framed at the designed place once a window manager frames it
//   frame.viewArea();              // where the view goes now
#pragma once

#include <QLabel>
#include <QWidget>

namespace musha {

class PreviewFrame : public QWidget {
public:
    static constexpr QPoint kDesignedPlace{50, 50};
    static constexpr QSize kOuterSize{516, 517};
    static constexpr QRect kViewGeometry{0, 8, 512, 440};

    PreviewFrame();

    QLabel* 加载提示 = nullptr;

    // Where the view goes at the window's present size.
    QRect viewArea() const { return 加载提示->geometry(); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Called when the view's place has changed with the window's size.
    virtual void viewAreaChanged(const QRect& /*area*/) {}

private:
    void fitOuterFrame();

    bool fitted_ = false;
    QSize designedClient_;  // the client size at the layout's outer size: the view has its layout size there
};

}  // namespace musha
