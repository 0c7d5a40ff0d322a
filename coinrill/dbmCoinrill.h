#pragma once

#include "Form.h"

class TADOConnection;
class TADOTable;
class TDataSource;

// The payments database: the connection and then the table open while the module is
// created, and stay open until the program ends.
class TdbmCoinrill : public TDataModule {
    Q_OBJECT
public:
    TdbmCoinrill();

    TADOConnection* conCoinrill;
    TADOTable* tblCoinrill;
    TDataSource* sorCoinrill;
};

extern TdbmCoinrill* dbmCoinrill;

// The connection string of the payments database, whose folder is fixed when the program is
// deployed (the working folder when none is set).
QString coinrillConnectionString();
