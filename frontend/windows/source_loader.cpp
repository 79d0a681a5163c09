// The source loader. The kind list shows only the names; each entry carries its code as item
// data, which is what the code is read back from.
#include "windows/source_loader.h"

#include "windows/main_window.h"
#include "windows/source_view.h"
#include "windows/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ruvo::frontend {
namespace {

// One row of the kind list: its code, its display name and the namespace code for that kind.
struct SourceKind {
    const char* code;
    const char* name;
    const char* namespaceCd;
};

// The order here is the order of the combo box, and entry 0 is preselected.
constexpr SourceKind kKinds[] = {
    {"01", "PACKAGE", "1"},  {"02", "PACKAGE BODY", "2"}, {"03", "PROCEDURE", "1"},
    {"04", "FUNCTION", "1"}, {"05", "TYPE", "1"},         {"06", "TYPE BODY", "2"},
    {"07", "TRIGGER", "3"},
};

}  // namespace

// A linear search of kKinds. A code that is not in the list, an empty code included, gets "127".
QString SourceKindNamespace(const QString& code) {
    for (const SourceKind& kind : kKinds)
        if (code == QLatin1String(kind.code)) return QLatin1String(kind.namespaceCd);
    return QStringLiteral("127");
}

// The window is a Qt::Tool child of the main window. With WA_DeleteOnClose, closing it also
// destroys it.
frmSourceLoader::frmSourceLoader(frmTOVRA& main)
    : QWidget(&main, Qt::Tool),
      main_(main),
      txtSourceName_(new QLineEdit(this)),
      cmbSourceType_(new QComboBox(this)),
      cmdDo_(new QPushButton(QStringLiteral("ロード"), this)) {
    setObjectName(QStringLiteral("frmSourceLoader"));
    setWindowTitle(QStringLiteral("ソースのロード"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtSourceName_->setObjectName(QStringLiteral("txtSourceName"));
    cmbSourceType_->setObjectName(QStringLiteral("cmbSourceType"));
    cmdDo_->setObjectName(QStringLiteral("cmdDo"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("ソース名"), this), 0, 0);
    grid->addWidget(txtSourceName_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("種別"), this), 1, 0);
    grid->addWidget(cmbSourceType_, 1, 1);
    grid->addWidget(cmdDo_, 2, 1, Qt::AlignRight);
    connect(cmdDo_, &QPushButton::clicked, this, [this] { cmdDo_Click(); });

    // Load.
    main_.setSourceLoaderIsChecked(true);
    txtSourceName_->clear();
    shown_ = true;
    Conf& conf = main_.controller().conf();
    // The last stored position is restored before the kind list is filled.
    RestoreToolWindowPosition(this, conf.DISP_SOURCELOADER_TOP, conf.DISP_SOURCELOADER_LEFT);
    for (const SourceKind& kind : kKinds)
        cmbSourceType_->addItem(QLatin1String(kind.name), QLatin1String(kind.code));
    cmbSourceType_->setCurrentIndex(0);
}

void frmSourceLoader::cmdDo_Click() {
    // The namespace comes from the selected entry's item data, not from its visible name.
    const QString namespaceCd = SourceKindNamespace(cmbSourceType_->currentData().toString());
    const QString text = txtSourceName_->text();
    // The text is split at the first dot only. "scott.pkg" gives owner "SCOTT" and name "PKG",
    // "a.b.c" gives owner "A" and name "B.C", and with no dot the owner is empty.
    const qsizetype stop = text.indexOf(u'.');
    QString owner = stop < 0 ? QString() : text.left(stop).toUpper();
    QString name = (stop < 0 ? text : text.mid(stop + 1)).toUpper();
    QString key, namespaceOut = namespaceCd;
    // `key` and `namespaceOut` are passed as variables, and this method does not read them
    // afterwards.
    main_.sourceView().EnsureSourceShown(key, owner, name, namespaceOut);
}

void frmSourceLoader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The position is stored each time the window stops being the active window, and again when it
    // closes.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) StorePosition();
}

void frmSourceLoader::StorePosition() {
    Conf& conf = main_.controller().conf();
    StoreToolWindowPosition(this, conf.DISP_SOURCELOADER_TOP, conf.DISP_SOURCELOADER_LEFT);
}

void frmSourceLoader::closeEvent(QCloseEvent* event) {
    // Unload.
    StorePosition();
    // `shown_` and the main window's mark are cleared before the base handler runs.
    // WA_DeleteOnClose then deletes the window.
    shown_ = false;
    main_.setSourceLoaderIsChecked(false);
    QWidget::closeEvent(event);
}

}  // namespace ruvo::frontend
