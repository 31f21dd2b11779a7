#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include "text/encoding.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::u8;
using testing::WindowFixture;

class ItemMenu : public ::testing::Test {
protected:
    ItemMenu() {
        f.window->show();
        f.window->超级列表框1->appendRows({
            {"t1", "1 GB", "magnet:?xt=urn:btih:abc", utf8ToGbk("乐搜")},
            {"t2", utf8ToGbk("未知"), "http://h31bt.invalid/x?btih:def&dn=t2", "h31bt"},
            {"t3", "2 GB", "seed42", utf8ToGbk("资源海")},
        });
    }

    void select(int row) {
        ResultList* list = f.window->超级列表框1;
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    // The menu a right click on the list opens, closed again.
    QStringList rightClickMenu() {
        ResultList* list = f.window->超级列表框1;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(list->viewport(), &event);
        QStringList items;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) break;  // the result list's own items follow (list_controls_test)
            items << action->text();
        }
        menu->close();
        return items;
    }

    WindowFixture f;
};

TEST_F(ItemMenu, MenuFollowsTheSelectedRowsSource) {
    const QStringList itemMenu = {u8("复制下载地址"), u8("预览资源信息")};
    EXPECT_EQ(rightClickMenu(), itemMenu);  // nothing selected
    select(0);
    EXPECT_EQ(rightClickMenu(), itemMenu);
    select(1);
    EXPECT_EQ(rightClickMenu(), itemMenu);
    select(2);
    EXPECT_EQ(rightClickMenu(), QStringList{u8("迅雷下载地址")});
}

TEST_F(ItemMenu, CopyPutsColumnTwoOnTheClipboard) {
    select(1);
    f.window->copyDownloadAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://h31bt.invalid/x?btih:def&dn=t2");  // the site's own link
    EXPECT_EQ(f.window->lastCopiedAddress(), "http://h31bt.invalid/x?btih:def&dn=t2");
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));

    f.window->超级列表框1->clearSelection();
    f.window->copyDownloadAddress();  // no selection: an empty copy, still reported
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));
}

}  // namespace
}  // namespace musha
