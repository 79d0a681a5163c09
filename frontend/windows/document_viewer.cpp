// HTML is shown as a page (QTextBrowser's subset of HTML, links between local pages followed);
// anything else as plain text in the source font, read as UTF-8 with any line break.
#include "windows/document_viewer.h"

#include "process/process.h"
#include "util/script_files.h"
#include "windows/main_window.h"
#include "windows/twips.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ruvo::frontend {
namespace {

constexpr int kDesignWidth = 9000;
constexpr int kDesignHeight = 7200;
constexpr qint32 kShowNormal = 1;

bool IsHtml(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    return suffix == u"html" || suffix == u"htm";
}

}  // namespace

std::function<bool(const QString& path)> DesktopOpen = [](const QString& path) {
    return ShellOpen(QString(), path, QString(), kShowNormal);
};

frmDocument::frmDocument(const QString& path, QWidget* owner)
    : QDialog(owner, Qt::Window), txtDocument_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtDocument_->setObjectName(QStringLiteral("txtDocument"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtDocument_);
    resize(ToPixels(this, kDesignWidth), ToPixels(this, kDesignHeight));

    const QFileInfo file(path);
    if (IsHtml(file)) {
        txtDocument_->setOpenExternalLinks(true);
        txtDocument_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()),
                                QTextDocument::HtmlResource);
    } else {
        QByteArray content;
        QString error;
        txtDocument_->setFont(SourceFont());
        txtDocument_->setLineWrapMode(QTextEdit::NoWrap);
        txtDocument_->setPlainText(ReadWholeFile(path, content, error)
                                       ? SplitLines(QString::fromUtf8(content)).join(u'\n')
                                       : error);
    }
    const QString title = txtDocument_->documentTitle();
    setWindowTitle(title.isEmpty() ? file.fileName() : title);
}

bool OpenDocument(QWidget* owner, const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    if (DesktopOpen(file.absoluteFilePath())) return true;
    (new frmDocument(file.absoluteFilePath(), owner))->show();
    return true;
}

}  // namespace ruvo::frontend
