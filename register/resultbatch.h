#pragma once

#include "register/handin.h"

#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace Registro {

class DatabaseEngine;

// A result stored on the register file together with those of the computers
// storing at the same moment (handin.h). A computer that finds the line of
// writers free stores at once, taking along every request waiting; one that
// finds it taken leaves its request, waits for the line and then finds its
// outcome, or leads the next batch itself. One transaction for the batch,
// each row in a savepoint of its own, so that a refused row refuses only
// itself. Where the line cannot be had the statement runs as it always did.
class ResultBatch
{
public:
    ResultBatch(DatabaseEngine &engine, QSqlQuery &query);

    // Stores the result insert `statement` with its values as given and as
    // bound (HandIn::combinable); throws the Failure the insert alone would.
    void store(const QString &statement, const QVariantList &given, const QVariantList &values);

    // Tests only: what a computer does right after committing a batch, before
    // anyone is told (the program ending there, say).
    static void setAfterCommit(void (*hook)());

private:
    enum class Found { None, Same, Other };

    void lead(HandIn::Folder &folder, const QString &id, const QString &statement,
              const QVariantList &given, const QVariantList &values);
    void storeAlone(const QString &statement, const QVariantList &given, const QVariantList &values,
                    bool posted);
    // Whether a leader stored it or said why not; throws the refusal.
    bool isSettled(HandIn::Folder &folder, const QString &id, const QVariantList &values);
    bool settledBy(const HandIn::Outcome &told, const QVariantList &values);
    Found rowLike(const QVariantList &values);
    void exec(const QString &statement, const QVariantList &values = {});

    DatabaseEngine &m_engine;
    QSqlQuery &m_query;
    QString m_file;
};

} // namespace Registro
