#include "app/program/UserTableOffer.h"

#include "app/program/Boxes.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableConversion.h"
#include "platform/FileSwap.h"
#include "platform/FileSystem.h"

bool offerUserTableConversion(const std::string& tableFile)
{
    removeLeftoverConversions(tableFile);
    // A FIFO or a folder is no table of any kind; opening it says so without waiting.
    if (!notAFileReason(tableFile).empty() || !isParadoxTable(tableFile))
        return true;
    // The name is free now; should another file take it before the conversion, the
    // information box names the one the conversion used.
    const QString keptAs = QString::fromStdString(keptNameFor(tableFile));
    if (!Boxes::confirm(QStringLiteral("%1 önceki sürümün Paradox tablosu. Yeni biçime dönüştürülsün mü? "
                                       "Eski dosya %2 adıyla saklanır.")
                            .arg(QString::fromStdString(tableFile), keptAs)))
        return false;
    ConversionResult result = convertUserTable(tableFile, UserTableComponentName);
    Boxes::inform(QString::fromStdString(convertedUsersText(result.Users)) +
                  QStringLiteral(" Eski dosya %1 adıyla saklandı.").arg(QString::fromStdString(result.KeptAs)));
    return true;
}
