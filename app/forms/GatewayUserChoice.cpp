#include "app/forms/GatewayUserChoice.h"

#include "userdb/DatabaseError.h"
#include "userdb/UserLogins.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

namespace {

const QString NoUser = QStringLiteral("(yok)");

// A list an operator can still look through; the rest is reached by typing.
constexpr std::size_t ListedCodes = 50;

QStringList asTexts(const std::vector<std::string>& codes)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(codes.size()));
    for (const std::string& code : codes)
        texts << QString::fromStdString(code);
    return texts;
}

} // namespace

GatewayUserChoice::GatewayUserChoice(QComboBox* box, std::string tableFile, std::string componentName)
    : QObject(box), Box(box), Offered(new QStringListModel(this)), TableFile(std::move(tableFile)),
      ComponentName(std::move(componentName))
{
    Box->setEditable(true);
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->lineEdit()->setAccessibleName(Box->accessibleName());
    auto* completer = new QCompleter(Offered, Box);
    completer->setCaseSensitivity(Qt::CaseSensitive); // the codes are compared byte for byte
    Box->setCompleter(completer);
    connect(Box->lineEdit(), &QLineEdit::textEdited, this, &GatewayUserChoice::offerCodesStartingWith);
    refill();
}

void GatewayUserChoice::refill()
{
    QString typed = Box->currentText();
    QSignalBlocker quiet(Box);
    Box->clear();
    Box->addItem(NoUser);
    try {
        Box->addItems(asTexts(userCodesStartingWith(TableFile, ComponentName, {}, ListedCodes)));
    }
    catch (const DatabaseError&) {
        // A table that cannot be read is reported by the users page; here it offers no user.
    }
    Box->setCurrentIndex(0);
    if (!typed.isEmpty())
        Box->setEditText(typed);
}

std::optional<QString> GatewayUserChoice::chosenCode() const
{
    QString code = Box->currentText();
    if (code.isEmpty() || code == NoUser)
        return std::nullopt;
    return code;
}

void GatewayUserChoice::offerCodesStartingWith(const QString& typed)
{
    QStringList codes;
    if (!typed.isEmpty()) {
        try {
            codes = asTexts(userCodesStartingWith(TableFile, ComponentName, typed.toStdString(), ListedCodes));
        }
        catch (const DatabaseError&) {
            // Nothing to complete from; the users page says why.
        }
    }
    Offered->setStringList(codes);
}
