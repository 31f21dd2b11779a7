// SPDX-License-Identifier: GPL-3.0-or-later
// SourcesModel: every source of a configuration as one table row — the built-in ones, the user's definition
// files, the Torznab endpoints — with its switch, name, id, kind, host or address, what its last search or
// test gave, and until when a back-off skips it. What the sources dialog's QTableView shows.
//
//   SourcesModel model;
//   model.setConfiguration(config, place.writable());
//   model.setOutcomes(session.sources(), session.outcomes());   // the last search's, by source id
//   model.setBackOff(settings.backOff);                          // until when each source is skipped
//   model.setProbe(id, probe);                                   // a test's result, into its row
//   connect(&model, &SourcesModel::switchWanted, ...);           // the check box asks; it changes nothing
//
// Results are kept by source id, so they stay with their source when the configuration changes its
// places. A source's API key is never shown: a Torznab endpoint's address is shown without secrets.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "config/site_config.h"
#include "search/back_off.h"
#include "search/source_probe.h"

namespace musha {

enum class SourceKind { BuiltIn, DefinitionFile, Torznab };

// The kind of `source`: a Torznab endpoint, a definition read from a user's file (also one that replaces
// a built-in source), or a built-in definition.
SourceKind kindOf(const Source& source);

// What the host column shows: "host[:port]" (with "https://" when the source is asked over https), or
// for a Torznab endpoint its address (scheme, host, path) without any secret.
std::string shownAddress(const Source& source);

class SourcesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Enabled, Name, Id, Kind, Host, LastResult, BackedOffUntil, ColumnCount };
    // The data role that gives a row's source id (a QString) in any column.
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit SourcesModel(QObject* parent = nullptr);

    // The rows of `config`'s sources, in catalog order; with `switchable` false the check boxes only show.
    void setConfiguration(const SiteConfig& config, bool switchable);
    void setSwitchable(bool switchable);
    // The outcomes of a search over `searched`, by place in it (null: not reported): each goes to the row
    // of the source with that id, replacing what it showed.
    void setOutcomes(const SourceCatalog& searched, const std::vector<std::optional<SourceOutcome>>& outcomes);
    // Reads until when `backOff` skips each source (none: back-off is off); read again at every
    // setConfiguration and setOutcomes.
    void setBackOff(std::shared_ptr<const BackOff> backOff);
    // A test of the source `id` has started (its result column says so until setProbe).
    void setTesting(const std::string& id);
    // A test's result for the source `id`.
    void setProbe(const std::string& id, const SourceProbe& probe);
    // A test that ended without result (stopped before it began) leaves its rows as they were.
    void clearTesting();

    // The row of the source `id`; nullopt when none has it.
    std::optional<int> rowOf(std::string_view id) const;
    std::string idAt(int row) const;
    SourceKind kindAt(int row) const;
    // One line or two for the detail line under the table: the row's outcome, its hint, the request sent.
    QString detailOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check box asks through switchWanted and changes nothing: the row changes when the configuration
    // written is read back.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void switchWanted(const QString& id, bool enabled);

private:
    struct Row {
        std::string id;
        QString name;
        SourceKind kind = SourceKind::BuiltIn;
        QString origin;  // the file it was read from, kBuiltInOrigin, or the configuration's table
        QString address;
        bool enabled = true;
    };
    // What is known of a source's last search or test.
    struct Result {
        std::optional<SourceOutcome> outcome{};
        std::string request{};  // a test's request, secrets as "…"; "" after a search
        bool testing = false;
    };

    void readBackOff();
    QString resultText(const Row& row) const;
    QString resultTip(const Row& row) const;
    void resultsChanged(int firstRow, int lastRow);

    std::vector<Row> rows_;
    bool switchable_ = false;
    std::map<std::string, Result, std::less<>> results_;
    std::shared_ptr<const BackOff> backOff_;
    std::map<std::string, std::chrono::system_clock::time_point, std::less<>> skippedUntil_;
};

}  // namespace musha
