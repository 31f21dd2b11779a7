// SPDX-License-Identifier: GPL-3.0-or-later
// ClientSender: 发送到 <client> in the row menu. The selected rows' magnet addresses go to a download client
// of config.toml ([client.NAME]) in the background, one login and one request, and one line for the
// window's bottom line says what became of them: 已发送 N 条到 <name>, or what failed in plain words.
//
//   auto* sender = new ClientSender(list, tasks, config.clients, window);
//   sender->addItemsTo(itemMenu, before);  // no item without clients; a submenu when there are several
//   connect(sender, &ClientSender::said, bottomLine, &QLabel::setText);
//
// A selected row without a magnet address is left out, and the line says how many were. The items are
// offered only while a selected row has a magnet address.
#pragma once

#include <cstddef>
#include <vector>

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include "clients/client_settings.h"
#include "clients/send_report.h"
#include "net/http_limits.h"
#include "ui/result_list.h"
#include "ui/task_runner.h"

namespace musha {

class ClientSender : public QObject {
    Q_OBJECT
public:
    ClientSender(const ResultList& list, TaskRunner& tasks, std::vector<ClientSettings> clients, QObject* parent);

    // Adds 发送到 <name> (one client) or a 发送到 submenu of the clients' names to `menu`, before `before`
    // (at the end when null); nothing when there is no client. Called once.
    void addItemsTo(QMenu& menu, QAction* before);
    // The clients offered from now on (another configuration): the items in the menu are made again, at the
    // same place. A send under way ends as it began, and says so.
    void setClients(std::vector<ClientSettings> clients);

    // What the item of `client` (an index of the clients given) does.
    void sendSelected(std::size_t client);

    // The bounds of each exchange; tests shorten them.
    HttpLimits limits;

signals:
    // A line for the window's bottom line: the send started, then what became of it.
    void said(const QString& line);

private:
    struct Selection {
        std::vector<std::string> magnets;  // UTF-8, each once, in the list's order
        int leftOut = 0;                   // selected rows without a magnet address
    };
    Selection selectedMagnets() const;
    bool anySelectedMagnet() const;  // what the menu asks each time it shows: stops at the first
    void addItems();      // to menu_, before before_
    void removeItems();

    const ResultList& list_;
    TaskRunner& tasks_;
    std::vector<ClientSettings> clients_;
    QPointer<QMenu> menu_;    // the menu the items went to; none before addItemsTo
    QPointer<QAction> before_;
    QPointer<QAction> item_;  // 发送到 <name>, or the 发送到 submenu's action; none without clients
};

// The bottom line for `report` of `client`: 已发送 N 条到 <name>, or what failed; `leftOut` rows had no
// magnet address.
QString sendReportLine(const ClientSettings& client, const SendReport& report, int leftOut);

}  // namespace musha
