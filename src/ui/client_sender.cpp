// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/client_sender.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "clients/client_exchange.h"
#include "clients/download_client.h"
#include "clients/sendable_address.h"
#include "text/encoding.h"

namespace musha {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QString nameOf(const ClientSettings& client) { return QString::fromStdString(client.name); }

QString leftOutNote(int leftOut) {
    return leftOut > 0 ? text("（%1 条没有磁力链接，未发送）").arg(leftOut) : QString();
}

}  // namespace

// Failures return a line of their own, without the left-out note; only a report with no failure
// falls through to the counts.
QString sendReportLine(const ClientSettings& client, const SendReport& report, int leftOut) {
    const QString name = nameOf(client);
    switch (report.failure) {
        case ClientFailure::Unreachable: return text("无法连接 %1：请检查它的地址和它是否在运行").arg(name);
        case ClientFailure::WrongLogin: return text("%1 拒绝了登录：请检查用户名和密码").arg(name);
        case ClientFailure::Banned: return text("%1 拒绝了本机：登录失败次数过多，或本机不在它允许的名单上").arg(name);
        case ClientFailure::Unexpected: return text("%1 的回答不是下载工具的接口：请检查它的地址").arg(name);
        case ClientFailure::None: break;
    }
    // takenCount is compared with how many addresses went out: if 3 were sent and 2 taken, the
    // line reads 已发送 2 / 3 条到 <name>, and the left-out note follows either way.
    const auto taken = static_cast<int>(report.takenCount());
    const auto sent = static_cast<int>(report.addresses.size());
    if (taken == sent) return text("已发送 %1 条到 %2").arg(taken).arg(name) + leftOutNote(leftOut);
    return text("已发送 %1 / %2 条到 %3，其余被它拒绝").arg(taken).arg(sent).arg(name) + leftOutNote(leftOut);
}

ClientSender::ClientSender(const ResultList& list, TaskRunner& tasks, std::vector<ClientSettings> clients,
                           QObject* parent)
    : QObject(parent), limits(clientLimits()), list_(list), tasks_(tasks), clients_(std::move(clients)) {
    setObjectName("ClientSender");
}

// The enablement is worked out again each time the menu opens, because the selection can change
// between openings.
void ClientSender::addItemsTo(QMenu& menu, QAction* before) {
    menu_ = &menu;
    before_ = before;
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        if (item_ != nullptr) item_->setEnabled(anySelectedMagnet());
    });
    addItems();
}

// Removing before adding puts the new items at before_, the place the old ones held.
void ClientSender::setClients(std::vector<ClientSettings> clients) {
    removeItems();
    clients_ = std::move(clients);
    addItems();
}

// With several clients, each action captures its own index, so a later setClients cannot make an
// old action point at another client.
void ClientSender::addItems() {
    if (clients_.empty() || menu_ == nullptr) return;
    if (clients_.size() == 1) {
        item_ = new QAction(text("发送到 %1").arg(nameOf(clients_.front())), menu_);
        connect(item_, &QAction::triggered, this, [this] { sendSelected(0); });
        menu_->insertAction(before_, item_);
    } else {
        auto* submenu = new QMenu(text("发送到"), menu_);
        submenu->setObjectName("SendToClient");
        for (std::size_t i = 0; i < clients_.size(); ++i)
            connect(submenu->addAction(nameOf(clients_[i])), &QAction::triggered, this, [this, i] { sendSelected(i); });
        // insertMenu returns the submenu's action, so item_ is one action in both branches and
        // removeItems can treat them alike.
        item_ = menu_->insertMenu(before_, submenu);
    }
    item_->setObjectName("sendToClient");
}

void ClientSender::removeItems() {
    if (item_ == nullptr) return;
    if (menu_ != nullptr) menu_->removeAction(item_);
    // The item may be what the user is choosing right now: it goes once that has ended.
    if (auto* submenu = item_->menu<QMenu*>())
        submenu->deleteLater();  // with its action
    else
        item_->deleteLater();
    item_ = nullptr;
}

bool ClientSender::anySelectedMagnet() const {
    const std::vector<int> rows = list_.selectedRowNumbers();
    return std::any_of(rows.begin(), rows.end(), [this](int row) {
        return isSendableMagnet(gbkAsUtf8(list_.cell(row, kAddressColumn)));
    });
}

// Duplicate magnets are dropped without being counted. Selected rows A, A and one row with no
// magnet give magnets [A] and leftOut 1.
ClientSender::Selection ClientSender::selectedMagnets() const {
    Selection selection;
    std::unordered_set<std::string> seen;  // a whole list may be selected: each address looked up once
    for (const int row : list_.selectedRowNumbers()) {
        std::string address = gbkAsUtf8(list_.cell(row, kAddressColumn));  // a merged row's is its first row's
        if (!isSendableMagnet(address))
            ++selection.leftOut;
        else if (seen.insert(address).second)
            selection.magnets.push_back(std::move(address));
    }
    return selection;
}

void ClientSender::sendSelected(std::size_t client) {
    // An index beyond the list, as from an action made for an older list, sends nothing.
    if (client >= clients_.size()) return;
    const Selection selection = selectedMagnets();
    const ClientSettings& settings = clients_[client];
    if (selection.magnets.empty()) {
        emit said(text("所选的行没有磁力链接，没有发送"));
        return;
    }
    emit said(text("正在发送 %1 条到 %2……").arg(selection.magnets.size()).arg(nameOf(settings)));
    // The background work captures copies of the settings, the magnets and the limits, not
    // members, so a setClients call or a change of selection during the send cannot touch what it
    // uses.
    tasks_.run(
        this,
        [settings, magnets = selection.magnets, limits = limits](std::stop_token stop) {
            return sendToClient(settings, magnets, withStop(limits, stop));
        },
        [this, settings, leftOut = selection.leftOut](const SendReport& report) {
            emit said(sendReportLine(settings, report, leftOut));
        });
}

}  // namespace musha
