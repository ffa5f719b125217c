#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QComboBox;
class QStringListModel;

// "Kullanıcı" on the page "Gateway Adresleri": "(yok)", or an EDI code of the user table,
// picked from the first codes of the list or typed with completion. What is typed is
// completed from the codes that start with it, asked of the table as it is typed, so a
// table of a million users is never read whole on the GUI thread.
class GatewayUserChoice : public QObject {
public:
    GatewayUserChoice(QComboBox* box, std::string tableFile, std::string componentName);

    // Reads the list again: users are added and deleted meanwhile. What was typed stays.
    void refill();
    // Nothing for "(yok)" or an empty box.
    std::optional<QString> chosenCode() const;

private:
    void offerCodesStartingWith(const QString& typed);

    QComboBox* Box;
    QStringListModel* Offered; // the completer's codes for what is typed
    std::string TableFile;
    std::string ComponentName;
};
