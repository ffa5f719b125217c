#include "app/forms/formAyarMain.h"

#include "app/program/AnsiText.h"
#include "app/look/Artwork.h"
#include "app/program/Boxes.h"
#include "app/program/ErrorGuard.h"
#include "app/program/GatewayTrial.h"
#include "app/program/LockRetry.h"
#include "app/look/FormStyle.h"
#include "app/forms/MainPages.h"
#include "app/program/SettingsFileWatch.h"
#include "app/program/TableFollower.h"
#include "settings/SettingHints.h"
#include "settings/SettingsError.h"
#include "settings/UntSettings.h"
#include "app/program/UserTableOffer.h"
#include "app/widgets/HintMarks.h"
#include "app/forms/formKullaniciGir.h"
#include "app/forms/GatewayResults.h"
#include "app/forms/GatewayUserChoice.h"
#include "gateways/GatewaySettings.h"
#include "userdb/DatabaseError.h"
#include "userdb/UserLogins.h"
#include "ui_PageFolders.h"
#include "ui_PageGateways.h"
#include "ui_PageMessage.h"
#include "ui_PageUsers.h"
#include "ui_formAyarMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <variant>
#include <vector>

static void initResources()
{
    Q_INIT_RESOURCE(VelnorSet);
    Q_INIT_RESOURCE(Pixels);
}

namespace {

// Where a settings box sits: members of its page's typed form, so a box or label
// missing from the form fails the build. A counter box has no label.
template <class PageForm> struct On {
    using Form = PageForm;
    QLineEdit* Form::*Box;
    QLabel* Form::*Label = nullptr;
};

using Folders = Ui::PageFolders;
using Message = Ui::PageMessage;
using Gateways = Ui::PageGateways;

// The settings boxes in the file's order. A text box has the label that names it to
// the operator and is saved; a counter box is the transfer program's, shown only.
struct SettingBox {
    std::variant<On<Folders>, On<Message>, On<Gateways>> Place;
    std::string TVelnorSettings::*Text = nullptr;
    int32_t TVelnorSettings::*Counter = nullptr;

