/*
 * Keeps a text box and one field of the dataset's current row in step. Notices from the dataset
 * end in refresh, which copies the field into the box and decides whether it takes typing;
 * keystrokes go the other way, through typed.
 */
#include "app/widgets/DataEdit.h"

#include "app/program/ErrorGuard.h"

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // textEdited is not emitted for setText, so what refresh shows is never written back to the
    // dataset.
    connect(this, &QLineEdit::textEdited, this, &DataEdit::typed);
}

void DataEdit::setField(const std::string& field)
{
    Bound = field;
    refresh();
}

void DataEdit::setMasked()
{
    setEchoMode(QLineEdit::Password); // the application's style draws "*"
}

void DataEdit::refresh()
{
    Dataset* data = dataset();
    const Field* field = data && data->active() ? data->findField(Bound) : nullptr;
    bool editing = data && (data->State() == DatasetState::Insert || data->State() == DatasetState::Edit);
    setReadOnly(!field || !editing);
    setMaxLength(field && field->Size > 0 ? static_cast<int>(field->Size) : 32767);
    QString shown = field ? QString::fromStdString(data->FieldAsString(Bound)) : QString();
    // setText moves the cursor to the end, so equal text is left alone.
    if (shown != text())
        setText(shown);
}

void DataEdit::fieldChanged(const std::string& field)
{
    if (field == Bound)
        refresh();
}

bool DataEdit::focusField(const std::string& field)
{
    if (field != Bound || !isVisible())
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

// Each keystroke reaches the dataset at once, so nothing waits to be handed over before a store.
void DataEdit::typed(const QString& text)
{
    Dataset* data = dataset();
    if (!data)
        return;
    // After a refused value the box shows the dataset's own again.
    if (!guarded([&] { data->setFieldValue(Bound, text.toStdString()); }))
        refresh();
}
