// Bind parameter bookkeeping: validation of what callers add, the array elements and the
// collection iterator. Nothing here talks to a database; drivers read and fill these objects.
#include "oracle/parameters.h"

#include "oracle/database_error.h"

namespace ruvo::oracle {

// Every validation failure in this file uses kInvalidCallNumber with this prefix. For example,
// Add("", …) gives "Invalid procedure call or argument: parameter name '' is empty or in use".
void throwInvalidCall(const QString& detail) {
    throw DatabaseError(kInvalidCallNumber,
                        QStringLiteral("Invalid procedure call or argument: ") + detail);
}

namespace {

// The only IO types accepted are 1 to 3: input, output and input-output.
void checkIoType(int ioType) {
    if (ioType < kIoInput || ioType > kIoInputOutput)
        throwInvalidCall(QStringLiteral("IO type %1").arg(ioType));
}

// Only integer and floating QVariant types count as numeric. A numeric string such as "12", or a
// bool, resolves to VARCHAR2 under kServerTypeFromValue.
bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

}  // namespace

std::optional<std::string> ValueText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    // Bool is checked before toString, which would give "true" or "false". So QVariant(true)
    // becomes "-1", QVariant(0) becomes "0", and QString("") becomes nullopt, the same as NULL.
    if (value.typeId() == QMetaType::Bool) return std::string(value.toBool() ? "-1" : "0");
    const QString text = value.toString();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

// ---- Collection -----------------------------------------------------------------------------

void Collection::requireIterator() const {
    // Every iterator call except CreateIterator and DeleteIterator needs a live iterator, and
    // Assign drops it.
    if (!hasIterator_) throwInvalidCall(QStringLiteral("the collection has no iterator"));
}

void Collection::CreateIterator() {
    // A NULL collection cannot be walked; on success the position is before the first element.
    if (null_) throwInvalidCall(QStringLiteral("the collection is NULL"));
    hasIterator_ = true;
    position_ = -1;
}

void Collection::InitIterator() {
    requireIterator();
    position_ = -1;
}

void Collection::IterNext() {
    requireIterator();
    // The position stops at size. With 3 elements, the fourth IterNext reaches 3 (EOC), and any
    // further calls stay there.
    if (position_ < elements_.size()) ++position_;
}

bool Collection::EOC() const {
    requireIterator();
    // Before the first IterNext the position is -1, so EOC is false even for an empty collection;
    // only an IterNext makes it true.
    return position_ >= elements_.size();
}

QVariant Collection::ElementValue() const {
    requireIterator();
    // Reading before the first IterNext, or once EOC is true, is an invalid call rather than a
    // null value.
    if (position_ < 0 || position_ >= elements_.size())
        throwInvalidCall(QStringLiteral("the iterator is not on an element"));
    return elements_.at(position_);
}

void Collection::DeleteIterator() {
    // No iterator is required here, so deleting twice, or deleting without one, does nothing
    // harmful.
    hasIterator_ = false;
    position_ = -1;
}

void Collection::Assign(bool isNull, QList<QVariant> elements) {
    null_ = isNull;
    // A NULL collection keeps no elements, whatever list was passed in.
    elements_ = isNull ? QList<QVariant>() : std::move(elements);
    hasIterator_ = false;
    position_ = -1;
}

// ---- Parameter ------------------------------------------------------------------------------

Parameter::Parameter(QString name, QVariant value, int ioType, int serverType, QString objectName)
    : name_(std::move(name)),
      ioType_(ioType),
      serverType_(serverType),
      objectName_(std::move(objectName)),
      value_(std::move(value)) {}

// elements_ starts with arraySize null values and value_ stays null; arrays are read through
// get_Value and ArrayValues instead.
Parameter::Parameter(QString name, int ioType, int serverType, int arraySize, int elementSize)
    : name_(std::move(name)),
      ioType_(ioType),
      serverType_(serverType),
      isArray_(true),
      arraySize_(arraySize),
      elementSize_(elementSize),
      elements_(arraySize) {}

QVariant Parameter::get_Value(int index) const {
    if (!isArray_) throwInvalidCall(name_ + QStringLiteral(" is not an array parameter"));
    // The allowed index range comes from the declared ArraySize, not from how many elements the
    // statement filled.
    if (index < 0 || index >= arraySize_)
        throwInvalidCall(QStringLiteral("array index %1").arg(index));
    return index < elements_.size() ? elements_.at(index) : QVariant();
}

void Parameter::SetArrayValues(QList<QVariant> values) {
    // The list is padded with nulls or cut to arraySize, so elements_ always has exactly arraySize
    // entries; 3 values in an array of 100 leave indices 3..99 null.
    values.resize(arraySize_);
    elements_ = std::move(values);
}

// ---- Parameters -----------------------------------------------------------------------------

Parameter* Parameters::find(const QString& name) {
    // The search is linear and returns the first match; since Add and AddTable refuse names
    // already in use, that match is the only one.
    for (auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Parameter& Parameters::item(const QString& name) {
    Parameter* p = find(name);
    if (!p) throwInvalidCall(QStringLiteral("no parameter named ") + name);
    return *p;
}

Parameter& Parameters::Add(const QString& name, const QVariant& value, int ioType, int serverType,
                           const QString& objectName) {
    checkIoType(ioType);
    // Name clashes are checked without regard to case, so "pRet" is refused once "PRET" exists.
    if (name.isEmpty() || find(name))
        throwInvalidCall(QStringLiteral("parameter name '%1' is empty or in use").arg(name));
    if (serverType != kServerTypeFromValue && serverType != kServerTypeVarchar2 &&
        serverType != kServerTypeNumber && serverType != kServerTypeCollection)
        throwInvalidCall(QStringLiteral("server type %1").arg(serverType));
    // The checks run in this order: IO type, name, server type, then the object type name for
    // collections.
    if (serverType == kServerTypeCollection && objectName.isEmpty())
        throwInvalidCall(QStringLiteral("a collection parameter needs its object type name"));
    // A type taken from the value is fixed now: after a call the value is text whatever its type.
    const int resolved = serverType != kServerTypeFromValue ? serverType
                         : isNumeric(value)                 ? kServerTypeNumber
                                                            : kServerTypeVarchar2;
    // The parameter lives in its own heap allocation, so a reference returned here stays valid
    // when other parameters are added or removed.
    items_.push_back(std::make_unique<Parameter>(name, value, ioType, resolved, objectName));
    return *items_.back();
}

Parameter& Parameters::AddTable(const QString& name, int ioType, int serverType, int arraySize,
                                int elementSize) {
    checkIoType(ioType);
    if (name.isEmpty() || find(name))
        throwInvalidCall(QStringLiteral("parameter name '%1' is empty or in use").arg(name));
    // Arrays accept only an explicit VARCHAR2 or NUMBER; kServerTypeFromValue and collections are
    // refused.
    if (serverType != kServerTypeVarchar2 && serverType != kServerTypeNumber)
        throwInvalidCall(QStringLiteral("array server type %1").arg(serverType));
    if (arraySize < 1 || arraySize > 32767)
        throwInvalidCall(QStringLiteral("array size %1").arg(arraySize));
    // An element size of 0 means none was given; the oci binder then uses 32767.
    if (elementSize < 0 || elementSize > 32767)
        throwInvalidCall(QStringLiteral("element size %1").arg(elementSize));
    items_.push_back(std::make_unique<Parameter>(name, ioType, serverType, arraySize, elementSize));
    return *items_.back();
}

void Parameters::Remove(const QString& name) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            // The first case-insensitive match is erased, and any Parameter& a caller still holds
            // to it now refers to freed memory.
            items_.erase(it);
            return;
        }
    }
    // Removing a name that is not present is an invalid call, not a no-op.
    throwInvalidCall(QStringLiteral("no parameter named ") + name);
}

}  // namespace ruvo::oracle
