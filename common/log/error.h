// The error object of the debugger's own programs (front end, agents, stub). It carries what the
// common error reporter writes: a number (the system's -20001/-20002, a platform error number, or
// a database error number), the source that raised it, and a description.
#pragma once

#include <QString>
#include <exception>

namespace ruvo {

struct Error : std::exception {
    Error(qint32 number, QString source, QString description)
        : number(number),
          source(std::move(source)),
          description(std::move(description)),
          utf8(this->description.toUtf8()) {}

    qint32 number;
    QString source;
    QString description;

    const char* what() const noexcept override { return utf8.constData(); }

private:
    QByteArray utf8;
};

}  // namespace ruvo