    MainPages::Page page() const
    {
        return std::visit([](auto on) { return MainPages::pageOf<typename decltype(on)::Form>(); }, Place);
    }
    // Nothing while the box's page is not built.
    QLineEdit* box(const MainPages& pages) const
    {
        return std::visit([&](auto on) -> QLineEdit* {
            const auto* form = pages.form<typename decltype(on)::Form>();
            return form ? form->*on.Box : nullptr;
        }, Place);
    }
    QLabel* label(const MainPages& pages) const
    {
        return std::visit([&](auto on) { return pages.form<typename decltype(on)::Form>()->*on.Label; }, Place);
    }
};

using Settings = TVelnorSettings;

const auto SettingBoxes = std::to_array<SettingBox>({
    {On<Gateways>{&Gateways::EditFTPSunucuIp, &Gateways::Label10}, &Settings::FTPSunucuIp},
    {On<Gateways>{&Gateways::EditFTPSunucuIp_GW2, &Gateways::Label18}, &Settings::FTPSunucuIp_GW2},
    {On<Gateways>{&Gateways::EditFTPSunucuIp_GW3, &Gateways::Label19}, &Settings::FTPSunucuIp_GW3},
    {On<Gateways>{&Gateways::EditFTPSunucuIp_GW4, &Gateways::Label20}, &Settings::FTPSunucuIp_GW4},
    {On<Gateways>{&Gateways::EditFTPSunucuIp_GW5, &Gateways::Label21}, &Settings::FTPSunucuIp_GW5},
    {On<Gateways>{&Gateways::EditFTPSunucuPort, &Gateways::Label7}, &Settings::FTPSunucuPort},
    {On<Folders>{&Folders::EditTCGBAlinacakDosya, &Folders::Label4}, &Settings::AlinacakDizin},
    {On<Folders>{&Folders::EditFTPSunucudakiAdi, &Folders::Label11}, &Settings::GonderilecekDizin},
    {On<Message>{&Message::EditMessageCounter}, nullptr, &Settings::MessageCounter},
    {On<Message>{&Message::EditSyntaxIdentifier, &Message::Label3}, &Settings::SyntaxIdentifier},
    {On<Message>{&Message::EditSyntaxVersionNumber, &Message::Label8}, &Settings::SyntaxVersionNumber},
    {On<Message>{&Message::EditMessageVersionNumber, &Message::Label9}, &Settings::MessageVersionNumber},
    {On<Message>{&Message::EditMessageReleaseNumber, &Message::Label14}, &Settings::MessageReleaseNumber},
    {On<Message>{&Message::EditControllingAgency, &Message::Label15}, &Settings::ControllingAgency},
    {On<Message>{&Message::EditOutgoingFileCounter}, nullptr, &Settings::OutgoingFileCounter},
    {On<Message>{&Message::EditIncomingFileCounter}, nullptr, &Settings::IncomingFileCounter},
});

QString boxName(const QLabel* label)
{
    QString name = label->text().trimmed();
    return name.endsWith(QLatin1Char(':')) ? name.chopped(1) : name;
}

// The site's paths are the file system's own bytes on POSIX and UTF-8 on Windows, where
// the local 8-bit encoding cannot name every folder.
QString qtPath(const std::string& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

// A value the file holds longer than the program reads is named by its box's label (its
// page is made for that): the box shows the start of it, and a save would put that start
// in the value's place.
QString shortenedText(const TVelnorSettings::ShortenedValue& value, MainPages& pages)
{
    for (const SettingBox& b : SettingBoxes) {
        if (b.Text != value.Field)
            continue;
        pages.build(b.page());
        return QStringLiteral("%1 değeri ayar dosyasında %2 karakter; kutuda ilk %3 karakteri var ve kaydedince "
                              "dosyaya bu kısaltılmış değer yazılır.")
            .arg(boxName(b.label(pages)))
            .arg(value.LengthInFile)
            .arg(TVelnorSettings::MaxValueLength);
    }
    return {};
}

// Told once, after the boxes are filled: the window still opens and the table still opens.
void reportLoadProblems(const TVelnorSettings& settings, MainPages& pages)
{
    QStringList sentences;
    for (const std::string& problem : settings.LoadProblems)
        sentences << withFullStop(QString::fromStdString(problem));
    for (const TVelnorSettings::ShortenedValue& value : settings.Shortened)
        sentences << shortenedText(value, pages);
    if (!sentences.isEmpty())
        Boxes::showError(sentences.join(QLatin1Char('\n')));
}

// Start-up waits no longer than this for a writer's lock; the window must come up.
constexpr std::chrono::milliseconds StartLockWait{300};

} // namespace

TfrmAyarMain::TfrmAyarMain(const SiteFiles& files, QWidget* parent)
    : QWidget(parent), Files(files), TableUser(UserTableComponentName, files.UserTable), DataSource1(&TableUser),
      KeptTexts(SettingBoxes.size()), ui(std::make_unique<Ui::TfrmAyarMain>()),
      Trial(new GatewayTrial(this))
{
    initResources();
    applyFormFont(this); // before the controls exist, so they inherit it instead of being told one by one
    ui->setupUi(this);
    Pages = std::make_unique<MainPages>(ui->PageControl1, std::vector<QWidget*>{ui->BitBtn1, ui->BitBtn2},
                                        [this](MainPages::Page page) { pageBuilt(page); });
    PageMarks = new TabMarks(ui->PageControl1->tabBar());
    setUpControls();
    addStatusNotice();
    connectButtons();
    Pages->build(static_cast<MainPages::Page>(ui->PageControl1->currentIndex()));
    guarded([this] { FormCreate(); });
    watchSettingsFile();
    new TableFollower(&TableUser, this);
    centerOnScreen(this);
}

TfrmAyarMain::~TfrmAyarMain() = default;

void TfrmAyarMain::setUpControls()
{
    // The pictures at the screen's scale; the glyphs are read when first painted.
    setWindowIcon(artworkIcon(QStringLiteral("icon"), {32, 32}));
    ui->Image2->setPixmap(artwork(QStringLiteral("banner"), devicePixelRatioF()));
    ui->BitBtn1->setIcon(artworkIcon(QStringLiteral("save"), {16, 16}));
    ui->BitBtn2->setIcon(artworkIcon(QStringLiteral("close"), {16, 16}));
    setFixedDialogFrame(this, Qt::Window);
    // The About page's lines are a larger serif italic; the page has it before its
    // labels exist, so they are made in it.
    QFont about(QStringLiteral("Times New Roman"));
    about.setItalic(true);
    about.setPixelSize(15);
    ui->TabSheet5->setFont(about);
}

void TfrmAyarMain::pageBuilt(MainPages::Page page)
{
    if (page == MainPages::Users)
        setUpUsersPage();
    if (page == MainPages::Gateways)
        setUpGatewaysPage();
    for (std::size_t i = 0; i < SettingBoxes.size(); ++i) {
        const SettingBox& b = SettingBoxes[i];
        if (b.page() != page)
            continue;
        QLineEdit* box = b.box(*Pages);
        if (b.Counter)
            makeCounterBox(box);
        else
            box->setMaxLength(static_cast<int>(TVelnorSettings::MaxValueLength));
        box->setText(KeptTexts[i]);
        if (b.Text)
            connect(box, &QLineEdit::textChanged, this, [this] { showHints(); });
    }
    showHints();
}

// Until its page is built a box's text waits here, and the box takes it when it is made.
void TfrmAyarMain::setBoxText(std::size_t index, const QString& text)
{
    if (QLineEdit* box = SettingBoxes[index].box(*Pages))
        box->setText(text);
    else
        KeptTexts[index] = text;
}

QString TfrmAyarMain::boxText(std::size_t index) const
{
    const QLineEdit* box = SettingBoxes[index].box(*Pages);
    return box ? box->text() : KeptTexts[index];
}

// Every value's hint beside its box, as typed or as read, whether its page is built or not: a
// page not built yet gets its icons when it is, while its tab and the status bar count it now.
// A hint never stops anything: "Ka&ydet" saves what the boxes hold.
void TfrmAyarMain::showHints()
{
    if (!HintsShown)
        return;
    std::vector<SettingHint> hints = settingHints(
        [this](std::string TVelnorSettings::*field) {
            for (std::size_t i = 0; i < SettingBoxes.size(); ++i)
                if (SettingBoxes[i].Text == field)
                    return boxText(i).toStdU32String();
            return std::u32string();
        },
        ShownCounters);
    std::array<int, MainPages::About + 1> perPage{};
    for (const SettingBox& b : SettingBoxes) {
        auto hint = std::find_if(hints.begin(), hints.end(), [&](const SettingHint& h) {
            return b.Text ? h.Text == b.Text : h.Counter == b.Counter;
        });
        bool found = hint != hints.end();
        if (found && !hint->Note)
            ++perPage[b.page()];
        if (QLineEdit* box = b.box(*Pages))
            showBoxHint(box, found ? QString::fromStdString(hint->Reason) : QString(), found && hint->Note);
    }
    for (int page = 0; page < static_cast<int>(perPage.size()); ++page)
        PageMarks->setMark(page, perPage[page]
                                     ? QStringLiteral("Bu sayfada %1 kutuda uyarı var").arg(perPage[page])
                                     : QString());
    showHintCount(std::accumulate(perPage.begin(), perPage.end(), 0));
}

// Beside the notice, on the right, where the bar's passing messages leave it standing.
void TfrmAyarMain::showHintCount(int boxes)
{
    if (!HintCount && !boxes)
        return;
    if (!HintCount) {
        HintCount = new QLabel(ui->StatusBar1);
        HintCount->setObjectName(QStringLiteral("HintCount"));
        HintCount->setContentsMargins(3, 0, 3, 0);
        ui->StatusBar1->addPermanentWidget(HintCount);
    }
    HintCount->setText(boxes ? QStringLiteral("%1 kutuda uyarı var").arg(boxes) : QString());
    HintCount->setVisible(boxes > 0);
}

void TfrmAyarMain::addStatusNotice()
{
    auto* notice =
        new QLabel(QStringLiteral("© Morvast Yazılım — Velnor EDI aktarım ayarları"), ui->StatusBar1);
    // The bar keeps 3 pixels for its top line; a bevel around the text would clip it.
    notice->setContentsMargins(3, 0, 3, 0);
    ui->StatusBar1->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->addWidget(notice, 1);
}

void TfrmAyarMain::setUpUsersPage()
{
    Ui::PageUsers& page = *Pages->form<Ui::PageUsers>();
    for (auto [button, glyph] :
         {std::pair{page.BitBtn3, "new"}, std::pair{page.BitBtn4, "edit"}, std::pair{page.BitBtn5, "delete"}})
        button->setIcon(artworkIcon(QLatin1String(glyph), {16, 16}));
    page.DBGrid1->setDataSource(&DataSource1);
    page.DBGrid1->setColumn("EDIKODU", QStringLiteral("EDI Kodu"), 190);
    page.DBNavigator1->setDataSource(&DataSource1);
    connectClicks({{page.BitBtn3, &TfrmAyarMain::BitBtn3Click},
                   {page.BitBtn4, &TfrmAyarMain::BitBtn4Click},
                   {page.BitBtn5, &TfrmAyarMain::BitBtn5Click}});
    connect(page.DBGrid1, &DataGrid::dblClick, this, [this] { guarded([this] { BitBtn4Click(); }); });
}

void TfrmAyarMain::setUpGatewaysPage()
{
    connectClicks({{Pages->form<Gateways>()->Button1, &TfrmAyarMain::Button1Click}});
    Gateways& page = *Pages->form<Gateways>();
    UserChoice = new GatewayUserChoice(page.ComboBox1, Files.UserTable, UserTableComponentName);
    Results = new GatewayResults({page.ResultGW1, page.ResultGW2, page.ResultGW3, page.ResultGW4, page.ResultGW5},
                                 this);
}

void TfrmAyarMain::connectButtons()
{
    DataSource1.setObjectName(QStringLiteral("DataSource1"));
    connectClicks({{ui->BitBtn1, &TfrmAyarMain::BitBtn1Click}, {ui->BitBtn2, &TfrmAyarMain::BitBtn2Click}});
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // Users are added and deleted on the users page and by the transfer program.
        if (page == MainPages::Gateways && UserChoice)
            UserChoice->refill();
    });
    connect(Trial, &GatewayTrial::gatewayFinished, this, [this](int index, int outcome, const QString& line) {
        if (Results)
            Results->gatewayFinished(index, outcome, line);
    });
    connect(Trial, &GatewayTrial::finished, this,
            [this](const QStringList& lines) { guarded([&] { showGatewayResults(lines); }); });
}

