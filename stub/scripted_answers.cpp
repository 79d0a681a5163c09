// Unattended answers; see scripted_answers.h.
#include "scripted_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace ruvo::stub {

namespace {

QString Caption(const QAbstractButton* button) { return button->text().remove(u'&'); }

QString WindowText(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) return box->text();
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u' ');
}

}  // namespace

void ScriptedAnswers::InstallFromEnvironment() {
    const QString answers = qEnvironmentVariable("RUVO_STUB_ANSWERS");
    if (answers.isEmpty()) return;
    qApp->installEventFilter(
        new ScriptedAnswers(answers.split(u'|'), qEnvironmentVariable("RUVO_STUB_TRANSCRIPT")));
}

ScriptedAnswers::ScriptedAnswers(QStringList answers, QString transcript)
    : QObject(qApp), answers_(std::move(answers)), transcript_(std::move(transcript)) {}

bool ScriptedAnswers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isModal()) {
            QPointer<QWidget> window(dialog);
            QTimer::singleShot(0, this, [this, window] {
                if (window) answer(window);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScriptedAnswers::answer(QWidget* window) {
    const QString caption = answers_.isEmpty() ? QString() : answers_.takeFirst();
    if (!transcript_.isEmpty()) {
        QFile file(transcript_);
        if (file.open(QIODevice::Append)) {
            QString text = WindowText(window);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
            file.write((window->windowTitle() + u'\t' + text + u'\t' + caption + u'\n').toUtf8());
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!caption.isEmpty() && Caption(button) == caption) {
            button->click();
            return;
        }
    }
}

}  // namespace ruvo::stub
