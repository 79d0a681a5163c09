// Each test case that touches files gets a fresh folder so that log lines of one case never leak
// into the next.
#include "test_support.h"

#include "log/log.h"
#include "util/script_files.h"
#include "windows/document_viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>

namespace ruvo::frontend::test {

ProgramFolder::ProgramFolder() : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
    QDir().mkdir(QStringLiteral("VAR"));
}

ProgramFolder::~ProgramFolder() { QDir::setCurrent(previous_); }

void ProgramFolder::InstallScriptedAgents() const {
    for (const char* name : {"MIREL", "NUBIS"}) {
        const QString target = dir_.filePath(QLatin1String(name));
        QFile::remove(target);
        QFile::copy(QStringLiteral(RUVO_SCRIPTED_AGENT), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QStringList ProgramFolder::LogLines() const {
    QByteArray content;
    QString error;
    if (!ReadWholeFile(dir_.filePath(kLogFilePath), content, error)) return {};
    QStringList lines;
    for (const QString& line : SplitLines(QString::fromUtf8(content))) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 4) lines << fields.at(2) + u'\t' + fields.mid(3).join(u'\t');
    }
    return lines;
}

bool ProgramFolder::LogContains(const QString& tag, const QString& text) const {
    for (const QString& line : LogLines())
        if (line.startsWith(tag + u'\t') && line.mid(tag.size() + 1).contains(text)) return true;
    return false;
}

MessageBoxAcceptor::MessageBoxAcceptor() : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->done(box->defaultButton() ? box->standardButton(box->defaultButton())
                                       : QMessageBox::Ok);
    });
    timer_->start(20);
}

MessageBoxAcceptor::~MessageBoxAcceptor() { delete timer_; }

bool ConfirmOtherSettingsWithoutColouring(QAction* item) {
    bool disabled = false;
    QTimer::singleShot(0, [&disabled] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        disabled =
            !dialog->findChild<QCheckBox*>(QStringLiteral("chkGetDbmsOutput"))->isEnabled() &&
            !dialog->findChild<QCheckBox*>(QStringLiteral("chkCommitAfterDebug"))->isEnabled();
        dialog->findChild<QCheckBox*>(QStringLiteral("chkLineColor"))->setChecked(false);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    });
    item->trigger();
    return disabled;
}

DesktopStandIn::DesktopStandIn(bool opens) : previous_(DesktopOpen) {
    DesktopOpen = [this, opens](const QString& path) {
        opened << path;
        return opens;
    };
}

DesktopStandIn::~DesktopStandIn() { DesktopOpen = previous_; }

quint16 FreePort() {
    // Below the kernel's ephemeral range, so the outgoing connections of tests running beside
    // this one cannot take the port between this probe and the window's own listen.
    constexpr quint16 kFirst = 20000, kLast = 32000;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(kFirst + QRandomGenerator::global()->bounded(kLast - kFirst));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port)) return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace ruvo::frontend::test
