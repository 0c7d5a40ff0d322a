#pragma once

#include "Form.h"

class TADOConnection;
class TADOQuery;
class TDataSource;

// The guest-house database: its connection opens while the module is created; the one
// query serves every button of the main form.
class TdmoBandB : public TDataModule {
    Q_OBJECT
public:
    TdmoBandB();

    TADOConnection* conBandB;
    TADOQuery* qryQuery;
    TDataSource* sorQuery;
};

extern TdmoBandB* dmoBandB;
