// The namespace code is the key's part after its last underscore (names may hold underscores,
// codes never do); the owner is the part before the first "@@".
#include "windows/unit_names.h"

#include "controller/program_units.h"

#include <QRegularExpression>

namespace ruvo::frontend {
namespace {

struct KindWord {
    const char* keywords;
    const char* name;
};

// Longer forms first, so that "PACKAGE BODY" is not read as "PACKAGE".
constexpr KindWord kKinds[] = {
    {"PACKAGE BODY", "パッケージ本体"},
    {"PACKAGE", "パッケージ"},
    {"TYPE BODY", "型本体"},
    {"TYPE", "型"},
    {"PROCEDURE", "プロシージャ"},
    {"FUNCTION", "ファンクション"},
    {"TRIGGER", "トリガー"},
};

QString KindFromText(const QString& line) {
    static const QRegularExpression prefix(
        QStringLiteral("^\\s*(CREATE\\s+)?(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QString rest = line.mid(prefix.match(line).capturedLength()).toUpper();
    for (const KindWord& kind : kKinds) {
        const QString words = QLatin1String(kind.keywords);
        QString pattern = QRegularExpression::escape(words).replace(QStringLiteral("\\ "),
                                                                    QStringLiteral("\\s+"));
        if (QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("\\b"))
                .match(rest)
                .hasMatch())
            return QString::fromUtf8(kind.name);
    }
    return {};
}

}  // namespace

QString UnitKindName(const QStringList& lines, const QString& namespaceCd) {
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const QString kind = KindFromText(line);
        if (!kind.isEmpty()) return kind;
        break;
    }
    if (namespaceCd == u"2") return QStringLiteral("本体");
    if (namespaceCd == u"3") return QStringLiteral("トリガー");
    return {};
}

QString ReadableUnitName(const QString& sourceKey, const QStringList& lines) {
    if (sourceKey == kLocalSourceKey) return QStringLiteral("無名ブロック");
    const qsizetype at = sourceKey.indexOf(QStringLiteral("@@"));
    const qsizetype underscore = sourceKey.lastIndexOf(u'_');
    if (at < 0 || underscore < at + 2) return sourceKey;
    const QString owner = sourceKey.left(at);
    const QString name = sourceKey.mid(at + 2, underscore - at - 2);
    const QString kind = UnitKindName(lines, sourceKey.mid(underscore + 1));
    const QString qualified = owner.isEmpty() ? name : owner + u'.' + name;
    return kind.isEmpty() ? qualified : qualified + QStringLiteral(" (") + kind + u')';
}

}  // namespace ruvo::frontend
