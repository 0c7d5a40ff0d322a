#pragma once

#include "Form.h"

class TADOConnection;
class TADOQuery;
class TDataSource;

// The music database in the working folder. Nothing opens while the module is created:
// the connection opens when the main form first opens the query.
class TdmoMusic : public TDataModule {
    Q_OBJECT
public:
    TdmoMusic();

    TADOConnection* dbMusicConnect;
    TADOQuery* qryMusic;
    TDataSource* dsMusic;
};

extern TdmoMusic* dmoMusic;