void TfrmAyarMain::connectClicks(
    std::initializer_list<std::pair<QPushButton*, void (TfrmAyarMain::*)()>> clicks)
{
    for (auto [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
}

void TfrmAyarMain::watchSettingsFile()
{
    SettingsWatch = new SettingsFileWatch(qtPath(Files.SettingsFile), this);
    connect(SettingsWatch, &SettingsFileWatch::changed, this, [this] { guarded([this] { followCounters(); }); });
    if (FilledWhileLocked)
        SettingsWatch->followAgainLater();
}

void TfrmAyarMain::FormCreate()
{
    // A settings file that cannot be made or read is reported, and the users page,
    // which does not depend on it, still gets its table.
    guarded([this] { fillSettings(); });
    HintsShown = true; // not before: empty boxes waiting for the file's values are no fault
    showHints();
    if (offerUserTableConversion(Files.UserTable))
        TableUser.Open();
}

void TfrmAyarMain::fillSettings()
{
    TVelnorSettings settings(Files.SettingsFile);
    settings.Waiting.Longest = StartLockWait;
    settings.Load();
    for (std::size_t i = 0; i < SettingBoxes.size(); ++i) {
        const SettingBox& b = SettingBoxes[i];
        setBoxText(i, b.Text ? fromAnsi(settings.*b.Text) : QString::number(settings.*b.Counter));
    }
    ShownCounters = {settings.MessageCounter, settings.OutgoingFileCounter, settings.IncomingFileCounter};
    FilledWhileLocked = settings.ReadWhileLocked;
    reportLoadProblems(settings, *Pages);
}

// The transfer program advances the counters while the window is open; their boxes show
// what the file holds now. Never waits: a file another program holds is tried again in a
// moment, so the window stays responsive however long the lock is kept.
void TfrmAyarMain::followCounters()
{
    LockWait noWait;
    noWait.Longest = std::chrono::milliseconds(0);
    if (readCounters(noWait) == CountersRead::Locked)
        SettingsWatch->followAgainLater();
}

// Nothing else on the page changes, so unsaved edits stay. A file that is gone or cannot
// be read leaves the boxes as they are, and is not created.
TfrmAyarMain::CountersRead TfrmAyarMain::readCounters(const LockWait& wait)
{
    TVelnorSettings settings(Files.SettingsFile, TVelnorSettings::ReadOnly{});
    settings.Waiting = wait;
    settings.Load();
    if (settings.ReadWhileLocked)
        return CountersRead::Locked;
    // Gone while it was read: the defaults it gave are not the transfer program's values,
    // and the file coming back is another change to follow.
    if (!settings.LoadProblems.empty() || !QFileInfo(qtPath(Files.SettingsFile)).isFile())
        return CountersRead::NotRead;
    for (std::size_t i = 0; i < SettingBoxes.size(); ++i)
        if (SettingBoxes[i].Counter)
            setBoxText(i, QString::number(settings.*SettingBoxes[i].Counter));
    ShownCounters = {settings.MessageCounter, settings.OutgoingFileCounter, settings.IncomingFileCounter};
    showHints();
    return CountersRead::Read;
}

void TfrmAyarMain::BitBtn1Click()
{
    if (SaveWait)
        return; // a save is waiting for the lock already
    if (!Boxes::confirm(QStringLiteral("Bilgiler kaydedilsin mi?")))
        return;
    // Every box is converted before the file is touched, so a refused box writes nothing.
    auto values = enteredValues();
    if (saveOnce(values))
        return Boxes::inform(QStringLiteral("Bilgiler kaydedildi..."));
    // Another program holds the lock: the rest of the save runs from a timer, so nothing
    // else of the window (the following of the counters) runs inside this handler.
    SaveWait = new LockRetry(
        this, ui->StatusBar1, QStringLiteral("Ayar dosyası başka bir programda kilitli; kaydetmek için bekleniyor..."),
        [this, values] { return saveOnce(values); },
        [] { Boxes::inform(QStringLiteral("Bilgiler kaydedildi...")); },
        [this] { throw lockedByAnotherProgram(Files.SettingsFile); });
}

// One try of the save that never waits for the lock: false, with nothing written, while
// another program holds it.
bool TfrmAyarMain::saveOnce(const std::vector<std::pair<std::string TVelnorSettings::*, std::string>>& values)
{
    LockWait noWait;
    noWait.Longest = std::chrono::milliseconds(0);
    // Should the file vanish before it is written, it is made anew with the counters as
    // they stand now rather than as the boxes last followed them.
    if (readCounters(noWait) == CountersRead::Locked)
        return false;
    TVelnorSettings settings(Files.SettingsFile, ShownCounters);
    settings.Waiting = noWait;
    for (const auto& [field, value] : values)
        settings.*field = value;
    try {
        settings.Save();
    }
    catch (const SettingsLocked&) {
        return false;
    }
    return true;
}

// The thirteen text boxes as typed, in the file's code page; a box holding what the code page
// cannot is refused, naming it. Every page's boxes count, shown or not: a page never shown
// gets its boxes now.
std::vector<std::pair<std::string TVelnorSettings::*, std::string>> TfrmAyarMain::enteredValues()
{
    Pages->buildAll();
    std::vector<std::pair<std::string TVelnorSettings::*, std::string>> values;
    for (const SettingBox& b : SettingBoxes)
        if (b.Text)
            values.emplace_back(b.Text, toAnsi(b.box(*Pages)->text(), boxName(b.label(*Pages))));
    return values;
}

void TfrmAyarMain::BitBtn2Click() { close(); }

// Tries the gateways with the boxes as they stand, unsaved edits included; the file is
// not touched. The results come back in showGatewayResults.
void TfrmAyarMain::Button1Click()
{
    if (Trial->running())
        return;
    TVelnorSettings entered(Files.SettingsFile, TVelnorSettings::ReadOnly{});
    for (auto& [field, value] : enteredValues())
        entered.*field = std::move(value);
    GatewayCheckRequest request = gatewayRequest(entered);
    Gateways& page = *Pages->form<Gateways>();
    if (std::optional<QString> code = UserChoice->chosenCode()) {
        std::optional<UserLogin> login = findUserLogin(Files.UserTable, UserTableComponentName, code->toStdString());
        if (!login) {
            UserChoice->refill(); // deleted since the list was read, or mistyped
            return Boxes::showError(*code + QStringLiteral(" EDI kodu kullanıcı tablosunda yok"));
        }
        request.User = GatewayCheckRequest::Login{login->User, login->Password};
    }
    request.Tls = page.CheckBox1->isChecked();
    page.Button1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ui->StatusBar1->showMessage(QStringLiteral("Gateway bağlantıları deneniyor..."));
    std::array<bool, 5> tried{};
    for (std::size_t i = 0; i < tried.size(); ++i)
        tried[i] = !request.Addresses[i].empty();
    Results->started(tried);
    Trial->start(std::move(request));
}

void TfrmAyarMain::showGatewayResults(const QStringList& lines)
{
    QApplication::restoreOverrideCursor();
    ui->StatusBar1->clearMessage();
    Pages->form<Gateways>()->Button1->setEnabled(true);
    Results->finished(lines);
}

void TfrmAyarMain::BitBtn3Click() { openUserDialog(true); }

void TfrmAyarMain::BitBtn4Click() { openUserDialog(false); }

void TfrmAyarMain::openUserDialog(bool newUser)
{
    YeniKayit = newUser;
    auto purpose = YeniKayit ? TfrmKullaniciGir::AddUser : TfrmKullaniciGir::EditUser;
    std::unique_ptr<TfrmKullaniciGir> dialog(new TfrmKullaniciGir(this, TableUser, purpose));
    dialog->exec();
}

void TfrmAyarMain::BitBtn5Click()
{
    QString code = QString::fromStdString(TableUser.FieldAsString("EDIKODU"));
    if (Boxes::confirm(code + QStringLiteral(" EDI kodunu silmek istiyor musunuz?")))
        TableUser.Delete();
}

void TfrmAyarMain::FormClose() { TableUser.Close(); }

void TfrmAyarMain::closeEvent(QCloseEvent* event)
{
    guarded([this] { FormClose(); });
    event->accept();
}

// Enter presses "Ka&ydet" (or the button that has the focus), Esc presses "&Kapat".
void TfrmAyarMain::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            ui->BitBtn1->click();
        break;
    case Qt::Key_Escape:
        ui->BitBtn2->click();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
