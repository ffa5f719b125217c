/*
 * Edits one row of the caller's table in place: construction starts an append or an edit, the
 * boxes reach the row through one shared data source, and the buttons post or cancel it before
 * closing.
 */
#include "app/forms/formKullaniciGir.h"

#include "app/look/Artwork.h"
#include "app/program/ErrorGuard.h"
#include "app/look/FormStyle.h"
#include "ui_formKullaniciGir.h"

#include <QPushButton>

TfrmKullaniciGir::TfrmKullaniciGir(QWidget* owner, Dataset& users, Purpose purpose)
    : QDialog(owner), Users(users), Opened(purpose), ui(std::make_unique<Ui::TfrmKullaniciGir>()),
      DataSource1(&users)
{
    applyFormFont(this);
    ui->setupUi(this);
    setFixedDialogFrame(this, Qt::Dialog);
    ui->BitBtn1->setIcon(artworkIcon(QStringLiteral("save"), {16, 16}));
    ui->BitBtn2->setIcon(artworkIcon(QStringLiteral("close"), {16, 16}));
    DataSource1.setObjectName(QStringLiteral("DataSource1"));
    const std::pair<DataEdit*, const char*> boxes[] = {
        {ui->DBEdit1, "EDIKODU"}, {ui->DBEdit2, "EDISIFRESI"}, {ui->DBEdit3, "MESAJSIFRESI"}};
    for (auto [box, field] : boxes) {
        box->setDataSource(&DataSource1);
        box->setField(field);
    }
    ui->DBEdit2->setMasked();
    ui->DBEdit3->setMasked();

    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    // Runs last, so the boxes are already bound to their fields when the row opens.
    guarded([this] { FormCreate(); });
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TfrmKullaniciGir::~TfrmKullaniciGir() = default;

void TfrmKullaniciGir::FormCreate()
{
    if (Opened == AddUser)
        Users.Append();
    else
        Users.Edit();
}

void TfrmKullaniciGir::BitBtn1Click()
{
    // Post comes before done: if it throws, done is skipped and the dialog stays open.
    Users.Post();
    done(QDialog::Accepted);
}

void TfrmKullaniciGir::BitBtn2Click()
{
    Users.Cancel();
    done(QDialog::Rejected);
}

// Esc and the frame's close box act as "&Kapat", so no row is left pending
// behind a dialog that is gone.
void TfrmKullaniciGir::reject()
{
    // QDialog::done does not call reject, so this cannot recurse.
    guarded([this] { BitBtn2Click(); });
}
