// Bind parameters of a database object: scalars (Add), index-by arrays (AddTable) and object
// collections (server type 247), shared by every statement the database runs until removed.
// Values are QVariants: a null QVariant (or an empty text) is NULL; VARCHAR2 values come back as
// QString; NUMBER values come back as QString holding Oracle's exact text ("12", ".5"), which
// toInt(), toLongLong() and toDouble() read.
#pragma once

#include "oracle/oracle_codes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::oracle {

// The UTF-8 text a value goes to the database as; nullopt (NULL) for a null value or an empty
// text. A boolean is the platform's -1 or 0, so True reaches a NUMBER as -1 rather than "true".
std::optional<std::string> ValueText(const QVariant& value);

// An output collection, walked element by element with one iterator.
class Collection {
public:
    bool IsNull() const { return null_; }
    void CreateIterator();
    // Positions the iterator before the first element; IterNext moves onto it.
    void InitIterator();
    void IterNext();
    bool EOC() const;
    QVariant ElementValue() const;
    void DeleteIterator();

    int Size() const { return int(elements_.size()); }
    // Driver side: a NULL collection, or one holding these elements in order.
    void Assign(bool isNull, QList<QVariant> elements);
    const QList<QVariant>& Elements() const { return elements_; }

private:
    void requireIterator() const;
    bool null_ = true;
    QList<QVariant> elements_;
    bool hasIterator_ = false;
    qsizetype position_ = -1;
};

class Parameter {
public:
    Parameter(QString name, QVariant value, int ioType, int serverType, QString objectName);
    // An array parameter (AddTable).
    Parameter(QString name, int ioType, int serverType, int arraySize, int elementSize);

    const QString& Name() const { return name_; }
    int IOType() const { return ioType_; }
    int serverType() const { return serverType_; }
    void setServerType(int type) { serverType_ = type; }
    const QString& ObjectName() const { return objectName_; }

    QVariant Value() const { return value_; }
    void SetValue(const QVariant& value) { value_ = value; }

    bool IsArray() const { return isArray_; }
    int ArraySize() const { return arraySize_; }
    int ElementSize() const { return elementSize_; }
    // Array element by index from 0; NULL beyond what the statement filled.
    QVariant get_Value(int index) const;
    const QList<QVariant>& ArrayValues() const { return elements_; }
    void SetArrayValues(QList<QVariant> values);

    bool IsCollection() const { return serverType() == kServerTypeCollection; }
    Collection& collection() { return collection_; }
    const Collection& collection() const { return collection_; }

private:
    QString name_;
    int ioType_;
    int serverType_;
    QString objectName_;
    QVariant value_;
    bool isArray_ = false;
    int arraySize_ = 0;
    int elementSize_ = 0;
    QList<QVariant> elements_;
    Collection collection_;
};

// Names are matched without regard to case, as Oracle matches bind names.
class Parameters {
public:
    Parameter& Add(const QString& name, const QVariant& value, int ioType,
                   int serverType = kServerTypeFromValue, const QString& objectName = QString());
    Parameter& AddTable(const QString& name, int ioType, int serverType, int arraySize,
                        int elementSize = 0);
    void Remove(const QString& name);
    Parameter& item(const QString& name);
    Parameter* find(const QString& name);

    int Count() const { return int(items_.size()); }
    Parameter& at(int index) { return *items_.at(std::size_t(index)); }

private:
    std::vector<std::unique_ptr<Parameter>>
        items_;  // stable addresses for callers holding a Parameter&
};

}  // namespace ruvo::oracle
