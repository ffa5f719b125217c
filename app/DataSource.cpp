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
    Unbind();
    Link = source;
    if (Link)
        Link->Links.push_back(this);
    ActiveChanged(); // show what the new source holds
}

Dataset* DataLink::Data() const { return Link ? Link->Data() : nullptr; }

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent), Watched(dataset)
{
    Watched->AddObserver(this);
}

DataSource::~DataSource()
{
    Watched->RemoveObserver(this);
    for (DataLink* link : Links)
        link->Link = nullptr;
}

// A link may unbind itself while being told; walk a copy.
template <typename Call> void DataSource::ForEachLink(Call call)
{
    std::vector<DataLink*> links = Links;
    for (DataLink* link : links) {
        if (std::find(Links.begin(), Links.end(), link) != Links.end())
            call(link);
    }
}

void DataSource::ActiveChanged()
{
    ForEachLink([](DataLink* l) { l->ActiveChanged(); });
}
void DataSource::StateChanged()
{
    ForEachLink([](DataLink* l) { l->StateChanged(); });
}
void DataSource::RowsChanged()
{
    ForEachLink([](DataLink* l) { l->RowsChanged(); });
}
void DataSource::Scrolled()
{
    ForEachLink([](DataLink* l) { l->Scrolled(); });
}
void DataSource::RowsAdded(std::size_t first)
{
    ForEachLink([first](DataLink* l) { l->RowsAdded(first); });
}
void DataSource::FieldChanged(const std::string& field)
{
    ForEachLink([&](DataLink* l) { l->FieldChanged(field); });
}
void DataSource::UpdateRecord()
{
    ForEachLink([](DataLink* l) { l->UpdateRecord(); });
}

bool DataSource::FocusField(const std::string& field) { return offerFocus(Links, field); }
