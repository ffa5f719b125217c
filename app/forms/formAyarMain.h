#pragma once

#include "app/widgets/DataSource.h"
#include "userdb/Dataset.h"
#include "app/forms/MainPages.h"
#include "settings/UntSettings.h"
#include "site/SiteFiles.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class GatewayResults;
class GatewayTrial;
class GatewayUserChoice;
class LockRetry;
class QLabel;
class QPushButton;
class SettingsFileWatch;
class TabMarks;

namespace Ui {
class TfrmAyarMain;
}

// The main window: the settings pages, the users page and the About page.
class TfrmAyarMain : public QWidget {
    Q_OBJECT
public:
    // files are the program's (SiteFiles::ofThisProgram); tests pass their own.
    explicit TfrmAyarMain(const SiteFiles& files, QWidget* parent = nullptr);
    ~TfrmAyarMain() override;

    void FormCreate();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpControls();
    void addStatusNotice();
    void connectButtons();
    void connectClicks(std::initializer_list<std::pair<QPushButton*, void (TfrmAyarMain::*)()>> clicks);
    void pageBuilt(MainPages::Page page);
    void setUpUsersPage();
    void setUpGatewaysPage();
    void showGatewayResults(const QStringList& lines);
    std::vector<std::pair<std::string TVelnorSettings::*, std::string>> enteredValues();
    void setBoxText(std::size_t index, const QString& text);
    QString boxText(std::size_t index) const;
    void showHints();
    void showHintCount(int boxes);
    void watchSettingsFile();
    void fillSettings();
    void followCounters();
    enum class CountersRead { Read, Locked, NotRead };
    CountersRead readCounters(const LockWait& wait);
    bool saveOnce(const std::vector<std::pair<std::string TVelnorSettings::*, std::string>>& values);
    void openUserDialog(bool newUser);

    // True while the user dialog is open for a new user, false for an edit.
    bool YeniKayit = false;
    const SiteFiles Files; // before TableUser, which opens its table
    Dataset TableUser;
    DataSource DataSource1; // after TableUser: it unregisters before the table goes
    // The counters the boxes show: a settings file that vanished is recreated with them.
    TCounters ShownCounters;
    SettingsFileWatch* SettingsWatch = nullptr;
    bool FilledWhileLocked = false; // the counters are read again once the lock is free
    std::vector<QString> KeptTexts; // the settings boxes' texts while their pages are not built
    bool HintsShown = false;        // from the first fill on
    TabMarks* PageMarks = nullptr;  // the pages whose boxes have hints
    QLabel* HintCount = nullptr;    // in the status bar, made when a box first has a hint
    std::unique_ptr<Ui::TfrmAyarMain> ui;
    std::unique_ptr<MainPages> Pages; // after ui: the pages' forms point into its widgets
    GatewayTrial* Trial;              // a child: a check under way is stopped when the window goes
    QPointer<LockRetry> SaveWait;     // a child while a save waits for the lock
    GatewayUserChoice* UserChoice = nullptr; // the gateway page's, once it is built
    GatewayResults* Results = nullptr;       // the same
};
