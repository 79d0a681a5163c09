// Values travel as text; a null QVariant and an empty text are both NULL, as in Oracle.
#include "oracle/embedded/bind_conversion.h"

#include "oracle/bind_names.h"

namespace ruvo::oracle::embedded {
namespace {

QList<QVariant> fromTexts(const std::vector<dbwire::Text>& texts) {
    QList<QVariant> out;
    out.reserve(qsizetype(texts.size()));
    for (const dbwire::Text& t : texts) out.push_back(fromText(t));
    return out;
}

std::vector<dbwire::Text> toTexts(const QList<QVariant>& values) {
    std::vector<dbwire::Text> out;
    out.reserve(std::size_t(values.size()));
    for (const QVariant& v : values) out.push_back(ValueText(v));
    return out;
}

}  // namespace

QVariant fromText(const dbwire::Text& text) {
    if (!text) return QVariant();
    return QString::fromStdString(*text);
}

std::vector<dbwire::Bind> toBinds(Parameters& parameters, const QString& sql) {
    std::vector<dbwire::Bind> binds;
    const QStringList used = BindNames(sql);
    for (int k = 0; k < parameters.Count(); ++k) {
        Parameter& p = parameters.at(k);
        if (!used.contains(p.Name(), Qt::CaseInsensitive)) continue;
        dbwire::Bind b;
        b.name = p.Name().toStdString();
        b.direction = static_cast<dbwire::Direction>(p.IOType());
        b.type = static_cast<dbwire::ServerType>(p.serverType());
        if (p.IsArray()) {
            b.shape = dbwire::BindShape::Array;
            b.arraySize = uint32_t(p.ArraySize());
            b.elementSize = uint32_t(p.ElementSize());
            if (p.IOType() != kIoOutput) b.elements = toTexts(p.ArrayValues());
        } else if (p.IsCollection()) {
            b.shape = dbwire::BindShape::Collection;
            b.objectType = p.ObjectName().toUpper().toStdString();
            b.collectionNull = p.IOType() == kIoOutput || p.collection().IsNull();
            if (!b.collectionNull) b.elements = toTexts(p.collection().Elements());
        } else {
            b.shape = dbwire::BindShape::Scalar;
            if (p.IOType() != kIoOutput) b.value = ValueText(p.Value());
        }
        binds.push_back(std::move(b));
    }
    return binds;
}

void applyOutBinds(Parameters& parameters, const std::vector<dbwire::Bind>& outBinds) {
    for (const dbwire::Bind& b : outBinds) {
        Parameter* p = parameters.find(QString::fromStdString(b.name));
        if (!p) continue;
        switch (b.shape) {
        case dbwire::BindShape::Scalar: p->SetValue(fromText(b.value)); break;
        case dbwire::BindShape::Array:
            if (p->IsArray()) p->SetArrayValues(fromTexts(b.elements));
            break;
        case dbwire::BindShape::Collection:
            p->collection().Assign(b.collectionNull, fromTexts(b.elements));
            break;
        }
    }
}

}  // namespace ruvo::oracle::embedded
