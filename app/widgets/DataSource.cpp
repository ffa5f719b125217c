/*
 * Passes a dataset's notices on to the links bound to a data source. Links and sources point at
 * each other without owning, and each side clears the other's pointer when it is destroyed, so
 * either may go first.
 */
#include "app/widgets/DataSource.h"

#include <algorithm>

DataLink::~DataLink() { unbind(); }

void DataLink::unbind()
{
    if (Link)
        std::erase(Link->Links, this);
    Link = nullptr;
}

void DataLink::setDataSource(DataSource* source)
{
    // Leaving the old source first also keeps a link from being listed twice when the same source
    // is set again.
    unbind();
    Link = source;
    if (Link)
        Link->Links.push_back(this);
    activeChanged(); // show what the new source holds
}

Dataset* DataLink::dataset() const { return Link ? Link->dataset() : nullptr; }

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent), Watched(dataset)
{
    // The dataset must not be null and must outlive this object, whose destructor calls it again.
    Watched->addObserver(this);
}

DataSource::~DataSource()
{
    Watched->removeObserver(this);
    for (DataLink* link : Links)
        link->Link = nullptr;
}

// A link may unbind itself while being told; walk a copy.
template <typename Call> void DataSource::forEachLink(Call call)
{
    std::vector<DataLink*> links = Links;
    for (DataLink* link : links) {
        // Looked up in the live list, since an earlier call may have unbound or destroyed a later
        // link; a link bound during the walk is not told.
        if (std::find(Links.begin(), Links.end(), link) != Links.end())
            call(link);
    }
}

void DataSource::activeChanged()
{
    forEachLink([](DataLink* l) { l->activeChanged(); });
}
void DataSource::stateChanged()
{
    forEachLink([](DataLink* l) { l->stateChanged(); });
}
void DataSource::rowsChanged()
{
    forEachLink([](DataLink* l) { l->rowsChanged(); });
}
void DataSource::scrolled()
{
    forEachLink([](DataLink* l) { l->scrolled(); });
}
void DataSource::rowsAdded(std::size_t first)
{
    forEachLink([first](DataLink* l) { l->rowsAdded(first); });
}
void DataSource::fieldChanged(const std::string& field)
{
    forEachLink([&](DataLink* l) { l->fieldChanged(field); });
}
void DataSource::updateRecord()
{
    forEachLink([](DataLink* l) { l->updateRecord(); });
}

bool DataSource::focusField(const std::string& field) { return offerFocus(Links, field); }
