// The exception type of the program: a database statement, a file step or a
// conversion that failed. Handlers catch it and show its text.
#pragma once

#include <QString>
#include <stdexcept>

class Error : public std::runtime_error {
public:
  explicit Error(const QString &message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString &message() const { return m_message; }

private:
  QString m_message;
};
