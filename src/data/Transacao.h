#pragma once
// One local transaction held by an object: it begins on construction, lands
// only through commit(), and is rolled back when the object goes away without
// one, so no early return or exception can leave it open or half-applied.
#include <QSqlDatabase>
#include <QString>

namespace tv {

class Transacao {
public:
    // Begins a transaction on db; ativa() tells whether it did, erro() why not.
    explicit Transacao(QSqlDatabase db);
    ~Transacao();

    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    bool ativa() const { return ativa_; }
    QString erro() const { return erro_; }

    // Commits; on failure the transaction is rolled back and erro() says why.
    bool commit();
    // Rolls back now (the destructor then has nothing left to do).
    bool rollback();

private:
    QSqlDatabase db_;
    bool ativa_ = false;
    QString erro_;
};

}  // namespace tv
