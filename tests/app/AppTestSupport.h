#pragma once

#include "app/program/Boxes.h"
#include "app/widgets/DataGrid.h"
#include "site/SiteFiles.h"
#include "userdb/Dataset.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QTabWidget>

#include <string>
#include <vector>

// Every box the code under test shows is recorded here instead of on screen;
// confirmations take their answers from Answers, in order ("Vazgeç" when it runs out).
class BoxRecorder {
public:
    BoxRecorder()
    {
        Boxes::setHandler([this](const Boxes::Shown& box) {
            Shown.append(box);
            return Answers.isEmpty() ? false : Answers.takeFirst();
        });
    }
    ~BoxRecorder() { Boxes::setHandler({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList texts() const
    {
        QStringList texts;
        for (const Boxes::Shown& box : Shown)
            texts << box.text;
        return texts;
    }

    QList<Boxes::Shown> Shown;
    QList<bool> Answers;
};

// A working directory holding a user table with the given rows, and the settings path beside it:
// the files of a plain build started there.
class Workplace {
public:
    explicit Workplace(const std::vector<UserRow>& users = {})
    {
        createUserTable(Dir / "user.db");
        if (!users.empty())
            addUsers(Dir / "user.db", users);
    }
    QString settingsPath() const { return QString::fromStdString((Dir / "VelnorSet.ini").string()); }
    SiteFiles files() const { return {(Dir / "VelnorSet.ini").string(), UserTableName}; }
    std::string path(const std::string& name) const { return (Dir / name).string(); }

    TempWorkDir Dir;
};

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void setFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// A control of the main window, its page shown first when it was never shown (a page's
// controls are made then); the page the operator was on is shown again afterwards.
template <class Control> Control* onItsPage(const QWidget& window, const QString& name)
{
    if (auto* control = window.findChild<Control*>(name))
        return control;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return nullptr;
    int shown = pages->currentIndex();
    Control* found = nullptr;
    for (int page = 0; page < pages->count() && !found; ++page) {
        pages->setCurrentIndex(page);
        found = window.findChild<Control*>(name);
    }
    pages->setCurrentIndex(shown);
    return found;
}

// Shows each page of the main window once, last to first, as an operator clicking through
// the tabs would, so every page's controls exist; the first page is shown at the end.
inline void showEveryPage(const QWidget& window)
{
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int page = pages->count() - 1; page >= 0; --page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
}

// The user table a window's grid shows: the window keeps its table to itself, so
// tests reach it the way the grid does.
inline Dataset& shownTable(const QWidget& window)
{
    return *onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"))->dataset();
}

// Checks the grid's model at once and on every change it signals, as Qt checks its
// own models; a fault fails the running test.
class CheckedGrid {
public:
    explicit CheckedGrid(const QWidget& window)
        : Tester(onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"))->model(),
                 QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

private:
    QAbstractItemModelTester Tester;
};
