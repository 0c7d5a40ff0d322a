#pragma once

#include "Form.h"

class TADOConnection;
class TADOQuery;
class TDataSource;

// The towns database in the working folder: its connection opens while the module is
// created; the one query serves every button of the main form.
class TCitiesDM : public TDataModule {
    Q_OBJECT
public:
    TCitiesDM();

    TADOConnection* conCities;
    TADOQuery* qryCities;
    TDataSource* sorCities;
};

extern TCitiesDM* CitiesDM;
