/*
 * Gives the data module its object name and does nothing else.
 */
#include "app/forms/DM1.h"

TDataModule1::TDataModule1(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
}
