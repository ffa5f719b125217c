#pragma once

#include "DataSource.h"

#include <QLineEdit>

// A one-line box bound to one field of the dataset's current row. It takes typing
// only while the row is being inserted or edited, and at most the field's size.
class DataEdit : public QLineEdit, public DataLink {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    void SetField(const std::string& field);
    const std::string& FieldName() const { return Bound; }
    // Shows one "*" per character, for passwords.
    void SetMasked();

private:
    void ActiveChanged() override { Refresh(); }
    void StateChanged() override { Refresh(); }
    void RowsChanged() override { Refresh(); }
    void Scrolled() override { Refresh(); }
    void FieldChanged(const std::string& field) override;
    bool FocusField(const std::string& field) override;
    void Refresh();
    void Typed(const QString& text);

    std::string Bound;
};
