#pragma once

#include "DataSource.h"

#include <QDialog>

#include <memory>

class TfrmAyarMain;

namespace Ui {
class TfrmKullaniciGir;
}

// The modal user dialog. Its boxes work directly on the main window's current row:
// "Ka&ydet" stores it at once, "&Kapat" (also Esc and the frame's close box) drops it.
class TfrmKullaniciGir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKullaniciGir(TfrmAyarMain* owner);
    ~TfrmKullaniciGir() override;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

    void reject() override;

private:
    TfrmAyarMain* Owner;
    std::unique_ptr<Ui::TfrmKullaniciGir> ui;
    DataSource DataSource1;
};
