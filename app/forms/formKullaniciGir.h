#pragma once

#include "app/widgets/DataSource.h"
#include "userdb/Dataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmKullaniciGir;
}

// The modal user dialog. Its boxes work directly on the current row of the table
// it is given: "Ka&ydet" stores it at once, "&Kapat" (also Esc and the frame's
// close box) drops it.
class TfrmKullaniciGir : public QDialog {
    Q_OBJECT
public:
    enum Purpose { AddUser, EditUser };

    // Adds a new row to `users`, or edits its current row, from creation on.
    TfrmKullaniciGir(QWidget* owner, Dataset& users, Purpose purpose);
    ~TfrmKullaniciGir() override;

    Purpose purpose() const { return Opened; }

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

    void reject() override;

private:
    Dataset& Users;
    Purpose Opened;
    std::unique_ptr<Ui::TfrmKullaniciGir> ui;
    DataSource DataSource1;
};
