#pragma once

#include "Form.h"

class TADOConnection;
class TADOQuery;
class TDataSource;

// The traffic-violations database: its connection opens while the module is created; the
// one query serves the show handler and every button of the main form.
class TdmoViolations : public TDataModule {
    Q_OBJECT
public:
    TdmoViolations();

    TADOConnection* ADOConnection1;
    TADOQuery* qryOwners;
    TDataSource* dsOwners;
};

extern TdmoViolations* dmoViolations;
