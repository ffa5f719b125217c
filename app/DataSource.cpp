/*
 * Relays dataset events to the controls bound to it. A DataSource registers as the dataset's
 * observer and repeats each event to its links, while each DataLink keeps a back pointer to its
 * source. Both ends clear that pairing when they go, so either may be destroyed first; the dataset
 * itself must outlive the source.
 */
#include "DataSource.h"

#include <algorithm>

DataLink::~DataLink() { Unbind(); }

void DataLink::Unbind()
{
    if (Link)
        std::erase(Link->Links, this);
    Link = nullptr;
}

void DataLink::SetDataSource(DataSource* source)
{
    // Leaving the old source first keeps a link in one list at most, even when the same source is
    // set twice.
    Unbind();
    Link = source;
    if (Link)
        Link->Links.push_back(this);
    activeChanged(); // show what the new source holds
}

Dataset* DataLink::Data() const { return Link ? Link->Data() : nullptr; }

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent), Watched(dataset)
{
    Watched->addObserver(this);
}

DataSource::~DataSource()
{
    Watched->removeObserver(this);
    // Without this, a link that outlives the source would reach into freed memory in Unbind.
    for (DataLink* link : Links)
        link->Link = nullptr;
}

// A link may unbind itself while being told; walk a copy.
template <typename Call> void DataSource::ForEachLink(Call call)
{
    std::vector<DataLink*> links = Links;
    for (DataLink* link : links) {
        // A link that an earlier one unbound or destroyed during this round is skipped, because
        // the copy still holds its pointer.
        if (std::find(Links.begin(), Links.end(), link) != Links.end())
            call(link);
    }
}

void DataSource::activeChanged()
{
    ForEachLink([](DataLink* l) { l->activeChanged(); });
}
void DataSource::stateChanged()
{
    ForEachLink([](DataLink* l) { l->stateChanged(); });
}
void DataSource::rowsChanged()
{
    ForEachLink([](DataLink* l) { l->rowsChanged(); });
}
void DataSource::scrolled()
{
    ForEachLink([](DataLink* l) { l->scrolled(); });
}
void DataSource::rowsAdded(std::size_t first)
{
    ForEachLink([first](DataLink* l) { l->rowsAdded(first); });
}
void DataSource::fieldChanged(const std::string& field)
{
    ForEachLink([&](DataLink* l) { l->fieldChanged(field); });
}
void DataSource::updateRecord()
{
    ForEachLink([](DataLink* l) { l->updateRecord(); });
}

bool DataSource::focusField(const std::string& field) { return offerFocus(Links, field); }
