// Sizes: an input-only scalar needs room for its value only; a buffer the database writes gets
// PL/SQL's largest VARCHAR2 (32767 bytes), since the interface has no size for it. Array
// elements take the element size the caller gave, in characters.
#include "oracle/oci/statement_binds.h"

#include "oracle/oci/client_library.h"

#include <algorithm>

namespace ruvo::oracle::oci {
namespace {

// Besides the PL/SQL limit, this is the element size an array gets when AddTable was given 0, and
// the buffer size of every scalar that writes back.
constexpr uint32_t kLargestVarchar2 = 32767;

// Every value is read as bytes, so NUMBER arrives as Oracle's own text; the bytes carry an
// explicit length, and a NULL element becomes a null QVariant.
QVariant valueOf(dpiData& data) {
    if (data.isNull) return QVariant();
    const dpiBytes* bytes = dpiData_getBytes(&data);
    return QString::fromUtf8(bytes->ptr, qsizetype(bytes->length));
}

// A value whose ValueText is nullopt (a null QVariant or an empty text) is marked NULL by setting
// the element's flag directly, without any bytes.
void setText(dpiVar* var, dpiData* data, uint32_t index, const QVariant& value) {
    const std::optional<std::string> text = ValueText(value);
    if (!text) {
        data[index].isNull = 1;
        return;
    }
    Check(dpiVar_setFromBytes(var, index, text->data(), uint32_t(text->size())));
}

// Only an explicit NUMBER server type maps to an Oracle NUMBER; VARCHAR2 and any other type go as
// VARCHAR, and both still cross as byte text.
dpiOracleTypeNum scalarType(const Parameter& p) {
    return p.serverType() == kServerTypeNumber ? DPI_ORACLE_TYPE_NUMBER : DPI_ORACLE_TYPE_VARCHAR;
}

// The object whose elements are these values, released by the caller.
dpiObject* newCollection(dpiObjectType* type, const QList<QVariant>& elements) {
    dpiObject* object = nullptr;
    Check(dpiObjectType_createObject(type, &object));
    // If an append fails partway, the half-built object is released before the error goes on, so
    // the caller never receives it.
    try {
        for (const QVariant& element : elements) {
            const std::optional<std::string> text = ValueText(element);
            dpiData data{};
            // setBytes points into the text's own buffer, which lives until the append below
            // returns; the const_cast is there only because setBytes takes a non-const pointer.
            if (text)
                dpiData_setBytes(&data, const_cast<char*>(text->data()), uint32_t(text->size()));
            else dpiData_setNull(&data);
            Check(dpiObject_appendElement(object, DPI_NATIVE_TYPE_BYTES, &data));
        }
    } catch (...) {
        dpiObject_release(object);
        throw;
    }
    return object;
}

// The walk goes from the first index to each next one instead of counting 0..size-1, because a
// collection's indices need not be contiguous.
QList<QVariant> collectionElements(dpiObject* object) {
    QList<QVariant> elements;
    int32_t index = 0;
    int exists = 0;
    Check(dpiObject_getFirstIndex(object, &index, &exists));
    while (exists) {
        dpiData data{};
        Check(dpiObject_getElementValueByIndex(object, index, DPI_NATIVE_TYPE_BYTES, &data));
        elements.push_back(valueOf(data));
        Check(dpiObject_getNextIndex(object, index, &index, &exists));
    }
    return elements;
}

}  // namespace

// Only the placeholders the prepared statement reports are bound, each to the parameter that find
// matches without regard to case; parameters no placeholder names are never sent.
StatementBinds::StatementBinds(dpiConn* connection, dpiStmt* statement, Parameters& parameters,
                               const ObjectTypeLookup& types) {
    uint32_t count = 0;
    Check(dpiStmt_getBindCount(statement, &count));
    // With no placeholders there is nothing to bind, and zero-length vectors never reach
    // getBindNames.
    if (count == 0) return;
    std::vector<const char*> names(count);
    std::vector<uint32_t> lengths(count);
    // The names point into the statement's memory; bindByName below gets the same pointer and
    // length, so no copy is needed.
    Check(dpiStmt_getBindNames(statement, &count, names.data(), lengths.data()));
    for (uint32_t k = 0; k < count; ++k) {
        const QString name = QString::fromUtf8(names[k], qsizetype(lengths[k]));
        Parameter* parameter = parameters.find(name);
        if (!parameter) continue;
        // The variable is placed in variables_ before makeVariable runs, so whatever newVar hands
        // over is released with variables_ if a later step throws and the constructor fails.
        Variable& v = variables_.emplace_back();
        v.parameter = parameter;
        makeVariable(connection, v, types);
        Check(dpiStmt_bindByName(statement, names[k], lengths[k], v.var.get()));
    }
}

// newVar hands the variable to v.var at once, so a later failure cannot leak it.
void StatementBinds::makeVariable(dpiConn* connection, Variable& v, const ObjectTypeLookup& types) {
    Parameter& p = *v.parameter;
    dpiVar* var = nullptr;
    const bool writesBack = p.IOType() != kIoInput;
    if (p.IsCollection()) {
        dpiObjectType* type = types(p.ObjectName());
        Check(dpiConn_newVar(connection, DPI_ORACLE_TYPE_OBJECT, DPI_NATIVE_TYPE_OBJECT, 1, 0, 0, 0,
                             type, &var, &v.data));
        v.var.reset(var);
        // Output-only collections and NULL input collections bind NULL. Otherwise the variable
        // takes its own reference to the object, so it is released here; the status is checked
        // only after the release, so a failure does not leak it.
        if (p.IOType() == kIoOutput || p.collection().IsNull()) {
            v.data[0].isNull = 1;
            return;
        }
        dpiObject* object = newCollection(type, p.collection().Elements());
        const int status = dpiVar_setFromObject(var, 0, object);
        dpiObject_release(object);
        Check(status);
        return;
    }
    if (p.IsArray()) {
        // The size is in characters (sizeIsBytes is 0 in the call below); 0 from AddTable means no
        // size was given, so 32767 is used.
        const uint32_t size = p.ElementSize() > 0 ? uint32_t(p.ElementSize()) : kLargestVarchar2;
        Check(dpiConn_newVar(connection, scalarType(p), DPI_NATIVE_TYPE_BYTES,
                             uint32_t(p.ArraySize()), size, 0, 1, nullptr, &var, &v.data));
        v.var.reset(var);
        uint32_t filled = 0;
        if (p.IOType() != kIoOutput) {
            const QList<QVariant>& values = p.ArrayValues();
            // Only values up to the last non-null one are sent. For {a, null, c, null}, filled is
            // 3: element 1 goes as NULL and the trailing null is left out. Output arrays send 0
            // elements, so the block's assignments set the count.
            for (qsizetype k = 0; k < values.size(); ++k)
                if (!values[k].isNull()) filled = uint32_t(k + 1);
            for (uint32_t k = 0; k < filled; ++k) setText(var, v.data, k, values[k]);
        }
        // This count is the length PL/SQL sees for the index-by array on input.
        Check(dpiVar_setNumElementsInArray(var, filled));
        return;
    }
    const std::optional<std::string> text =
        p.IOType() == kIoOutput ? std::nullopt : ValueText(p.Value());
    // An input-only "héllo" is 6 UTF-8 bytes, so the buffer is 6 bytes (sizeIsBytes is 1 here). A
    // NULL input still gets 1 byte. Anything that writes back gets 32767, because its result may
    // be far longer than its input.
    const uint32_t size =
        writesBack ? kLargestVarchar2 : std::max<uint32_t>(1, text ? uint32_t(text->size()) : 1);
    Check(dpiConn_newVar(connection, scalarType(p), DPI_NATIVE_TYPE_BYTES, 1, size, 1, 0, nullptr,
                         &var, &v.data));
    v.var.reset(var);
    // An output-only scalar starts as NULL.
    if (p.IOType() != kIoOutput) setText(var, v.data, 0, p.Value());
    else v.data[0].isNull = 1;
}

// This runs after execution. Input-only parameters are skipped, so their values stay exactly as
// the caller set them.
void StatementBinds::ReadBack() {
    for (Variable& v : variables_) {
        Parameter& p = *v.parameter;
        if (p.IOType() == kIoInput) continue;
        if (p.IsCollection()) {
            // Assign replaces the old elements and drops any iterator, so a caller walking the
            // previous result must create a new one.
            if (v.data[0].isNull) p.collection().Assign(true, {});
            else p.collection().Assign(false, collectionElements(dpiData_getObject(&v.data[0])));
        } else if (p.IsArray()) {
            // The count is what the block left in the array; SetArrayValues then pads the rest, up
            // to ArraySize, with null values.
            uint32_t count = 0;
            Check(dpiVar_getNumElementsInArray(v.var.get(), &count));
            QList<QVariant> values;
            for (uint32_t k = 0; k < count; ++k) values.push_back(valueOf(v.data[k]));
            p.SetArrayValues(std::move(values));
        } else {
            // Scalars of both server types come back as QString text, or as a null QVariant for
            // NULL.
            p.SetValue(valueOf(v.data[0]));
        }
    }
}

}  // namespace ruvo::oracle::oci
