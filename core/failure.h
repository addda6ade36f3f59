#pragma once

#include <QString>

#include <exception>

// A failure reported by a platform service: a 32-bit code and a description,
// as the register's provider reports them. A step that does not handle it lets
// it reach Main, which shows the description and ends the program.
class Failure : public std::exception
{
public:
    Failure(quint32 code, QString description, QString cause = {})
        : m_code(code), m_description(std::move(description)), m_cause(std::move(cause)),
          m_what(m_description.toUtf8())
    {
    }

    quint32 code() const { return m_code; }
    const QString &description() const { return m_description; }
    // What the service itself names as the cause, where one code covers several
    // causes that a step must tell apart; empty otherwise.
    const QString &cause() const { return m_cause; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    quint32 m_code;
    QString m_description;
    QString m_cause;
    QByteArray m_what;
};
