#pragma once

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <sqlite3.h>

// A fresh working folder holding one database made from an SQL script, and a connection
// and query on it.
class DataTest : public ::testing::Test {
protected:
    void makeDatabase(const QString& name, const char* script)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(work.filePath(name).toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script, nullptr, nullptr, &error);
        const QString message = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    }

    // A connection as a design gives it, on a file of the working folder.
    void connect(const QString& name)
    {
        con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                                               "Mode=ReadWrite;Persist Security Info=False").arg(name));
        con.setLoginPrompt(false);
        qry.setConnection(&con);
    }

    // One value read straight from the file, past the layer.
    QVariant scalar(const QString& name, const char* sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(work.filePath(name).toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        QVariant value;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_INTEGER: value = qlonglong(sqlite3_column_int64(st, 0)); break;
            case SQLITE_FLOAT: value = sqlite3_column_double(st, 0); break;
            case SQLITE_NULL: break;
            default: value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }

    // The rows of the open query as text, fields joined by "|".
    QStringList rows()
    {
        QStringList result;
        for (qry.First(); !qry.Eof(); qry.Next()) {
            QStringList fields;
            for (int f = 0; f < qry.FieldCount(); ++f)
                fields << qry.Fields(f)->AsString();
            result << fields.join(u'|');
        }
        return result;
    }

    void open(const QString& sql)
    {
        qry.SQL.setText(sql);
        qry.Open();
    }

    TempWorkDir work;
    TADOConnection con;
    TADOQuery qry{nullptr, QStringLiteral("qryTest")};
};
