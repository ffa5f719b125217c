#pragma once

#include <QObject>

// The application's data module: holds no components and handles no events.
class TDataModule1 : public QObject {
public:
    explicit TDataModule1(QObject* parent = nullptr);
};
