/*
 * Offers to convert an old-format user table before it is opened. True means the caller may open
 * the table; false means the operator declined and the file was left alone.
 */
#include "UserTableOffer.h"

#include "Boxes.h"
#include "ParadoxTable.h"
#include "UserTableConversion.h"

bool OfferUserTableConversion(const std::string& tableFile)
{
    if (!IsParadoxTable(tableFile))
        return true;
    if (!Boxes::Confirm(
            QStringLiteral("user.db önceki sürümün Paradox tablosu. Yeni biçime dönüştürülsün mü? "
                           "Eski dosya user.db.paradox adıyla saklanır.")))
        return false;
    ConversionResult result = ConvertUserTable(tableFile);
    Boxes::Inform(QString::fromStdString(ConvertedUsersText(result.Users)));
    return true;
}
