#pragma once

#include "app/widgets/DataSource.h"

#include <QLineEdit>

// A one-line box bound to one field of the dataset's current row. It takes typing
// only while the row is being inserted or edited, and at most the field's size.
class DataEdit : public QLineEdit, public DataLink {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    void setField(const std::string& field);
    const std::string& fieldName() const { return Bound; }
    // Shows one "*" per character, for passwords.
    void setMasked();

private:
    void activeChanged() override { refresh(); }
    void stateChanged() override { refresh(); }
    void rowsChanged() override { refresh(); }
    void scrolled() override { refresh(); }
    void fieldChanged(const std::string& field) override;
    bool focusField(const std::string& field) override;
    void refresh();
    void typed(const QString& text);

    std::string Bound;
};
