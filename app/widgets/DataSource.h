#pragma once

#include "userdb/Dataset.h"

#include <QObject>

#include <vector>

class DataSource;

// What a data-aware widget hears from its data source; the same calls the dataset
// makes, so a widget re-reads what it shows after each.
class DataLink : public DatasetObserver {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    ~DataLink() override;

    void setDataSource(DataSource* source);
    // Null while unbound, or after the data source has gone.
    Dataset* dataset() const;

private:
    friend class DataSource;
    void unbind();
    DataSource* Link = nullptr;
};

// Joins one dataset to the widgets that show it. It is the dataset's only observer
// for all of them, so widgets never outlive their registration: when the data
// source goes (before the form's children do), every link simply forgets it.
class DataSource : public QObject, public DatasetObserver {
public:
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return Watched; }

    void activeChanged() override;
    void stateChanged() override;
    void rowsChanged() override;
    void scrolled() override;
    void rowsAdded(std::size_t first) override;
    void fieldChanged(const std::string& field) override;
    void updateRecord() override;
    bool focusField(const std::string& field) override;

private:
    friend class DataLink;
    template <typename Call> void forEachLink(Call call);

    Dataset* Watched; // the dataset this source observes and feeds to its links
    std::vector<DataLink*> Links;
};
