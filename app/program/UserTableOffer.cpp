#include "app/program/UserTableOffer.h"

#include "app/program/Boxes.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableConversion.h"

bool offerUserTableConversion(const std::string& tableFile)
{
    if (!isParadoxTable(tableFile))
        return true;
    if (!Boxes::confirm(
            QStringLiteral("user.db önceki sürümün Paradox tablosu. Yeni biçime dönüştürülsün mü? "
                           "Eski dosya user.db.paradox adıyla saklanır.")))
        return false;
    ConversionResult result = convertUserTable(tableFile);
    Boxes::inform(QString::fromStdString(convertedUsersText(result.Users)));
    return true;
}
