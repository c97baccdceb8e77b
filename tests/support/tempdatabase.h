#pragma once

#include "store/clientstore.h"

#include <memory>
#include <QTemporaryDir>
#include <QtGlobal>

// A new check.mdb in a folder of its own, opened as the program opens it; the folder goes with it. A
// database that cannot be made ends the test run, since every later check would fail for its sake.
class TemporaryCheckDatabase
{
public:
    TemporaryCheckDatabase()
    {
        auto opened = ClientStore::open(m_dir.filePath(QStringLiteral("check.mdb")));
        if (!opened)
            qFatal("cannot make the test database: %s", qPrintable(opened.error()));
        m_store = std::move(opened.value());
    }

    ClientStore& store() { return *m_store; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ClientStore> m_store;
};
